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
    if (filter.Keep(data[i], now) && data[i] == 27) std::abort();
    now = (now + data[i] % 8 * 100) % 86400000;  // gaps of 0 to 700 ms
  }
  if (!filter.Keep('A', (now + EscapeSequenceFilter::kSequenceMilliseconds + 1) % 86400000))
    std::abort();
  return 0;
}
