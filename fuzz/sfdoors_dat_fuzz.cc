// SFDOORS.DAT from any board, or any bytes: parsed or refused with a Failure, and what parses is
// written back with one line per field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dropfile/sfdoors_dat.h"
#include "machine/failure.h"

namespace {

size_t LineEnds(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mq::dropfile::CallRecord call;

  try {
    mq::dropfile::ParseSfdoorsDat(bytes, {2026, 12, 21, 10, 10, 0, 0}, call);
  } catch (const mq::machine::Failure&) {
    return 0;
  }
  call.TimeLeft = call.TimeLeftAtEntry;
  std::string written = mq::dropfile::FormatSfdoorsDat(call);
  size_t lines = LineEnds(written);
  if (!(lines == 32 || lines == 33)) std::abort();
  return 0;
}
