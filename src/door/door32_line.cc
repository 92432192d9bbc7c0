/*
 * Settles which line a DOOR32.SYS call uses. The tests run from the environment mapping to the
 * socket handle to standard I/O, and the first that fits goes to one helper, which maps the call's
 * port and marks the call remote.
 */
#include "door/door32_line.h"

#include <string>

#include "dropfile/text_rules.h"
#include "machine/machine_routines.h"
#include "machine/serial_descriptor_kind.h"
#include "machine/text.h"

namespace mq::door {
namespace {

std::string MakeRemote(DoorContext& ctx, const std::string& spec) {
  dropfile::CallRecord& call = ctx.call;
  ctx.platform.opener.MapPort(call.ComPort, spec);
  // Overrides the mode start-up derived from BaudText just before, so the call counts as remote
  // from here on.
  call.LocalMode = 0;
  // The baud text must not go on saying LOCAL for a remote call. The drop file's third line
  // replaces it, and when that is empty, "0" or absent, 38400 does.
  if (call.BaudText == "LOCAL" || call.BaudText.empty()) {
    std::string baud = call.DropLines.size() > 2 ? machine::Trim(call.DropLines[2]) : "";
    call.BaudText = baud.empty() || baud == "0" ? "38400" : baud;
  }
  return spec;
}

}  // namespace

std::string ChooseDoor32Line(DoorContext& ctx) {
  dropfile::CallRecord& call = ctx.call;
  // The port number is part of the variable's name and the key of the mapping, so it is raised
  // first: port 0 looks up QLWORK_COM1.
  if (call.ComPort < 1) call.ComPort = 1;
  int handle = call.Door32Handle;
  std::string mapped = machine::EnvValue("QLWORK_COM" + std::to_string(call.ComPort));
  if (!mapped.empty()) return MakeRemote(ctx, mapped);
  if (handle >= 0 && machine::IsSocketDescriptor(handle)) {
    bool raw = machine::UpperCase(machine::EnvValue("QLWORK_TELNET")) == "OFF";
    return MakeRemote(ctx, "fd:" + std::to_string(handle) + (raw ? ":raw" : ""));
  }
  return MakeRemote(ctx, "stdio");
}

}  // namespace mq::door
