// USERINFO.DAT from any board, or any bytes, over a DOOR.SYS already read: parsed or refused with a
// Failure, and what parses is written back with one line per field.
#include <cstddef>
#include <cstdint>

#include "dropfile/door_sys.h"
#include "dropfile/userinfo_dat.h"
#include "text_drop_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mq::dropfile::CallRecord call;
  mq::dropfile::ParseDoorSys("COM1:\r\n2400\r\n", {2026, 12, 21, 10, 10, 0, 0}, call);
  return mq::fuzz::FuzzTextDropFile(data, size, call, mq::dropfile::ParseUserinfoDat,
                                    mq::dropfile::FormatUserinfoDat, {19});
}
