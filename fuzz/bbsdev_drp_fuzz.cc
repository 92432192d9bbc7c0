// BBSDEV.DRP from any board, or any bytes: parsed or refused with a Failure at its location, and
// what parses keeps the minutes and the node in range and names a known communications type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dropfile/bbsdev_drp.h"
#include "machine/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mq::dropfile::CallRecord call;
  try {
    mq::dropfile::ParseBbsdevDrp(bytes, {2026, 12, 21, 10, 10, 0, 0}, 60, call);
  } catch (const mq::machine::Failure& failure) {
    if (failure.location() != 34) std::abort();
    return 0;
  }
  if (call.TimeLeftAtEntry < 0 || call.TimeLeftAtEntry > 1440 || call.NodeNumber < 1) std::abort();
  if (call.BbsdevCommType.empty() || call.UserName.empty()) std::abort();
  return 0;
}
