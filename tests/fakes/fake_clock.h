#pragma once
// A clock that only moves when told to, or when something sleeps on it.
#include <cstdint>
#include <functional>

#include "machine/clock.h"

namespace mq::fakes {

class FakeClock final : public machine::Clock {
 public:
  explicit FakeClock(machine::DateTime start = {2026, 12, 21, 10, 0, 0, 0}) : now_(start) {}
  machine::DateTime Now() override { return now_; }
  void Sleep(int milliseconds) override {
    slept_ms_ += milliseconds;
    Advance(milliseconds);
    if (on_sleep) on_sleep();
  }
  // Moves time forward; days roll over at midnight (the date moves one day, months of 31 days).
  void Advance(int64_t milliseconds) {
    int64_t ms = ((now_.hour * 60 + now_.minute) * 60 + now_.second) * 1000LL + now_.millisecond;
    ms += milliseconds;
    while (ms >= 86400000LL) {
      ms -= 86400000LL;
      if (++now_.day > 31) now_.day = 1, ++now_.month;
      if (now_.month > 12) now_.month = 1, ++now_.year;
    }
    now_.millisecond = static_cast<int>(ms % 1000);
    now_.second = static_cast<int>(ms / 1000 % 60);
    now_.minute = static_cast<int>(ms / 60000 % 60);
    now_.hour = static_cast<int>(ms / 3600000);
  }
  void Set(machine::DateTime t) { now_ = t; }
  int64_t slept_ms() const { return slept_ms_; }

  // Called after each sleep: what the world did while the door slept.
  std::function<void()> on_sleep;

 private:
  machine::DateTime now_;
  int64_t slept_ms_ = 0;
};

}  // namespace mq::fakes
