// USERINFO.DAT from any board, or any bytes, over a DOOR.SYS already read: parsed or refused
// with a Failure, and what parses is written back with its 19 lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dropfile/door_sys.h"
#include "dropfile/userinfo_dat.h"
#include "machine/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mq::machine::DateTime now{2026, 12, 21, 10, 10, 0, 0};
  mq::dropfile::CallRecord call;
  mq::dropfile::ParseDoorSys("COM1:\r\n2400\r\n", now, call);
  try {
    mq::dropfile::ParseUserinfoDat(bytes, now, call);
  } catch (const mq::machine::Failure&) {
    return 0;
  }
  call.TimeLeft = call.TimeLeftAtEntry;
  std::string written = mq::dropfile::FormatUserinfoDat(call);
  size_t lines = 0;
  for (size_t at = written.find("\r\n"); at != std::string::npos; at = written.find("\r\n", at + 2))
    ++lines;
  if (lines != 19) std::abort();
  return 0;
}
