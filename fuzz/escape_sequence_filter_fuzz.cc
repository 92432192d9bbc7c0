// The caller's bytes through the escape-sequence filter: the escape character is never kept, and
// nothing stays held once the sequence time has passed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "door/escape_sequence_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using mq::door::EscapeSequenceFilter;
  EscapeSequenceFilter filter;
  int32_t now = 86399000;  // a second before midnight: the clock starts again during the input
  for (size_t i = 0; i < size; ++i) {
    bool more_waiting = i + 1 < size && data[i + 1] % 2 == 0;  // the last byte: nothing behind
    if (filter.Keep(data[i], now, more_waiting) && data[i] == 27) std::abort();
    now = (now + data[i] % 8 * 20) % 86400000;  // gaps of 0 to 140 ms
  }
  if (!filter.Keep('A', (now + EscapeSequenceFilter::kSequenceMilliseconds + 1) % 86400000))
    std::abort();
  return 0;
}
