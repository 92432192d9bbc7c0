// PCBOARD.DAT is the sysop's configuration: any bytes must give the user file's path or an error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dropfile/pcboard_dat.h"
#include "machine/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mq::dropfile;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CallRecord call;
  // The low bits of bytes 0 to 2 pick the call's setup, and the same bytes are still parsed as the
  // file, so an input shorter than three bytes takes the default choices.
  call.DropFileKind = size > 0 && (data[0] & 1) ? kUsersSys : kPcboardSys;
  call.DropFilePath = std::string(bytes.substr(0, 12));
  call.SysopNextFlag = size > 1 && (data[1] & 1) ? " " : "";
  // The path is discarded. This runs outside the try, so a Failure thrown here would end the run.
  PcbDatPathFor(call, size > 2 && (data[2] & 1) ? bytes.substr(0, 5) : std::string_view());
  try {
    ParsePcboardDat(bytes, call);
    if (call.SysopNextFlag != "" && call.SysopNextFlag != " " && call.SysopNextFlag != "X") {
      __builtin_trap();
    }
  } catch (const mq::machine::Failure&) {
  }
  return 0;
}
