/*
 * Sorts the caller's bytes one at a time with a small state machine. Keep first settles whether an
 * unfinished sequence has lapsed, then lets the state take the byte or treats it as plain text.
 * MillisecondsLeft applies the same time limit for a loop that sleeps between bytes.
 */
#include "door/escape_sequence_filter.h"

namespace mq::door {
namespace {

constexpr uint8_t kEsc = 27;
constexpr int32_t kMillisecondsPerDay = 86400000;

// ECMA-48 5.4: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, final bytes 0x40-0x7E.
bool InsideControlSequence(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool EndsControlSequence(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool Graphic(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x7E;
}

// Across midnight the clock starts again at 0.
int32_t Elapsed(int32_t from, int32_t to) {
  // From 86399990 to 20 the difference is -86399970, which becomes 30.
  int32_t elapsed = to - from;
  return elapsed < 0 ? elapsed + kMillisecondsPerDay : elapsed;
}

}  // namespace

int32_t EscapeSequenceFilter::MillisecondsLeft(int32_t ms_of_day) const {
  if (state_ == State::kText) return -1;
  // The 1 is added because Keep still accepts a byte at exactly 50 ms: after 20 ms, 31 are left.
  const int32_t left = kSequenceMilliseconds + 1 - Elapsed(last_ms_, ms_of_day);
  return left > 0 ? left : -1;
}

bool EscapeSequenceFilter::Keep(uint8_t byte, int32_t ms_of_day, bool more_waiting) {
  // The flag set by the previous call speaks of this byte, so it is read before being overwritten.
  bool waited = next_waiting_;
  next_waiting_ = more_waiting;
  if (state_ != State::kText && !waited && Elapsed(last_ms_, ms_of_day) > kSequenceMilliseconds) {
    state_ = State::kText;
  }
  last_ms_ = ms_of_day;
  switch (state_) {
    case State::kText:
      break;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kControl;
        return false;
      }
      if (byte == 'O') {
        state_ = State::kSingleShift;
        return false;
      }
      state_ = State::kText;
      break;
    case State::kControl:
      if (InsideControlSequence(byte)) return false;
      state_ = State::kText;
      if (EndsControlSequence(byte)) return false;
      break;  // a byte that cannot be part of the sequence ends it and counts by itself
    case State::kSingleShift:
      state_ = State::kText;
      if (Graphic(byte)) return false;
      break;
  }
  // Bytes that broke off a sequence arrive here too, so an ESC in the middle of one starts the
  // next.
  if (byte == kEsc) {
    state_ = State::kEscape;
    return false;
  }
  return true;
}

}  // namespace mq::door
