#pragma once
// When a waiting routine must wake although nobody types: the earliest of the moments at which it
// has something to do, by the door's clock. Never later than the next half minute of the clock
// (the status line's redraw), so that a sleep also ends soon after the clock jumped. Pure.
#include <cstdint>

namespace mq::door {

class NextWake {
 public:
  // `now_ms`: milliseconds since midnight.
  explicit NextWake(int32_t now_ms);
  // At the start of that second of the day; a second already begun counts for nothing.
  void AtSecond(int32_t second_of_day);
  // In that many milliseconds; none for a negative count.
  void In(int32_t milliseconds);
  // At the next whole second.
  void NextSecond() { AtSecond(now_ms_ / 1000 + 1); }
  // The milliseconds to sleep, at least 1.
  int32_t Milliseconds() const { return wait_ms_ > 0 ? wait_ms_ : 1; }

 private:
  int32_t now_ms_;
  int32_t wait_ms_;
};

}  // namespace mq::door
