// TRIBBS.SYS from any board, or any bytes: parsed or refused with a Failure, and what
// parses is written back with one line per field.
#include <cstddef>
#include <cstdint>

#include "dropfile/tribbs_sys.h"
#include "text_drop_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mq::dropfile::CallRecord call;
  return mq::fuzz::FuzzTextDropFile(data, size, call, mq::dropfile::ParseTribbsSys,
                                    mq::dropfile::FormatTribbsSys, {18});
}
