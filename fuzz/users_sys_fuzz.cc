// USERS.SYS comes from the BBS: any bytes must give a filled record or an error, and the exit
// must give back a record of the size its version calls for.
#include <cstddef>
#include <cstdint>

#include "dropfile/users_sys.h"
#include "machine/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mq::dropfile;
  try {
    CallRecord call;
    ParseUsersSys(std::span<const uint8_t>(data, size), call);
    if (size > 6) call.ExpirationDate.assign(reinterpret_cast<const char*>(data) + size - 6, 6);
    std::vector<uint8_t> image = ApplyUsersSys(call, mq::machine::DateTime{});
    if (image.size() != UsersSysSizeOf(call.UsersSysVersion, static_cast<int64_t>(size)))
      __builtin_trap();
    // The name is never written back, and the alias the call did not change goes back as read.
    for (size_t offset = 40; offset < 66; ++offset) {
      if (image[offset] != data[offset]) __builtin_trap();
    }
    for (size_t offset = 258; offset < image.size(); ++offset) {
      if (image[offset] != data[offset]) __builtin_trap();
    }
  } catch (const mq::machine::Failure&) {
  }
  return 0;
}
