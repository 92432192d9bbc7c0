/*
 * Turns the result of reading the drop file into a plain return or an end of start-up. Endings
 * with a message show it on the local screen and hold it for some seconds before they throw,
 * because the error screen that follows the Failure takes its place.
 */
#include "door/drop_file_end.h"

#include <string_view>

#include "door/local_text.h"
#include "machine/failure.h"
#include "machine/machine_routines.h"
#include "machine/program_end.h"
#include "screen/colours.h"

namespace mq::door {
namespace {

using enum screen::PcColour;
using dropfile::DropFileOutcome;
using dropfile::DropFileStatus;

// The failure the outcome names, for the door's error path.
[[noreturn]] void Fail(const DropFileOutcome& outcome) {
  throw machine::Failure(outcome.error_number, outcome.location, outcome.cause);
}

[[noreturn]] void ConfigurationError(DoorContext& ctx, const DropFileOutcome& outcome) {
  machine::LocalScreen& local = ctx.platform.local;
  ClearLocalScreen(local);
  local.writer.NewLine();
  for (std::string_view line :
       {"Configuration error!  You must specify the path to one of the following:",
        "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
        "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS, DOOR32.SYS or BBSDEV.DRP"}) {
    LocalWrite(local.writer, line, kLightGray, kBlack);
    local.writer.NewLine();
  }
  machine::DelaySeconds(ctx.platform.clock, 3);
  Fail(outcome);
}

// The message stays on the whole screen while the door waits; the window is given back for the
// error screen that follows.
[[noreturn]] void DropFileMissing(DoorContext& ctx, const DropFileOutcome& outcome) {
  machine::ScreenWriter& writer = ctx.platform.local.writer;
  // The limits are read before the screen is cleared, so that SetWindow below can restore them as
  // they were on entry.
  int top = writer.WindowTop(), bottom = writer.WindowBottom();
  ClearLocalScreen(ctx.platform.local);
  writer.Beep();
  LocalWriteAt(writer, 19, 20, "Error reading System File!!", kLightRed, kBlack);
  // This has to come before Fail, which throws; the message is already written and stays up during
  // the delay.
  writer.SetWindow(top, bottom);
  machine::DelaySeconds(ctx.platform.clock, 4);
  Fail(outcome);
}

[[noreturn]] void PcboardSysNotReady(DoorContext& ctx, const DropFileOutcome& outcome) {
  machine::ScreenWriter& writer = ctx.platform.local.writer;
  writer.Beep();
  writer.Write("Error reading PCBOARD.SYS");
  writer.NewLine();
  machine::DelaySeconds(ctx.platform.clock, 4);
  Fail(outcome);
}

}  // namespace

void EndUnlessRead(DoorContext& ctx, const DropFileOutcome& outcome) {
  // The cases need no break because each handler is [[noreturn]]; one that returned would run into
  // the next case. A status without a case here would return as kRead does.
  switch (outcome.status) {
    case DropFileStatus::kRead:
      return;
    case DropFileStatus::kUnknownFormat:
      ConfigurationError(ctx, outcome);
    case DropFileStatus::kMissing:
      DropFileMissing(ctx, outcome);
    case DropFileStatus::kShortPcboardSys:
      PcboardSysNotReady(ctx, outcome);
    case DropFileStatus::kNoCaller:
      // RunDoor lets ProgramEnd through, so this end leaves no error screen and no log entry.
      throw machine::ProgramEnd{0};
  }
}

}  // namespace mq::door
