// marbleq: the Marble Quiz door. Builds the real machine objects and runs one call.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "door/command_line.h"
#include "door/door_context.h"
#include "door/door_run.h"
#include "game/game_flow.h"
#include "machine/clock.h"
#include "machine/input_waiter.h"
#include "machine/local_screen.h"
#include "machine/local_terminal.h"
#include "machine/local_terminal_keyboard.h"
#include "machine/local_terminal_shell.h"
#include "machine/machine_routines.h"
#include "machine/program_end.h"
#include "machine/serial_endpoint.h"
#include "machine/signals.h"
#include "machine/system_log.h"

namespace {

using namespace mq;

// Every line the caller of a remote call may be on, so that the sysop's screen is never drawn
// there: each QLWORK_COM<n> and the line the drop file named. With none of them, standard I/O may
// well be the caller's (boards run doors on a pty).
machine::CallerLine RemoteCallerLines(const std::string& drop_file_line) {
  std::vector<std::string> specs;
  for (int port = 1; port <= 15; ++port) {
    std::string spec = machine::EnvValue("QLWORK_COM" + std::to_string(port));
    if (!spec.empty()) specs.push_back(spec);
  }
  if (!drop_file_line.empty()) specs.push_back(drop_file_line);
  if (specs.empty()) specs.push_back("stdio");
  machine::CallerLine lines;
  for (const std::string& spec : specs) {
    machine::CallerLine one = machine::CallerLineOf(spec);
    lines.descriptors.insert(lines.descriptors.end(), one.descriptors.begin(),
                             one.descriptors.end());
    lines.devices.insert(lines.devices.end(), one.devices.begin(), one.devices.end());
  }
  return lines;
}

// What the call leaves for standard error, written once the sysop's terminal is back as found.
struct ErrorReport {
  std::string lines;
  std::vector<std::string> not_in_error_log;           // lines QLWORK.ERR did not take
  machine::CallerLine caller = RemoteCallerLines("");  // until start-up knows the call
};

// Standard error when it is not the caller's line; a line that then reached neither it nor
// QLWORK.ERR goes to the system log, so that every error leaves a trace somewhere.
void Report(const ErrorReport& report) {
  if (report.lines.empty()) return;
  if (machine::WriteUnlessCallerLine(2, report.lines, report.caller)) return;
  for (const std::string& line : report.not_in_error_log) machine::WriteSystemLog("marbleq", line);
}

constexpr const char* kHelp =
    "Usage: marbleq CONFIG-FILE [/FD | /N | *N | /%IRQ%] [--drop-file PATH] [--connect HOST:PORT]\n"
    "       marbleq LOCAL\n"
    "       marbleq --help | --version\n"
    "\n"
    "Marble Quiz, a trivia door for bulletin board systems. Run it in the game directory.\n"
    "\n"
    "  CONFIG-FILE           the configuration file: drop file, board, sysop's name\n"
    "  LOCAL                 a local game for the sysop: no drop file, no caller's line\n"
    "  /FD                   check that the caller's line opens; end the call if not\n"
    "  /N, *N, /%IRQ%        an interrupt line, read and kept without effect here\n"
    "  --drop-file PATH      the drop file, instead of the configuration file's line 1\n"
    "  --connect HOST:PORT   connect to the board there for the caller's line (no telnet)\n"
    "\n"
    "Settings (environment): QLWORK_COM<n> (the caller's line of port n: a device path,\n"
    "stdio, fd:N, fd:N:raw, tcp:HOST:PORT, tcp:HOST:PORT:raw), QLWORK_CHARSET (cp437, utf8,\n"
    "auto), QLWORK_DRIVE_<X>, QLWORK_LOCAL_TTY, QLWORK_TELNET; BBSDEV_DRP names a BBSDEV.DRP.\n"
    "Errors go to QLWORK.ERR in the game directory.\n"
    "See marbleq(6) and sysop.md in the documentation directory.\n";

int RunOneCall(const door::ProgramArguments& arguments, ErrorReport& report) {
  machine::InstallLineSignals();
  machine::InstallResizeSignal();
  const std::string& command_line = arguments.command_line;
  // Headless until start-up knows whether the caller is on this terminal.
  std::unique_ptr<machine::LocalTerminal> terminal = machine::LocalTerminal::Headless();
  machine::LocalScreen local;
  auto present = [&] { terminal->Present(local); };
  machine::TerminalKeyboard keyboard(*terminal);
  machine::TerminalShell shell(*terminal);
  std::unique_ptr<machine::EndpointOpener> opener = machine::MakeSystemEndpointOpener();
  machine::SerialLine line(*opener);
  machine::SystemClock clock(present);
  machine::PollWaiter waiter(line, keyboard, present);
  door::DoorContext ctx(
      door::Platform{clock, *opener, line, keyboard, waiter, shell, local, machine::GetDosVersion},
      command_line);
  ctx.switches = arguments.switches;
  ctx.platform.choose_sysop_screen = [&](bool remote_call, const std::string& drop_file_line) {
    report.caller = remote_call ? RemoteCallerLines(drop_file_line) : machine::CallerLine{};
    if (ctx.call.SysopScreenWanted()) terminal->Attach(report.caller);
  };
  // Typed by hand with no arguments: no call, so no caller, and the terminal is the sysop's from
  // the start (start-up ends with its own message there).
  if (arguments.none && machine::StandardOutputIsTerminal()) {
    report.caller = {};
    terminal->Attach(report.caller);
  }
  ctx.platform.report_error = [&](const std::string& error_line, bool in_error_log) {
    report.lines += error_line + "\n";
    if (!in_error_log) report.not_in_error_log.push_back(error_line);
  };
  try {
    door::RunDoor(ctx, [&] { game::RunGame(ctx); });
  } catch (const machine::ProgramEnd&) {
    // Ended before start-up knew the call: show the end as for a remote call, never on the
    // caller's line.
    if (!terminal->Attached() && ctx.call.SysopScreenWanted()) terminal->Attach(report.caller);
    present();
    throw;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  door::ProgramArguments arguments = door::ReadProgramArguments(argc, argv);
  // Answered before anything else, so that they touch no file and no terminal.
  if (arguments.help || arguments.version) {
    std::fputs(arguments.help ? kHelp : "marbleq " MQ_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  ErrorReport report;
  int exit_code = 0;
  try {
    exit_code = RunOneCall(arguments, report);
  } catch (const machine::ProgramEnd& end) {
    exit_code = end.exit_code;
  }
  Report(report);
  return exit_code;
}
