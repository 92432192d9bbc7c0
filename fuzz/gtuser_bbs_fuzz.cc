// GTUSER.BBS from any board, or any bytes: parsed or refused with a Failure, never more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dropfile/gtuser_bbs.h"
#include "machine/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mq::dropfile::CallRecord call;
  try {
    mq::dropfile::ParseGtuserBbs(bytes, {2026, 12, 21, 10, 10, 0, 0}, call);
  } catch (const mq::machine::Failure& failure) {
    if (failure.location() != 45) std::abort();
    return 0;
  }
  if (call.SecurityLevel < 1 || call.SecurityLevel > 63) std::abort();
  return 0;
}
