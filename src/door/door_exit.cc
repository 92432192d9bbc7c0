/*
 * Ends a call, either in good order or after a failure, and writes the error log. Both endings
 * switch the carrier event off first and finish by throwing machine::ProgramEnd, so code after a
 * call to them does not run. The orderly one writes the drop file back unless the command line
 * asked for local play; the failing one shows the error, waits, logs it and leaves the drop file
 * alone. LogError also serves callers that want the entry and then carry on.
 */
#include "door/door_exit.h"

#include <cmath>

#include "door/local_text.h"
#include "door/output.h"
#include "dropfile/drop_file_io.h"
#include "dropfile/text_rules.h"
#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/error_table.h"
#include "machine/failure.h"
#include "machine/machine_routines.h"
#include "machine/program_end.h"
#include "machine/text.h"
#include "screen/colours.h"

namespace mq::door {
namespace {

using enum screen::PcColour;

constexpr const char* kErrorLogName = "QLWORK.ERR";

// Blanks that centre a farewell text measured in capitals, cut to 78 characters.
std::string CentringIndent(const std::string& measured) {
  // The cap keeps the indent at 1 or more; a text longer than 80 would otherwise give a negative
  // number to cast. Halves round to the even number in the default rounding mode: 25 characters
  // give 27.5 and so 28 blanks, 27 give 26.5 and so 26.
  size_t length = std::min<size_t>(measured.size(), 78);
  double indent = std::nearbyint((80.0 - static_cast<double>(length)) / 2.0);
  return std::string(static_cast<size_t>(indent), ' ');
}

void ThankYouLine(DoorContext& ctx) {
  std::string text = "Thank you for using ^" + ctx.DoorTitle + "^";
  if (ctx.call.AnsiTerminal == -1) {
    Display(ctx, text, kYellow, {.NewLine = 1, .Center = 1, .Markup = 1});
  } else {
    // The measured text leaves out the two ^ marks, which would otherwise count towards the width
    // and shift the line left.
    std::string indent = CentringIndent("Thank YOU FOR USING " + ctx.DoorTitle);
    Display(ctx, indent + text, kYellow, {.NewLine = 1, .Markup = 1});
  }
}

void ReloadLine(DoorContext& ctx) {
  std::string board = machine::Trim(ctx.call.BbsName);
  std::string text = "Please wait while |" + board + "| reloads.";
  if (ctx.call.AnsiTerminal == -1) {
    Display(ctx, text, kLightCyan, {.Center = 1, .Markup = 1});
  } else {
    std::string indent = CentringIndent("PLEASE WAIT WHILE " + board + " RELOADS.");
    Display(ctx, indent + text, kLightCyan, {.Markup = 1});
  }
}

void Farewell(DoorContext& ctx) {
  NewLines(ctx, 1);
  ThankYouLine(ctx);
  NewLines(ctx, 1);
  ReloadLine(ctx);
  Display(ctx, " ", kBrightWhite, {.NewLine = 1});
}

void WritingErrorScreen(DoorContext& ctx) {
  ShowErrorBanner(ctx.platform.local);
  LocalWriteAt(ctx.platform.local.writer, 20, 20, "Error writing System File!!", kBrightWhite,
               kBlack);
  machine::DelaySeconds(ctx.platform.clock, 4);
}

void WriteBack(DoorContext& ctx) {
  dropfile::DropContext drop{ctx.call, ctx.platform.clock, {}};
  // A failed write costs only the message and its 4 seconds; DoorExit then goes on to its end.
  if (!dropfile::WriteDropFile(drop)) WritingErrorScreen(ctx);
}

// Waits up to `seconds` for a local key, without spinning.
void WaitForKeyOrSeconds(DoorContext& ctx, int seconds) {
  machine::Clock& clock = ctx.platform.clock;
  int64_t waited_ms = 0;
  while (waited_ms < seconds * 1000LL) {
    if (!ctx.platform.keyboard.ReadKey().empty()) return;
    machine::DateTime before = clock.Now();
    // The last step is cut to what remains, so that the wait does not overrun its limit by a whole
    // step.
    int step = static_cast<int>(std::min<int64_t>(250, seconds * 1000LL - waited_ms));
    ctx.platform.waiter.WaitForInput(step);
    machine::DateTime after = clock.Now();
    int64_t elapsed = (machine::SecondsOfDay(after) - machine::SecondsOfDay(before)) * 1000LL +
                      after.millisecond - before.millisecond;
    // The clock gives only the time of day, so a step across midnight comes out negative:
    // 23:59:59.900 to 00:00:00.150 is -86399750. The step asked for, here 250, is counted instead,
    // and also when the clock has not moved, so that the loop still ends.
    waited_ms += elapsed > 0 ? elapsed : step;
  }
}

}  // namespace

std::string PrintedNumber(int64_t value) {
  return (value < 0 ? "" : " ") + std::to_string(value) + " ";
}

std::string ErrorLogLine(int16_t ErrorNumber, int16_t Location, const machine::DateTime& now) {
  return "Quillwork: ERROR # " + PrintedNumber(ErrorNumber) + " in Line" + PrintedNumber(Location) +
         " ON " + machine::FormatDate(now) + " AT " + machine::FormatTime(now);
}

std::string ErrorLogCause(int16_t ErrorNumber, std::string_view detail) {
  std::string cause(detail.empty() ? machine::ErrorText(ErrorNumber) : detail);
  for (char& c : cause) {
    // The cast matters where char is signed: bytes above 127 would then compare as negative and be
    // blanked too.
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = ' ';
  }
  return "  " + cause;
}

void DoorExit(DoorContext& ctx, std::string_view ExitMode) {
  ctx.line.SetCarrierEventEnabled(false);
  if (ctx.CommandLineHasLocal()) {
    ctx.platform.local.writer.NewLine();
    LocalWrite(ctx.platform.local.writer, "Returning you to DOS", kLightGray, kBlack);
    ctx.platform.local.writer.NewLine();
    throw machine::ProgramEnd{0};
  }
  if (machine::UpperCase(ExitMode) == "Y") Farewell(ctx);
  WriteBack(ctx);
  // Closing comes last because the farewell still has to reach the caller over this line.
  if (ctx.call.RemoteCall()) ctx.line.SerialClose();
  throw machine::ProgramEnd{0};
}

void ErrorAbort(DoorContext& ctx, int16_t ErrorNumber, int16_t Location, std::string_view detail) {
  ctx.line.SetCarrierEventEnabled(false);
  // Holds for 10, 20 and so on up to 70, but not for 15 or 80. The two fields then get the values
  // that ApplyLocalDefaults gives a local call.
  if (Location >= 10 && Location <= 70 && Location % 10 == 0) {
    ctx.call.LocalMode = 1;
    ctx.call.LocalScreen = -1;
  }
  machine::LocalScreen& local = ctx.platform.local;
  ShowErrorBanner(local);
  LocalWriteAt(local.writer, 20, 20, machine::ErrorText(ErrorNumber), kLightRed + kBlink, kBlack);
  LocalWrite(local.writer, "  Aborting.......", kBrightWhite, kBlack);
  // Cut to one row of 80 columns; the log entry below gets the whole detail.
  if (!detail.empty()) LocalWriteAt(local.writer, 22, 1, detail.substr(0, 80), kLightGray, kBlack);
  WaitForKeyOrSeconds(ctx, 2);
  LogError(ctx, ErrorNumber, Location, detail);
  throw machine::ProgramEnd{0};
}

void LogError(DoorContext& ctx, int16_t ErrorNumber, int16_t Location, std::string_view detail) {
  std::string line = ErrorLogLine(ErrorNumber, Location, ctx.platform.clock.Now());
  bool logged = true;
  try {
    // One write for both lines, so that nodes failing at the same moment keep their pairs whole.
    machine::AppendToFile(machine::ResolveDosPath(kErrorLogName),
                          line + "\r\n" + ErrorLogCause(ErrorNumber, detail) + "\r\n");
  } catch (const machine::Failure&) {
    logged = false;  // the call ends all the same; the report below is then the only trace
  }
  if (ctx.platform.report_error)
    ctx.platform.report_error(detail.empty() ? line : line + ": " + std::string(detail), logged);
}

}  // namespace mq::door
