#pragma once
// Turns the bytes a terminal sends for its keys into PC key codes: a character as itself, an
// extended key as code 0 followed by its scan code. Pure: bytes and times in, keys out.
//
// One table covers the xterm, VT220 and Linux console forms of the cursor keys, Home/End,
// Ins/Del, PgUp/PgDn and F1-F10. ESC followed by a letter or digit is that key with Alt. An ESC
// that nothing follows becomes Escape (27) once kEscapeDelay has passed; an unknown sequence is
// read to its end and dropped, so none of it is typed. On a UTF-8 terminal a typed character
// outside ASCII becomes its CP437 code (one that CP437 lacks types nothing).
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace mq::machine {

class KeyDecoder {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kEscapeDelay{50};

  explicit KeyDecoder(bool utf8 = false) : utf8_(utf8) {}

  // One byte from the terminal, received at `now`.
  void Feed(uint8_t byte, TimePoint now);
  // Held bytes whose deadline has passed by `now` become keys.
  void Expire(TimePoint now);
  // When Expire has work, if bytes are held.
  std::optional<TimePoint> NextDeadline() const;
  // The oldest decoded key, empty when there is none.
  std::string TakeKey();
  bool HasKey() const { return !keys_.empty(); }

 private:
  void Decide(TimePoint now);
  void Character(uint8_t byte);
  void Utf8Byte(uint8_t byte);

  bool utf8_;
  std::string utf8_pending_;  // a UTF-8 character in progress
  size_t utf8_length_ = 0;
  void GiveUp();

  std::string held_;       // an escape sequence in progress
  bool skipping_ = false;  // inside an overlong unknown sequence
  TimePoint deadline_{};
  std::deque<std::string> keys_;
};

// The PC scan code of the key that sends `sequence` (ESC included), 0 when the table has none.
int ScanCodeOfSequence(std::string_view sequence);
// Whether `sequence` is a start of some sequence of the table (and not a whole one).
bool IsPrefixOfSequence(std::string_view sequence);
// The Alt scan code for `ch` (letters either case, digits, "-" and "="), 0 when it has none.
int AltScanCode(uint8_t ch);

}  // namespace mq::machine
