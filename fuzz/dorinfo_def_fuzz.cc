// DORINFOx.DEF from any board, or any bytes: parsed or refused with a Failure, and what
// parses is written back with one line per field.
#include <cstddef>
#include <cstdint>

#include "dropfile/dorinfo_def.h"
#include "text_drop_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mq::dropfile::CallRecord call;
  call.DropFilePath = "C:\\BBS\\DORINFO2.DEF";
  return mq::fuzz::FuzzTextDropFile(data, size, call, mq::dropfile::ParseDorinfoDef,
                                    mq::dropfile::FormatDorinfoDef, {12, 13});
}
