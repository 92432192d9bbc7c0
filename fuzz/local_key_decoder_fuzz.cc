// The key decoder reads whatever the sysop's terminal sends: every key it gives is one character
// or code 0 and a scan code, and it never holds more than a short sequence.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/local_key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace std::chrono_literals;
  mq::machine::KeyDecoder decoder(size > 0 && (data[0] & 1));
  mq::machine::KeyDecoder::TimePoint now{};
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {  // a pause in the input
      now += 100ms;
      decoder.Expire(now);
      continue;
    }
    decoder.Feed(data[i], now);
    now += 1ms;
    for (std::string key; !(key = decoder.TakeKey()).empty();) {
      if (key.size() > 2 || (key.size() == 2 && key[0] != '\0')) __builtin_trap();
    }
  }
  decoder.Expire(now + 1s);
  if (decoder.NextDeadline()) __builtin_trap();
  return 0;
}
