#include "door/bbsdev_line.h"

#include <string>

#include "dropfile/check_drop_file.h"
#include "machine/failure.h"
#include "machine/machine_routines.h"
#include "machine/serial_descriptor_kind.h"
#include "machine/text.h"

namespace mq::door {
namespace {

// The line a socket descriptor names; a descriptor that is no socket of ours leaves the caller
// unreachable, so the call ends before anything is played.
std::string SocketLine(const std::string& descriptor) {
  int fd = std::stoi(descriptor);
  if (!machine::IsSocketDescriptor(fd)) {
    throw machine::Failure(
        machine::err::kDeviceUnavailable, dropfile::kBbsdevDrpCode,
        "BBSDEV.DRP line 3: descriptor " + descriptor + " is no open socket of the door");
  }
  bool raw = machine::UpperCase(machine::EnvValue("QLWORK_TELNET")) == "OFF";
  return "fd:" + descriptor + (raw ? ":raw" : "");
}

}  // namespace

std::string ChooseBbsdevLine(DoorContext& ctx) {
  const dropfile::CallRecord& call = ctx.call;
  if (call.LocalCall()) return {};
  std::string mapped = machine::EnvValue("QLWORK_COM" + std::to_string(call.ComPort));
  if (!mapped.empty()) return mapped;
  const std::string& parameters = call.BbsdevCommParameters;
  std::string line;
  if (call.BbsdevCommType == "socket") {
    line = SocketLine(parameters);
  } else if (call.BbsdevCommType == "stdio") {
    line = "stdio";
  } else if (parameters.rfind('/', 0) == 0) {
    line = parameters;  // a serial device by its path
  } else {
    return {};
  }
  ctx.platform.opener.MapPort(call.ComPort, line);
  return line;
}

}  // namespace mq::door
