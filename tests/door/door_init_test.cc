/*
 * Runs DoorInit against a DoorHarness, which supplies the clock, the local screen, the caller's
 * line and its opener, then checks the call record, the screen and the files left behind. Most
 * tests make a scratch directory current, write MARBLEQ.CFG and a drop file there, build the
 * harness from a command line, and set switches or hooks before calling DoorInit. Start-up either
 * returns with h.ctx filled in or throws: ProgramEnd when it has dealt with the ending itself,
 * Failure when RunDoor is left to report it.
 */
#include "door/door_init.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "door/door_run.h"
#include "fakes/door_harness.h"
#include "machine/failure.h"
#include "machine/program_end.h"
#include "support/scratch_dir.h"

namespace mq::door {
namespace {

using fakes::DoorHarness;
using testing::CurrentDir;
using testing::ScratchDir;
using testing::WriteFile;

// On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
// Tests rely on that to ask whether a row was drawn at all.
std::string LocalRow(const DoorHarness& h, int row) {
  std::string text = h.local.memory.RowText(row).data();
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(DoorInitTest, LocalCallTakesTheLocalDefaultsAndOpensNoLine) {
  // No files are written for this test: a LOCAL call takes its values from built-in defaults and
  // from the clock time given here.
  DoorHarness h("LOCAL", {2026, 12, 21, 9, 5, 0, 0});
  DoorInit(h.ctx);
  const dropfile::CallRecord& call = h.ctx.call;
  EXPECT_EQ(call.UserName, "SysOp");
  EXPECT_EQ(call.TimeLeftAtEntry, 999);
  EXPECT_EQ(call.LocalMode, 1);
  EXPECT_EQ(call.LogonTime, "09:05");
  // Minutes since midnight: 9 * 60 + 5 = 545.
  EXPECT_EQ(call.LogonMinutes, 545);
  // Month, day and two-digit year, without separators.
  EXPECT_EQ(call.LastCallDate, "122126");
  EXPECT_EQ(call.BaudText, "LOCAL");
  EXPECT_EQ(call.DropFileKind, dropfile::kNoDropFile);
  EXPECT_EQ(h.line.opens, 0);
  EXPECT_EQ(LocalRow(h, 24).substr(0, 9), "1 (LOCAL)");
}

TEST(DoorInitTest, OldOperatingSystemEndsQuietly) {
  DoorHarness h("MARBLEQ.CFG");
  // Set on the harness before DoorInit runs, since start-up checks the version before it reads a
  // drop file.
  h.dos_major = 2;
  EXPECT_THROW(DoorInit(h.ctx), machine::ProgramEnd);
  EXPECT_EQ(h.line.opens, 0);
  EXPECT_GE(h.clock.slept_ms(), 3000);
  EXPECT_NE(LocalRow(h, 20).find("Error writing System File!!"), std::string::npos)
      << "no drop file was read, so the exit shows its writing error";
}

TEST(DoorInitTest, NoConfigurationFileShowsTheBannerAndEnds) {
  DoorHarness h("");
  EXPECT_THROW(DoorInit(h.ctx), machine::ProgramEnd);
  EXPECT_EQ(LocalRow(h, 20), std::string(19, ' ') + "No Configuration file has been specified!");
  EXPECT_EQ(LocalRow(h, 22),
            std::string(19, ' ') + "Type marbleq --help to see how to start the door.");
  // 207 is 128 for blinking, plus 4 * 16 for a red background, plus 15 for bright white.
  EXPECT_EQ(h.local.memory.At(8, 21).attr, 207) << "the banner in blinking bright white on red";
  EXPECT_EQ(h.clock.slept_ms(), 3000);
}

TEST(DoorInitTest, DoorSysCallOpensTheLineThroughFossil) {
  ScratchDir dir;
  CurrentDir here(dir.path());
  WriteFile(dir / "marbleq.cfg", "door.sys\r\nMarble Hall\r\nAda\r\nPebbleton\r\n");
  WriteFile(dir / "DOOR.SYS",
            "COM2:\r\n9600\r\n8\r\n3\r\n9600\r\nY\r\nN\r\nN\r\nN\r\nJOHN SMITH\r\n");
  DoorHarness h("MARBLEQ.CFG /FD");
  DoorInit(h.ctx);
  EXPECT_EQ(h.ctx.call.DropFileKind, dropfile::kDoorSys);
  EXPECT_EQ(h.ctx.call.FirstName, "JOHN");
  EXPECT_EQ(h.ctx.call.SysopName, "Ada Pebbleton");
  EXPECT_EQ(h.ctx.call.LocalMode, 0);
  EXPECT_EQ(h.opener.last_port, 2);
  EXPECT_EQ(h.ctx.FossilStatus, machine::kFossilPresent);
  EXPECT_TRUE(h.ctx.line.IsOpen());
}

// DOOR.SYS line 6 is the local display: off, the sysop's terminal stays blank (the screen model is
// kept all the same) and no status line is drawn.
TEST(DoorInitTest, TheDropFilesLocalDisplaySettingDecidesWhatTheSysopSees) {
  for (const char* flag : {"Y", "N"}) {
    ScratchDir dir;
    CurrentDir here(dir.path());
    WriteFile(dir / "MARBLEQ.CFG", "DOOR.SYS\r\nMarble Hall\r\nAda\r\nPebbleton\r\n");
    WriteFile(dir / "DOOR.SYS", std::string("COM1:\r\n9600\r\n8\r\n3\r\n9600\r\n") + flag +
                                    "\r\nN\r\nN\r\nN\r\nJOHN SMITH\r\n");
    DoorHarness h("MARBLEQ.CFG /FD");
    DoorInit(h.ctx);
    const bool on = *flag == 'Y';
    // The setting is held as -1 for on and 0 for off, so code that compares it with 1 would miss
    // it.
    EXPECT_EQ(h.ctx.call.LocalScreen, on ? -1 : 0) << flag;
    EXPECT_EQ(h.local.shown, on) << flag;
    EXPECT_EQ(LocalRow(h, 24).empty(), !on) << "the status line only with the display on";
    // An error screen is for the sysop whatever the setting.
    EXPECT_THROW(RunDoor(h.ctx, [] { throw machine::Failure(machine::err::kFileNotFound, 0, ""); }),
                 machine::ProgramEnd);
    EXPECT_TRUE(h.local.shown) << flag;
  }
}

TEST(DoorInitTest, UnusableLineThroughFossilShowsTheMessageAndExits) {
  ScratchDir dir;
  CurrentDir here(dir.path());
  WriteFile(dir / "MARBLEQ.CFG", "DOOR.SYS\r\nMarble Hall\r\nAda\r\nPebbleton\r\n");
  WriteFile(dir / "DOOR.SYS", "COM1:\r\n9600\r\n8\r\n1\r\n9600\r\nY\r\n");
  // Kept to show below that the exit changed the file.
  std::string before = testing::ReadFile(dir / "DOOR.SYS").value();
  DoorHarness h("MARBLEQ.CFG /FD");
  // With /FD a refused open is handled inside start-up, which shows the FOSSIL message and throws
  // ProgramEnd. With --connect the same refusal comes out as a Failure.
  h.line.refuse_open = true;
  std::vector<std::string> reported;
  // Collects what is reported outside the log; the log puts the cause on a second line, while the
  // report joins it to the first with a colon.
  h.ctx.platform.report_error = [&](const std::string& line, bool) { reported.push_back(line); };
  EXPECT_THROW(DoorInit(h.ctx), machine::ProgramEnd);
  EXPECT_NE(LocalRow(h, 10).find("Fossil driver not initialized!"), std::string::npos);
  EXPECT_NE(testing::ReadFile(dir / "DOOR.SYS").value(), before) << "the exit writes DOOR.SYS back";
  const std::string line = "Quillwork: ERROR #  68  in Line 60  ON 12-21-2026 AT 10:00:00";
  EXPECT_EQ(testing::ReadFile(dir / "QLWORK.ERR"),
            line + "\r\n  cannot open the caller's line: refused\r\n")
      << "the sysop learns why";
  EXPECT_EQ(reported, std::vector<std::string>{line + ": cannot open the caller's line: refused"});
}

TEST(DoorInitTest, UnknownDropFileNameShowsTheConfigurationError) {
  ScratchDir dir;
  CurrentDir here(dir.path());
  WriteFile(dir / "MARBLEQ.CFG", "C:\\BBS\\EXITINFO.BBS\r\nMarble Hall\r\nAda\r\nPebbleton\r\n");
  DoorHarness h("MARBLEQ.CFG");
  // Start-up draws the list of accepted names itself but leaves logging to RunDoor, so the Failure
  // comes out here.
  EXPECT_THROW(DoorInit(h.ctx), machine::Failure);
  EXPECT_EQ(LocalRow(h, 2),
            "Configuration error!  You must specify the path to one of the following:");
  EXPECT_EQ(LocalRow(h, 4),
            "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS, DOOR32.SYS or BBSDEV.DRP");
}

// The sysop's terminal is chosen once the drop file has told whether the call is local: a local
// logon shows on it, a remote call keeps it off the lines the caller may be on.
TEST(DoorInitTest, SysopScreenIsChosenAfterTheDropFileIsRead) {
  // COM0: in DOOR.SYS makes a local logon, but comm type 0 in DOOR32.SYS does not: those rows stay
  // remote on stdio, even with handle -1 or a speed of 0.
  struct Row {
    const char* name;
    const char* command_line;
    const char* drop_file;  // the one the configuration names, empty for none
    const char* contents;
    bool remote;
    const char* drop_file_line;
  } rows[] = {
      {"LOCAL on the command line", "LOCAL", "", "", false, ""},
      {"DOOR.SYS local logon", "MARBLEQ.CFG", "DOOR.SYS", "COM0:\r\n0\r\n", false, ""},
      {"DOOR.SYS remote", "MARBLEQ.CFG", "DOOR.SYS", "COM1:\r\n38400\r\n", true, ""},
      {"DOOR32.SYS comm type 0, no handle", "MARBLEQ.CFG", "DOOR32.SYS",
       "0\r\n-1\r\n38400\r\nX\r\n1\r\nNORA\r\n", true, "stdio"},
      {"DOOR32.SYS comm type 0, handle 0", "MARBLEQ.CFG", "DOOR32.SYS",
       "0\r\n0\r\n0\r\nX\r\n1\r\nNORA\r\n", true, "stdio"},
      {"DOOR32.SYS comm type 2, no handle", "MARBLEQ.CFG", "DOOR32.SYS",
       "2\r\n-1\r\n38400\r\nX\r\n1\r\nNORA\r\n", true, "stdio"},
  };
  // A value left in the environment of the test run could otherwise change which line the call
  // uses.
  unsetenv("QLWORK_COM1");
  for (const Row& row : rows) {
    ScratchDir dir;
    CurrentDir here(dir.path());
    WriteFile(dir / "MARBLEQ.CFG",
              std::string(row.drop_file) + "\r\nMarble Hall\r\nAda\r\nPebbleton\r\n");
    if (*row.drop_file) WriteFile(dir / row.drop_file, row.contents);
    DoorHarness h(row.command_line);
    std::vector<std::pair<bool, std::string>> choices;
    bool status_line_drawn_first = false;
    // The hook looks at row 24 at the moment it is called, because by the time DoorInit returns
    // the status line may be there and the order could no longer be seen.
    h.ctx.platform.choose_sysop_screen = [&](bool remote, const std::string& line) {
      status_line_drawn_first = !LocalRow(h, 24).empty();
      choices.emplace_back(remote, line);
    };
    DoorInit(h.ctx);
    // ASSERT stops the test here, since choices[0] must not be read from an empty vector. A size
    // of one also shows that the screen is not chosen twice.
    ASSERT_EQ(choices.size(), 1u) << row.name;
    EXPECT_EQ(choices[0].first, row.remote) << row.name;
    EXPECT_EQ(choices[0].second, row.drop_file_line) << row.name;
    EXPECT_FALSE(status_line_drawn_first) << row.name << ": chosen before anything is drawn";
    EXPECT_EQ(h.ctx.call.LocalMode, row.remote ? 0 : 1) << row.name;
    // A remote call opens its line exactly once, a local one not at all.
    EXPECT_EQ(h.line.opens, row.remote ? 1 : 0) << row.name;
  }
}

// --drop-file names the drop file instead of configuration line 1, its path kept as given;
// --connect maps the call's port to a connection back to the board, over any line a DOOR32.SYS
// names.
TEST(DoorInitTest, ProgramSwitchesNameTheDropFileAndTheLine) {
  struct Row {
    const char* name;
    const char* drop_file;  // written under this name; --drop-file names it
    const char* contents;
    const char* connect;
    const char* line;  // what the call's port is mapped to, empty for none
    int16_t kind;
  } rows[] = {
      {"DOOR.SYS named in lower case", "Node7/door.sys", "COM1:\r\n38400\r\n", "", "",
       dropfile::kDoorSys},
      {"DOOR.SYS and --connect", "Node7/DOOR.SYS", "COM2:\r\n38400\r\n", "127.0.0.1:4000",
       "tcp:127.0.0.1:4000:raw", dropfile::kDoorSys},
      {"DOOR32.SYS and --connect", "Node7/door32.sys", "2\r\n5\r\n38400\r\nX\r\n1\r\nNORA\r\n",
       "localhost:2323", "tcp:localhost:2323:raw", dropfile::kDoor32Sys},
  };
  unsetenv("QLWORK_COM1");
  unsetenv("QLWORK_COM2");
  for (const Row& row : rows) {
    ScratchDir dir;
    CurrentDir here(dir.path());
    std::filesystem::create_directory(dir / "Node7");
    WriteFile(dir / "MARBLEQ.CFG", "C:\\BBS\\EXITINFO.BBS\r\nMarble Hall\r\nAda\r\nPebbleton\r\n");
    WriteFile(dir / row.drop_file, row.contents);
    DoorHarness h("MARBLEQ.CFG /FD");
    // The switches are set directly in the context, not parsed from the command line, and must be
    // in place before DoorInit reads them.
    h.ctx.switches.drop_file = dir / row.drop_file;
    h.ctx.switches.connect = row.connect;
    std::string named;
    h.ctx.platform.choose_sysop_screen = [&](bool, const std::string& line) { named = line; };
    DoorInit(h.ctx);
    EXPECT_EQ(h.ctx.call.DropFileKind, row.kind) << row.name;
    EXPECT_EQ(h.ctx.call.DropFilePath, dir / row.drop_file) << row.name;
    EXPECT_EQ(h.ctx.call.BbsName, "Marble Hall") << row.name << ": the other lines still count";
    EXPECT_EQ(h.ctx.call.LocalMode, 0) << row.name;
    EXPECT_TRUE(h.ctx.line.IsOpen()) << row.name;
    if (*row.connect) {
      EXPECT_EQ(h.opener.mapped_port, h.ctx.call.ComPort) << row.name;
      EXPECT_EQ(h.opener.mapped_spec, row.line) << row.name;
      EXPECT_EQ(named, row.line) << row.name;
    }
  }
}

// Which drop file a call is read from: configuration line 1, unless the board names a BBSDEV.DRP
// in the environment, unless the sysop named one with --drop-file on the door's command line.
TEST(DoorInitTest, DropFileSwitchWinsOverTheBbsdevDrpVariable) {
  struct Row {
    const char* name;
    bool bbsdev_variable;
    bool drop_file_switch;
    const char* read;  // the file the call is read from: line 1's name, or one in node/
    int16_t kind;
  } rows[] = {
      {"line 1 alone", false, false, "DOOR.SYS", dropfile::kDoorSys},
      {"BBSDEV_DRP over line 1", true, false, "bbsdev.drp", dropfile::kBbsdevDrp},
      {"--drop-file over BBSDEV_DRP", true, true, "DOOR.SYS", dropfile::kDoorSys},
      {"--drop-file alone", false, true, "DOOR.SYS", dropfile::kDoorSys},
  };
  for (const Row& row : rows) {
    ScratchDir dir;
    CurrentDir here(dir.path());
    std::filesystem::create_directory(dir / "node");
    WriteFile(dir / "MARBLEQ.CFG", "DOOR.SYS\r\nMarble Hall\r\nAda\r\nPebbleton\r\n");
    // Both files hold the same text, so only DropFilePath can tell which one was read.
    for (const char* door_sys : {"DOOR.SYS", "node/DOOR.SYS"})
      WriteFile(dir / door_sys, "COM1:\r\n38400\r\n");
    std::filesystem::copy_file(std::string(MQ_SOURCE_DIR) + "/sample/dropfiles/BBSDEV.DRP",
                               dir / "node/bbsdev.drp");
    if (row.bbsdev_variable) setenv("BBSDEV_DRP", (dir / "node/bbsdev.drp").c_str(), 1);
    DoorHarness h("MARBLEQ.CFG /FD");
    if (row.drop_file_switch) h.ctx.switches.drop_file = dir / "node/DOOR.SYS";
    DoorInit(h.ctx);
    // Cleared straight after start-up, so that the variable does not carry over into the next row.
    unsetenv("BBSDEV_DRP");
    const bool from_node = row.bbsdev_variable || row.drop_file_switch;
    EXPECT_EQ(h.ctx.call.DropFilePath,
              from_node ? dir / ("node/" + std::string(row.read)) : row.read)
        << row.name;
    EXPECT_EQ(h.ctx.call.DropFileKind, row.kind) << row.name;
  }
}

// What cannot work ends through the error path at start-up, with its reason: a switch without
// its value, a --connect that names no host and port, a connection back that is refused (also
// with /FD, instead of the FOSSIL message and a call played to no one).
TEST(DoorInitTest, SwitchesThatCannotWorkFailWithTheirReason) {
  struct Row {
    const char* name;
    const char* command_line;
    const char* problem;
    const char* connect;
    bool refuse;
    int error_number;
    const char* detail;
  } rows[] = {
      {"--drop-file alone", "MARBLEQ.CFG /FD", "--drop-file needs a path", "", false, 5,
       "--drop-file needs a path"},
      {"--connect without a port", "MARBLEQ.CFG /FD", "", "localhost", false, 5,
       "--connect localhost: give HOST:PORT"},
      {"--connect refused, /FD", "MARBLEQ.CFG /FD", "", "127.0.0.1:4000", true, 68, "refused"},
      {"--connect refused, direct", "MARBLEQ.CFG", "", "127.0.0.1:4000", true, 68, "refused"},
  };
  for (const Row& row : rows) {
    ScratchDir dir;
    CurrentDir here(dir.path());
    WriteFile(dir / "MARBLEQ.CFG", "DOOR.SYS\r\nMarble Hall\r\nAda\r\nPebbleton\r\n");
    // The configuration and drop file are good in each row, which leaves the switch or the refused
    // line as the cause of the failure.
    WriteFile(dir / "DOOR.SYS", "COM1:\r\n38400\r\n");
    DoorHarness h(row.command_line);
    // Holds the complaint about a bad switch as text; DoorInit throws it unchanged as the detail
    // of error 5.
    h.ctx.switches.problem = row.problem;
    h.ctx.switches.connect = row.connect;
    h.line.refuse_open = row.refuse;
    try {
      DoorInit(h.ctx);
      // ADD_FAILURE, unlike FAIL, does not return, so the remaining rows still run.
      ADD_FAILURE() << row.name << ": started";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), row.error_number) << row.name;
      EXPECT_EQ(failure.location(), 60) << row.name;
      EXPECT_STREQ(failure.what(), row.detail) << row.name;
    }
    // Row 10 is where the FOSSIL message appears when a line without --connect is refused.
    EXPECT_EQ(LocalRow(h, 10), "") << row.name << ": no FOSSIL message";
  }
}

}  // namespace
}  // namespace mq::door
