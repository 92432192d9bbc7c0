// DOOR32.SYS from any board, or any bytes: parsed or refused with a Failure, and what parses
// keeps the minutes and the node in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dropfile/door32_sys.h"
#include "machine/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mq::dropfile::CallRecord call;
  try {
    mq::dropfile::ParseDoor32Sys(bytes, {2026, 12, 21, 10, 10, 0, 0}, call);
  } catch (const mq::machine::Failure& failure) {
    if (failure.location() != 32) std::abort();
    return 0;
  }
  if (call.TimeLeftAtEntry > 1440 || call.NodeNumber < 1) std::abort();
  return 0;
}
