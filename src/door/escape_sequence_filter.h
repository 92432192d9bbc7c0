#pragma once
// Takes the escape sequences that a caller's terminal sends for cursor keys, function keys and
// the like out of the caller's keys: a control sequence (ESC [, parameter and intermediate bytes,
// a final byte) or a single shift (ESC O and one byte) is dropped whole, also when it arrives
// split between reads. The escape character alone is dropped too; the byte after it, when it
// starts no sequence, counts by itself. Pure: bytes and times in, keep or drop out.
#include <cstdint>

namespace mq::door {

class EscapeSequenceFilter {
 public:
  // A terminal sends the bytes of one key at once: in one write, which a network may split by a
  // few milliseconds. A byte that comes later than this after the last one of an unfinished
  // sequence starts afresh: the caller pressed Escape and typed on. 50 ms is what terminal
  // multiplexers and editors wait for the rest of a key, and below the quickest human keystroke
  // after Escape.
  static constexpr int32_t kSequenceMilliseconds = 50;

  // True when `byte`, taken at `ms_of_day` (milliseconds since midnight), is a key by itself;
  // false when it is part of an escape sequence. `more_waiting` tells that the next byte had
  // arrived already when this one was taken (the same read, or keys that waited while the door
  // was busy): the next byte then continues a sequence whatever the clock says.
  bool Keep(uint8_t byte, int32_t ms_of_day, bool more_waiting = false);
  // Milliseconds from `ms_of_day` until a byte no longer continues the sequence in progress; -1
  // when none is in progress or its time is up.
  int32_t MillisecondsLeft(int32_t ms_of_day) const;

 private:
  enum class State { kText, kEscape, kControl, kSingleShift };

  State state_ = State::kText;
  int32_t last_ms_ = 0;
  bool next_waiting_ = false;
};

}  // namespace mq::door
