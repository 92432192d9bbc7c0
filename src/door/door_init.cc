#include "door/door_init.h"

#include "door/bbsdev_line.h"
#include "door/caller_charset.h"
#include "door/command_line.h"
#include "door/door32_line.h"
#include "door/door_config.h"
#include "door/door_exit.h"
#include "door/drop_file_end.h"
#include "door/input_field.h"
#include "door/local_text.h"
#include "door/output.h"
#include "dropfile/drop_file_io.h"
#include "dropfile/text_rules.h"
#include "machine/failure.h"
#include "machine/locations.h"
#include "machine/machine_routines.h"
#include "machine/program_end.h"
#include "machine/serial_endpoint_spec.h"
#include "machine/text.h"
#include "screen/colours.h"

namespace mq::door {
namespace {

void CheckOperatingSystem(DoorContext& ctx) {
  int16_t major = 0, minor = 0;
  ctx.platform.dos_version(major, minor);
  if (major >= 3) return;
  machine::LocalScreen& local = ctx.platform.local;
  local.writer.Beep();
  ClearLocalScreen(local);
  local.writer.NewLine();
  LocalWrite(local.writer, "This program requires the use of DOS 3.x and above!!",
             screen::kLightGray, screen::kBlack);
  local.writer.Beep();
  machine::DelaySeconds(ctx.platform.clock, 3);
  DoorExit(ctx, "N");
}

void SetSharedState(DoorContext& ctx) {
  ctx.call.TimeAdjust = 0;
  // One reading of the clock serves both values, so they agree: 08:15:30 gives 495 minutes and
  // 29730 seconds.
  machine::DateTime now = ctx.platform.clock.Now();
  ctx.call.DoorStartMinutes = machine::MinutesOfDay(now);
  ctx.LastKeySeconds = machine::SecondsOfDay(now);
  ctx.ExitOnCarrierLoss = 1;
  ctx.CallerGone = 0;
  // A starting value only: DoorInit replaces it with the writer's real position once the status
  // line is drawn.
  ctx.cursor.CursorRow = 1;
  ctx.cursor.CursorCol = 1;
}

void ApplyLocalDefaults(DoorContext& ctx) {
  dropfile::CallRecord& call = ctx.call;
  machine::DateTime now = ctx.platform.clock.Now();
  call.UserName = "SysOp";
  call.FirstName = "SysOp";
  call.TimeLeftAtEntry = 999;
  call.TimesOn = 1;
  call.BbsName = "Local";
  call.ComPort = 1;
  call.LocalMode = 1;
  call.NodeNumber = 1;
  call.LocalScreen = -1;
  call.LogonTime = machine::FormatHourMinute(now);
  call.LogonMinutes = machine::MinutesOfDay(now);
  std::string date = machine::FormatDate(now);
  // Takes the two characters at offsets 0, 3 and 8, dropping the separators and the first half of
  // the year: 12-34-5678 becomes 123478.
  call.LastCallDate = date.substr(0, 2) + date.substr(3, 2) + date.substr(8, 2);
  // CompleteCallRecord works out LocalMode again from this text. With any other value here, the
  // mode 1 set above would turn into 0.
  call.BaudText = "LOCAL";
  call.DteRateText = "LOCAL";
  call.AnsiTerminal = -1;
  call.ColorMode = -1;
}

[[noreturn]] void NoConfigurationFile(DoorContext& ctx) {
  machine::LocalScreen& local = ctx.platform.local;
  ShowErrorBanner(local);
  LocalWriteAt(local.writer, 20, 20, "No Configuration file has been specified!",
               screen::kBrightWhite, screen::kBlack);
  LocalWriteAt(local.writer, 22, 20, "Type marbleq --help to see how to start the door.",
               screen::kLightGray, screen::kBlack);
  machine::DelaySeconds(ctx.platform.clock, 3);
  throw machine::ProgramEnd{0};
}

void ReadConfigurationAndDropFile(DoorContext& ctx, const std::string& config_name) {
  DoorConfig config = machine::AtLocation(machine::location::kConfigFile, [&] {
    return ReadDoorConfig(config_name, machine::EnvVariable);
  });
  dropfile::CallRecord& call = ctx.call;
  call.DropFilePath = ctx.switches.drop_file.empty() ? config.DropFilePath : ctx.switches.drop_file;
  call.BbsName = config.BbsName;
  call.SysopFirstName = config.SysopFirstName;
  call.SysopLastName = config.SysopLastName;
  call.SysopName = call.SysopFirstName + " " + call.SysopLastName;
  dropfile::DropContext drop{call, ctx.platform.clock, config.rest};
  drop.path_from_command_line = !ctx.switches.drop_file.empty();
  EndUnlessRead(ctx, dropfile::ReadDropFile(drop));
}

// The line --connect names: no telnet handling, since the boards that listen for their doors
// strip telnet themselves.
std::string ConnectLineName(const std::string& host_and_port) {
  return "tcp:" + host_and_port + ":raw";
}

// A switch without its value, or a --connect that names no host and port, is a start-up failure.
void CheckProgramSwitches(const DoorContext& ctx) {
  const ProgramSwitches& switches = ctx.switches;
  std::string problem = switches.problem;
  // The switch is tested as the full line name, tcp:HOST:PORT:raw, which is the text MapNamedLine
  // maps later. A problem already found while reading the switches is reported first.
  if (problem.empty() && !switches.connect.empty() &&
      !machine::ParseEndpointSpec(ConnectLineName(switches.connect), nullptr)) {
    problem = "--connect " + switches.connect + ": give HOST:PORT";
  }
  if (!problem.empty()) {
    throw machine::Failure(machine::err::kIllegalFunctionCall, machine::location::kStartup,
                           problem);
  }
}

// The line the call's port is mapped to by the drop file or by --connect, empty when none is.
std::string MapNamedLine(DoorContext& ctx) {
  std::string line;
  if (ctx.call.DropFileKind == dropfile::kDoor32Sys) line = ChooseDoor32Line(ctx);
  if (ctx.call.DropFileKind == dropfile::kBbsdevDrp) line = ChooseBbsdevLine(ctx);
  // Comes after the drop file's choice so that --connect wins: the port is mapped again and the
  // returned name replaced.
  if (!ctx.switches.connect.empty()) {
    line = ConnectLineName(ctx.switches.connect);
    ctx.platform.opener.MapPort(ctx.call.ComPort, line);
  }
  return line;
}

// Whether the call's line is a connection the door makes to the board.
bool ConnectsBack(const DoorContext& ctx) {
  return !ctx.switches.connect.empty() || machine::NamesConnection(machine::EnvValue(
                                              "QLWORK_COM" + std::to_string(ctx.call.ComPort)));
}

// A line the door connects to is the only way to its caller, and the board waiting for the
// connection shows the sysop nothing: one that cannot be connected ends the call through the
// error path, with the reason, instead of a call played to no one. So does a port's default
// device that is no serial port (the opener's Failure).
void OpenLineAtStartUp(DoorContext& ctx) {
  machine::AtLocation(machine::location::kStartup, [&] {
    if (!ConnectsBack(ctx)) return OpenCallerLine(ctx);
    bool fossil = ctx.UseFossil == 1;
    int16_t& status = fossil ? ctx.FossilStatus : ctx.IrqNumber;
    ctx.line.SerialOpen(ctx.call.ComPort, status, {.fossil = fossil});
    if (!ctx.line.IsOpen()) {
      throw machine::Failure(machine::err::kDeviceUnavailable, machine::location::kStartup,
                             ctx.line.LastOpenError());
    }
  });
}

void CompleteCallRecord(DoorContext& ctx) {
  dropfile::CallRecord& call = ctx.call;
  // A first name that is already set is kept. "NEW USER" gives "NEW", while a user name without a
  // blank leaves the first name empty.
  if (call.FirstName.empty()) {
    size_t blank = call.UserName.find(' ');
    if (blank != std::string::npos) call.FirstName = call.UserName.substr(0, blank);
  }
  // The baud text alone decides the mode, whatever was set before. This has to run ahead of
  // MapNamedLine, because the DOOR32.SYS choice sets LocalMode to 0 for a call whose baud text may
  // have said LOCAL.
  call.LocalMode = call.BaudText == "LOCAL" ? 1 : 0;
}

}  // namespace

void DoorInit(DoorContext& ctx) {
  CheckOperatingSystem(ctx);
  SetSharedState(ctx);
  // Done before any file is read, so a bad switch is reported ahead of a missing configuration
  // file.
  CheckProgramSwitches(ctx);
  CommandLineChoices choices = ParseCommandLine(ctx.CommandLine, machine::EnvValue("IRQ"));
  ctx.IrqNumber = choices.irq_number;
  ctx.UseFossil = choices.use_fossil ? 1 : 0;
  if (choices.local) {
    ApplyLocalDefaults(ctx);
  } else {
    std::string name = machine::Trim(choices.config_name);
    if (name.empty()) NoConfigurationFile(ctx);
    ReadConfigurationAndDropFile(ctx, name);
  }
  CompleteCallRecord(ctx);
  std::string named_line = MapNamedLine(ctx);
  // Needs the line's name and the final local or remote state, so it follows the mapping. It comes
  // before the status line, which is then drawn on the screen chosen here.
  if (ctx.platform.choose_sysop_screen)
    ctx.platform.choose_sysop_screen(!ctx.call.LocalCall(), named_line);
  // A drop file may ask for the local display off: the sysop's terminal stays blank from here.
  ctx.platform.local.shown = ctx.call.LocalShown();
  StatusLine(ctx);
  // From here the cursor model follows the writer, which drawing the status line may have moved.
  ctx.cursor.CursorRow = static_cast<int16_t>(ctx.platform.local.writer.Row());
  ctx.cursor.CursorCol = static_cast<int16_t>(ctx.platform.local.writer.Col());
  if (!ctx.call.LocalCall()) {
    ChooseCallerCharset(ctx);
    OpenLineAtStartUp(ctx);
    // Enabled only once the line has been opened; DoorExit and ErrorAbort switch it off again.
    ctx.line.SetCarrierEventEnabled(true);
  }
}

void OpenCallerLine(DoorContext& ctx) {
  if (ctx.UseFossil == 1) {
    ctx.line.SerialOpen(ctx.call.ComPort, ctx.FossilStatus, {.fossil = true});
    if (ctx.FossilStatus != machine::kFossilPresent) {
      // The message alone says nothing of which line or why, and a board's doors mostly run
      // headless: the error log and standard error get both.
      LogError(ctx, machine::err::kDeviceUnavailable, machine::location::kStartup,
               "cannot open the caller's line: " + ctx.line.LastOpenError());
      ClearScreen(ctx, screen::kBlack);
      Display(ctx, "Fossil driver not initialized!", screen::kLightRed,
              {.Blink = 1, .Row = 10, .Col = 1, .NewLine = 1, .Center = 1});
      machine::DelaySeconds(ctx.platform.clock, 5);
      DoorExit(ctx, "Y");
    }
  } else {
    ctx.line.SerialOpen(ctx.call.ComPort, ctx.IrqNumber, {.fossil = false});
  }
}

}  // namespace mq::door
