// marbleq: the Marble Quiz door. Builds the real machine objects and runs one call.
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
  machine::CallerLine caller = RemoteCallerLines("");  // until start-up knows the call
};

int RunOneCall(int argc, const char* const* argv, ErrorReport& report) {
  machine::InstallLineSignals();
  machine::InstallResizeSignal();
  std::string command_line = door::JoinArguments(argc, argv);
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
  ctx.platform.choose_sysop_screen = [&](bool remote_call, const std::string& drop_file_line) {
    report.caller = remote_call ? RemoteCallerLines(drop_file_line) : machine::CallerLine{};
    terminal->Attach(report.caller);
  };
  ctx.platform.report_error = [&](const std::string& error_line) {
    report.lines += error_line + "\n";
  };
  try {
    door::RunDoor(ctx, [&] { game::RunGame(ctx); });
  } catch (const machine::ProgramEnd&) {
    // Ended before start-up knew the call: show the end as for a remote call, never on the
    // caller's line.
    if (!terminal->Attached()) terminal->Attach(report.caller);
    present();
    throw;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ErrorReport report;
  int exit_code = 0;
  try {
    exit_code = RunOneCall(argc, argv, report);
  } catch (const machine::ProgramEnd& end) {
    exit_code = end.exit_code;
  }
  if (!report.lines.empty()) machine::WriteUnlessCallerLine(2, report.lines, report.caller);
  return exit_code;
}
