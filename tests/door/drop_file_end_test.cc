// Start-up when the drop file gives no call to play: what the sysop sees, how long it stays, and
// how the door ends (the error path with the failure's number and cause, or, for a PCBOARD.SYS
// with no caller, a plain end with nothing logged).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "door/door_init.h"
#include "door/door_run.h"
#include "dropfile/pcboard_board.h"
#include "dropfile/pcboard_sys.h"
#include "dropfile/users_sys.h"
#include "fakes/door_harness.h"
#include "machine/failure.h"
#include "machine/locations.h"
#include "machine/program_end.h"
#include "support/scratch_dir.h"

namespace mq::door {
namespace {

using dropfile::fixtures::PcboardBoard;
using fakes::DoorHarness;
using testing::CurrentDir;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

std::string Row(const DoorHarness& h, int row) {
  return std::string(h.local.memory.RowText(row).data());
}

// A row of the local screen: the text from `col` on, blanks around it.
std::string ScreenLine(const std::string& text, size_t col = 1) {
  return std::string(col - 1, ' ') + text + std::string(80 - (col - 1) - text.size(), ' ');
}

// The sysop's screen writer as start-up leaves it: the colour, the cursor, the window of rows 1-23.
void ExpectWriter(const DoorHarness& h, int attr, int row, int col) {
  EXPECT_EQ(h.local.writer.Attr(), attr);
  EXPECT_EQ(h.local.writer.Row(), row);
  EXPECT_EQ(h.local.writer.Col(), col);
  EXPECT_EQ(h.local.writer.WindowTop(), 1);
  EXPECT_EQ(h.local.writer.WindowBottom(), 23);
}

// A directory of its own, current while it lives, with a configuration that names the drop file
// and, where given, one other file that is there.
struct StartDir {
  ScratchDir dir;
  CurrentDir here{dir.path()};

  explicit StartDir(const std::string& drop_file, const std::string& present = "") {
    WriteFile(dir / "MARBLEQ.CFG", drop_file + "\r\nMarble Hall\r\nAda\r\nPebbleton\r\n");
    if (!present.empty()) WriteFile(dir / present, "COM1:\r\n2400\r\n8\r\n1\r\n");
  }
};

// A start-up that must end the program, not fail; the exit code it ends with.
int EndCode(DoorHarness& h) {
  try {
    RunDoor(h.ctx, [&] { DoorInit(h.ctx); });
    ADD_FAILURE() << "start-up went on";
  } catch (const machine::ProgramEnd& end) {
    return end.exit_code;
  }
  return -1;
}

struct MissingCase {
  const char* drop_file;  // configuration line 1
  const char* present;    // a file that is there, or empty
  int location;
  const char* looked_for;  // the path in the error's detail
};

const MissingCase kMissing[] = {
    {"PCBOARD.SYS", "", 50, "PCBOARD.SYS"},
    {"DOOR.SYS", "", 30, "DOOR.SYS"},
    {"CALLINFO.BBS", "", 20, "CALLINFO.BBS"},
    {"DORINFO1.DEF", "", 40, "DORINFO1.DEF"},
    {"SFDOORS.DAT", "", 120, "SFDOORS.DAT"},
    {"USERINFO.DAT", "", 30, "DOOR.SYS"},  // DOOR.SYS is read first
    {"USERINFO.DAT", "DOOR.SYS", 75, "USERINFO.DAT"},
    {"GTUSER.BBS", "", 45, "GTUSER.BBS"},
    {"TRIBBS.SYS", "", 73, "TRIBBS.SYS"},
    {"DOOR32.SYS", "", 32, "DOOR32.SYS"},
};

TEST(DropFileEndTest, AMissingDropFileShowsTheMessageWaitsAndFailsAtTheReadersCode) {
  for (const MissingCase& c : kMissing) {
    SCOPED_TRACE(std::string(c.drop_file) + " " + c.present);
    StartDir start(c.drop_file, c.present);
    DoorHarness h("MARBLEQ.CFG");
    h.local.writer.SetCursor(1, 1);
    h.local.writer.Write("OLD TEXT");
    try {
      DoorInit(h.ctx);
      ADD_FAILURE() << "no failure";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kFileNotFound);
      EXPECT_EQ(failure.location(), c.location);
      EXPECT_EQ(failure.what(), std::string("drop file not found: ") + c.looked_for);
    }
    EXPECT_EQ(Row(h, 1), std::string(80, ' '));
    EXPECT_EQ(Row(h, 19), ScreenLine("Error reading System File!!", 20));
    EXPECT_EQ(h.local.memory.At(19, 20).attr, 0x0C);  // light red on black
    EXPECT_EQ(h.local.memory.At(25, 1).attr, 0x07);   // the status rows are cleared too
    EXPECT_EQ(h.local.writer.BeepCount(), 1);
    ExpectWriter(h, 0x0C, 19, 47);
    EXPECT_EQ(h.clock.slept_ms(), 4000);
    EXPECT_EQ(h.line.opens, 0);
  }
}

TEST(DropFileEndTest, AMissingDropFileIsLoggedAsError53) {
  for (const MissingCase& c : kMissing) {
    SCOPED_TRACE(std::string(c.drop_file) + " " + c.present);
    StartDir start(c.drop_file, c.present);
    DoorHarness h("MARBLEQ.CFG");
    EXPECT_EQ(EndCode(h), 0);
    std::string expected = "Quillwork: ERROR #  53  in Line " + std::to_string(c.location) +
                           "  ON 12-21-2026 AT 10:00:06\r\n  drop file not found: " + c.looked_for +
                           "\r\n";
    EXPECT_EQ(ReadFile(start.dir / "QLWORK.ERR"), expected);
    EXPECT_EQ(Row(h, 22), ScreenLine(std::string("drop file not found: ") + c.looked_for));
  }
}

// The failure start-up meets, with the screen it leaves before the door's error path draws its
// own.
struct StartFailure {
  int error_number = 0;
  int location = 0;
  std::string cause;
};

StartFailure FailingStart(DoorHarness& h) {
  try {
    DoorInit(h.ctx);
    ADD_FAILURE() << "no failure";
  } catch (const machine::Failure& failure) {
    return {failure.error_number(), failure.location(), failure.what()};
  }
  return {};
}

const char* const kUnknownNames[] = {"C:\\BBS\\EXITINFO.BBS", "CHAIN.TXT", "DOOR.SYS.OLD"};

TEST(DropFileEndTest, AnUnknownNameShowsTheConfigurationErrorForThreeSeconds) {
  for (const char* name : kUnknownNames) {
    SCOPED_TRACE(name);
    StartDir start(name);
    DoorHarness h("MARBLEQ.CFG");
    h.local.writer.SetCursor(1, 1);
    h.local.writer.Write("OLD TEXT");
    StartFailure failure = FailingStart(h);
    EXPECT_EQ(failure.error_number, machine::err::kBadFileName);
    EXPECT_EQ(failure.location, machine::location::kConfigFile);
    EXPECT_EQ(failure.cause, std::string("drop file name of no known format: ") + name);
    EXPECT_EQ(Row(h, 1), std::string(80, ' '));
    EXPECT_EQ(
        Row(h, 2),
        ScreenLine("Configuration error!  You must specify the path to one of the following:"));
    EXPECT_EQ(Row(h, 3),
              ScreenLine("USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,"));
    EXPECT_EQ(
        Row(h, 4),
        ScreenLine("DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS, DOOR32.SYS or BBSDEV.DRP"));
    EXPECT_EQ(Row(h, 5), std::string(80, ' '));
    EXPECT_EQ(h.local.memory.At(2, 1).attr, 0x07);
    EXPECT_EQ(h.local.memory.At(25, 1).attr, 0x07);
    ExpectWriter(h, 0x07, 5, 1);
    EXPECT_EQ(h.local.writer.BeepCount(), 0);
    EXPECT_EQ(h.clock.slept_ms(), 3000);
    EXPECT_EQ(h.line.opens, 0);
  }
}

TEST(DropFileEndTest, AnUnknownNameIsLoggedAsError64AndTouchesNoOtherFile) {
  for (const char* name : kUnknownNames) {
    SCOPED_TRACE(name);
    StartDir start(name);
    DoorHarness h("MARBLEQ.CFG");
    EXPECT_EQ(EndCode(h), 0);
    std::string expected =
        "Quillwork: ERROR #  64  in Line 10  ON 12-21-2026 AT 10:00:05\r\n"
        "  drop file name of no known format: " +
        std::string(name) + "\r\n";
    EXPECT_EQ(ReadFile(start.dir / "QLWORK.ERR"), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(start.dir.path()), {}), 2)
        << "no file but the log is made";
  }
}

// A board whose PCBoard files sit in C:\PCB, and the door's configuration in another directory.
struct PcboardStart : StartDir {
  explicit PcboardStart(const std::string& drop_file) : StartDir(drop_file) {}

  PcboardBoard board;
};

struct ShortPcboardSysCase {
  int length;  // -1: no PCBOARD.SYS
  int error_number;
  const char* cause;
};

const ShortPcboardSysCase kShortPcboardSys[] = {
    {-1, machine::err::kFileNotFound,
     "PCBOARD.SYS beside USERS.SYS not found: C:\\PCB\\PCBOARD.SYS"},
    {0, machine::err::kInputPastEnd,
     "PCBOARD.SYS beside USERS.SYS holds 0 bytes, not a record of 128: C:\\PCB\\PCBOARD.SYS"},
    {127, machine::err::kInputPastEnd,
     "PCBOARD.SYS beside USERS.SYS holds 127 bytes, not a record of 128: C:\\PCB\\PCBOARD.SYS"},
};

void PutShortPcboardSys(PcboardBoard& board, int length) {
  board.PutUsersSys(std::string(285, 'U'));
  std::remove(board.PcboardSysFile().c_str());
  if (length >= 0) board.PutPcboardSys(std::string(static_cast<size_t>(length), 'P'));
}

TEST(DropFileEndTest, AShortPcboardSysBesideUsersSysShowsItsMessageAndFailsAt55) {
  for (const ShortPcboardSysCase& c : kShortPcboardSys) {
    SCOPED_TRACE(c.length);
    PcboardStart start("C:\\PCB\\USERS.SYS");
    PutShortPcboardSys(start.board, c.length);
    auto before = start.board.Snapshot();
    DoorHarness h("MARBLEQ.CFG");
    StartFailure failure = FailingStart(h);
    EXPECT_EQ(failure.error_number, c.error_number);
    EXPECT_EQ(failure.location, 55);
    EXPECT_EQ(failure.cause, c.cause);
    EXPECT_EQ(start.board.Snapshot(), before);
    EXPECT_EQ(h.local.writer.BeepCount(), 1);
    EXPECT_EQ(Row(h, 1), ScreenLine("Error reading PCBOARD.SYS"));
    EXPECT_EQ(h.local.memory.At(1, 1).attr, 0x07);
    ExpectWriter(h, 0x07, 2, 1);
    EXPECT_EQ(h.clock.slept_ms(), 4000);
    EXPECT_EQ(h.line.opens, 0);
  }
}

TEST(DropFileEndTest, AShortPcboardSysBesideUsersSysIsLoggedWithItsCause) {
  for (const ShortPcboardSysCase& c : kShortPcboardSys) {
    SCOPED_TRACE(c.length);
    PcboardStart start("C:\\PCB\\USERS.SYS");
    PutShortPcboardSys(start.board, c.length);
    DoorHarness h("MARBLEQ.CFG");
    EXPECT_EQ(EndCode(h), 0);
    std::string expected = "Quillwork: ERROR #  " + std::to_string(c.error_number) +
                           "  in Line 55  ON 12-21-2026 AT 10:00:06\r\n  " + c.cause + "\r\n";
    EXPECT_EQ(ReadFile(start.dir / "QLWORK.ERR"), expected);
  }
}

TEST(DropFileEndTest, ABlankConnectSpeedEndsQuietly) {
  using namespace dropfile::fixtures;
  for (const char* drop_file : {"C:\\PCB\\PCBOARD.SYS", "C:\\PCB\\USERS.SYS"}) {
    SCOPED_TRACE(drop_file);
    PcboardStart start(drop_file);
    start.board.PutUsersSys(std::string(285, 'U'));
    start.board.PutPcboardSys(
        Record(dropfile::kPcboardSysSize, With(PcboardSysFields(), {Text(18, 5, "")})));
    std::remove(start.board.UsersFile().c_str());  // not read: the start-up ends before it
    auto before = start.board.Snapshot();
    DoorHarness h("MARBLEQ.CFG");
    EXPECT_EQ(EndCode(h), 0);
    EXPECT_EQ(start.board.Snapshot(), before);
    EXPECT_EQ(Row(h, 1), std::string(80, ' '));
    EXPECT_EQ(h.local.writer.BeepCount(), 0);
    EXPECT_EQ(h.clock.slept_ms(), 0);
    EXPECT_EQ(h.line.opens, 0);
    EXPECT_FALSE(ReadFile(start.dir / "QLWORK.ERR").has_value()) << "nothing is logged";
  }
}

}  // namespace
}  // namespace mq::door
