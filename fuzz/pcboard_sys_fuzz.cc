// PCBOARD.SYS comes from the BBS: any bytes must give a filled record, no caller or an error, and
// the exit must give back a record of the same size.
#include <cstddef>
#include <cstdint>

#include "dropfile/pcboard_sys.h"
#include "machine/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mq::dropfile;
  std::span<const uint8_t> bytes(data, size);
  PcboardSysUse use =
      size > 0 && (data[size - 1] & 1) ? PcboardSysUse::kBesideUsersSys : PcboardSysUse::kDropFile;
  try {
    CallRecord call;
    if (ParsePcboardSys(bytes, use, call) == DropFileStatus::kNoCaller) return 0;
    call.TimeLeft = call.TimeLeftAtEntry;
    std::vector<uint8_t> image = ApplyPcboardSys(call, use);
    if (image.size() != kPcboardSysSize) __builtin_trap();
    // Bytes the door does not interpret go back as they came.
    for (size_t offset : {66u, 79u, 112u, 124u, 126u, 127u}) {
      if (image[offset] != data[offset]) __builtin_trap();
    }
  } catch (const mq::machine::Failure&) {
  }
  return 0;
}
