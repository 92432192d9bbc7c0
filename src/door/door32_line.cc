/*
 * Names the caller's line for a DOOR32.SYS call and makes the call remote. ChooseDoor32Line takes
 * an environment mapping first and otherwise gathers facts for Door32LineName to decide on; both
 * ways end in MakeRemote.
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
  call.LocalMode = 0;
  if (call.BaudText == "LOCAL" || call.BaudText.empty()) {
    // The drop file's third line replaces a missing or "LOCAL" speed: "57600" is taken as it is,
    // while "0", a blank or an absent line gives "38400".
    std::string baud = call.DropLines.size() > 2 ? machine::Trim(call.DropLines[2]) : "";
    call.BaudText = baud.empty() || baud == "0" ? "38400" : baud;
  }
  return spec;
}

}  // namespace

std::string Door32LineName(const Door32LineFacts& facts) {
  bool socket = facts.handle >= 0 && facts.handle_is_socket;
  // With comm type 0 and handle 5 an open socket, a pipe on standard input gives "stdio", but
  // /dev/null gives "fd:5".
  if (facts.comm_type == 0 && facts.standard_input_is_line) socket = false;
  if (!socket) return "stdio";
  return "fd:" + std::to_string(facts.handle) + (facts.telnet_off ? ":raw" : "");
}

std::string ChooseDoor32Line(DoorContext& ctx) {
  dropfile::CallRecord& call = ctx.call;
  // This comes first because the port number picks both the environment variable and the port that
  // is mapped.
  if (call.ComPort < 1) call.ComPort = 1;
  std::string mapped = machine::EnvValue("QLWORK_COM" + std::to_string(call.ComPort));
  if (!mapped.empty()) return MakeRemote(ctx, mapped);
  Door32LineFacts facts{
      .comm_type = call.Door32CommType,
      .handle = call.Door32Handle,
      .handle_is_socket = call.Door32Handle >= 0 && machine::IsSocketDescriptor(call.Door32Handle),
      .standard_input_is_line = machine::StandardInputIsLine(),
      .telnet_off = machine::UpperCase(machine::EnvValue("QLWORK_TELNET")) == "OFF",
  };
  return MakeRemote(ctx, Door32LineName(facts));
}

}  // namespace mq::door
