// The caller's record of PCBoard's user file: any bytes must give a filled record or an error, and
// the exit must give back the record with the bytes the door does not use unchanged (all of them
// when the call changed nothing).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "dropfile/pcboard_user_file.h"
#include "machine/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mq::dropfile;
  int16_t kind = size > 0 && (data[size - 1] & 1) ? kUsersSys : kPcboardSys;
  try {
    CallRecord call;
    ParseUserRecord(std::span<const uint8_t>(data, size), kind, call);
    std::vector<uint8_t> image = ApplyUserRecord(call);
    if (image.size() != kPcboardUserRecordSize) __builtin_trap();
    for (size_t offset : {0u, 24u, 49u, 93u, 100u, 153u, 182u, 191u, 399u}) {
      if (image[offset] != data[offset]) __builtin_trap();
    }
    // A PCBoard call that changed nothing gives back every byte as read.
    if (kind == kPcboardSys && !std::equal(image.begin(), image.end(), data)) __builtin_trap();
  } catch (const mq::machine::Failure&) {
  }
  return 0;
}
