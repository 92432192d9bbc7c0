// Whole calls with drop files as boards leave them in the field: node directories and files that
// belong to the board, empty and binary files, USERS.SYS with the alias hidden and NUL padding,
// DOOR32.SYS of a board with many users.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dropfile/pcboard_fixtures.h"
#include "dropfile/record_bytes.h"
#include "e2e/call_steps.h"
#include "support/file_flags.h"
#include "support/game_dir.h"

namespace mq::testing {
namespace {

// --- The board's own DOOR.SYS gets the minutes left -------------------------------------------

enum class BoardHold { kHardLink, kOwner, kClosedDirectory };

// PrintTo is a friend, so googletest finds it by the argument's type and prints the case name in
// failure messages instead of the raw bytes of the struct.
struct HoldCase {
  const char* name;
  BoardHold hold;
  friend void PrintTo(const HoldCase& c, std::ostream* out) { *out << c.name; }
};

class BoardsDropFileTest : public ::testing::TestWithParam<HoldCase> {};

// The board keeps DOOR.SYS in its node directory N:, reached through QLWORK_DRIVE_N.
TEST_P(BoardsDropFileTest, MinutesLeftReachTheBoardsFile) {
  GameDir dir;
  ScratchDir node;
  WriteFile(node / "DOOR.SYS", SampleDropFile("DOOR.SYS"));
  std::string boards_name = node / "DOOR.SYS";
  // Declared after `node`, so a failed ASSERT or a skip that leaves the test early destroys it
  // before `node`; the directory has to be open again by the time the scratch directory goes away.
  std::optional<ScopedImmutable> closed;
  switch (GetParam().hold) {
    // From here on the checks look through the second name. A door that wrote a new file and
    // renamed it over DOOR.SYS would leave NODE1.SYS with the old inode and the old text.
    case BoardHold::kHardLink:
      boards_name = node / "NODE1.SYS";
      ASSERT_EQ(link((node / "DOOR.SYS").c_str(), boards_name.c_str()), 0);
      break;
    // Only root may give a file away, hence the skip. A file created afresh by the door would
    // carry the door's own ids instead of 4242 and 4343.
    case BoardHold::kOwner:
      if (chown(boards_name.c_str(), 4242, 4343) != 0) GTEST_SKIP() << "not root";
      break;
    // In an immutable directory no entry can be created, renamed or removed, yet an existing file
    // can still be written. A write-back that needs a temporary file beside DOOR.SYS cannot work
    // here.
    case BoardHold::kClosedDirectory:
      closed.emplace(node.path());
      if (!closed->ok()) GTEST_SKIP() << "no immutable attribute here";
      break;
  }
  // Taken after the switch, so that it already holds the new owner or the link count of 2.
  struct stat before {};
  ASSERT_EQ(stat(boards_name.c_str(), &before), 0);
  dir.Write("MARBLEQ.CFG", ConfigFor("N:\\DOOR.SYS"));
  CallerOptions options = dir.Door();
  options.env.push_back({"QLWORK_DRIVE_N", node.path()});
  PtyCaller caller(options);
  QuitAtTheFirstQuestion(caller);
  // The call is over, so the directory can be opened again; the checks below only read.
  closed.reset();

  EXPECT_FALSE(dir.Read("QLWORK.ERR").has_value()) << dir.Read("QLWORK.ERR").value_or("");
  std::vector<std::string> lines = CrLfLines(ReadFile(boards_name).value_or(""));
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[16], "12-20-26") << "written back (the board wrote 12/20/26)";
  // The call may or may not cross a minute, so both values are right.
  EXPECT_TRUE(lines[18] == "60" || lines[18] == "59") << lines[18];
  struct stat after {};
  ASSERT_EQ(stat(boards_name.c_str(), &after), 0);
  // Together these show a write in place: a replaced file would have another inode, and in the
  // hard link case a count of 1 instead of 2.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
  EXPECT_EQ(after.st_nlink, before.st_nlink);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(ReadFile(node / "DOOR.SYS"), ReadFile(boards_name));
}

INSTANTIATE_TEST_SUITE_P(
    Holds, BoardsDropFileTest,
    ::testing::Values(HoldCase{"HardLinkedByTheBoard", BoardHold::kHardLink},
                      HoldCase{"OwnedByTheBoard", BoardHold::kOwner},
                      HoldCase{"DirectoryClosedToTheDoor", BoardHold::kClosedDirectory}),
    [](const ::testing::TestParamInfo<HoldCase>& param) { return param.param.name; });

// --- Empty and binary drop files, and files without lines, end the call before it starts -----

std::string Binary(size_t size) {
  // The factor 37 is odd, so any 256 bytes in a row hold each value once: 11, 48, 85, 122 and so
  // on. The first NUL comes at i = 145 (145 * 37 + 11 = 5376 = 21 * 256), so a size above 145 is
  // needed to have one.
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
  return bytes;
}

struct RefusedCase {
  const char* name;
  const char* drop_file;  // configuration line 1
  const char* file;       // the file that is not text
  std::string contents;
  // The number the error log gives after "in Line"; it differs with the drop file's kind, such as
  // 30 for DOOR.SYS and 120 for SFDOORS.DAT.
  int location;
  friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};

class RefusedDropFileTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDropFileTest, IsError5AtTheReadersLocationAndStaysAsItWas) {
  const RefusedCase& c = GetParam();
  GameDir dir;
  dir.Write("MARBLEQ.CFG", ConfigFor(c.drop_file));
  // USERINFO.DAT gets a sound DOOR.SYS beside it, so that the refusal can only come from the bad
  // file.
  if (std::string(c.drop_file) == "USERINFO.DAT") dir.DropFile("DOOR.SYS");
  // Empty when there is no DOOR.SYS; the comparison further down then also fails if the call
  // creates one.
  std::optional<std::string> door_sys = dir.Read("DOOR.SYS");
  dir.Write(c.file, c.contents);
  PtyCaller caller(dir.Door());
  // A refused drop file still ends with exit status 0, so the log is what tells this from a normal
  // call.
  EXPECT_EQ(caller.WaitForExit(), 0);
  std::vector<std::string> log = dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u);
  // The text stops before the time of day, which varies from run to run; only this prefix is
  // compared.
  std::string expected =
      "Quillwork: ERROR #  5  in Line " + std::to_string(c.location) + "  ON 12-21-2026 AT ";
  EXPECT_EQ(log[0].substr(0, expected.size()), expected);
  EXPECT_EQ(log[1].rfind("  drop file ", 0), 0u) << log[1];
  EXPECT_TRUE(log[1].ends_with(std::string(": ") + c.file)) << log[1];
  EXPECT_EQ(dir.Read(c.file), c.contents) << "not rewritten";
  if (std::string(c.file) != "DOOR.SYS") {
    EXPECT_EQ(dir.Read("DOOR.SYS"), door_sys);
  }
  EXPECT_FALSE(dir.Read("PLAYER.DAT").has_value()) << "nothing was played";
}

INSTANTIATE_TEST_SUITE_P(
    NotText, RefusedDropFileTest,
    ::testing::Values(
        RefusedCase{"BinaryDoorSys", "DOOR.SYS", "DOOR.SYS", Binary(1024), 30},
        RefusedCase{"DoorSysWithNuls", "DOOR.SYS", "DOOR.SYS",
                    SampleDropFile("DOOR.SYS").substr(0, 200) + std::string(300, '\0'), 30},
        // CP437 glyphs, but no line end in the first 4096 bytes: no line structure.
        RefusedCase{"DoorSysWithoutLineEnds", "DOOR.SYS", "DOOR.SYS", std::string(5000, '\xb0'),
                    30},
        RefusedCase{"EmptySfdoorsDat", "SFDOORS.DAT", "SFDOORS.DAT", "", 120},
        RefusedCase{"EmptyTribbsSys", "TRIBBS.SYS", "TRIBBS.SYS", "", 73},
        RefusedCase{"BinaryDoor32Sys", "DOOR32.SYS", "DOOR32.SYS", Binary(300), 32},
        RefusedCase{"CallinfoBbsWithNuls", "CALLINFO.BBS", "CALLINFO.BBS",
                    SampleDropFile("CALLINFO.BBS") + std::string(100, '\0'), 20},
        RefusedCase{"DorinfoDefWithNuls", "DORINFO1.DEF", "DORINFO1.DEF",
                    SampleDropFile("DORINFO1.DEF") + std::string(100, '\0'), 40},
        RefusedCase{"GtuserBbsWithNuls", "GTUSER.BBS", "GTUSER.BBS",
                    SampleDropFile("GTUSER.BBS") + std::string(60, '\0'), 45},
        RefusedCase{"BinaryUserinfoDat", "USERINFO.DAT", "USERINFO.DAT", Binary(200), 75}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return param.param.name; });

// Forms real boards write are played and written back in their form.
struct FormCase {
  const char* name;
  std::string door_sys;
  // Lines expected after the write-back: a short form keeps its 33 lines and is not filled up to
  // 52.
  size_t lines_back;
  friend void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }
};

// Puts `end` between lines but not after the last one; `tail` alone decides how the file closes.
// With 33 lines, 32 line ends are joined in, and the tail adds the last CR LF and the Ctrl-Z.
// `lines` must not exceed the sample's line count, as the index is unchecked.
std::string DoorSysForm(size_t lines, const std::string& end, const std::string& tail) {
  std::vector<std::string> sample = CrLfLines(SampleDropFile("DOOR.SYS"));
  std::string text;
  for (size_t i = 0; i < lines; ++i) text += sample[i] + (i + 1 < lines ? end : "");
  return text + tail;
}

class DoorSysFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(DoorSysFormTest, IsPlayedAndWrittenBack) {
  GameDir dir;
  dir.Write("DOOR.SYS", GetParam().door_sys);
  PtyCaller caller(dir.Door());
  QuitAtTheFirstQuestion(caller);
  EXPECT_FALSE(dir.Read("QLWORK.ERR").has_value());
  EXPECT_EQ(dir.Lines("DOOR.SYS").size(), GetParam().lines_back);
  EXPECT_EQ(dir.Lines("PLAYER.DAT").at(0), "\"Nora Glassby\"");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DoorSysFormTest,
    ::testing::Values(FormCase{"LfLinesWithoutFinalLineEnd", DoorSysForm(52, "\n", ""), 52},
                      FormCase{"ThirtyThreeLinesEndedByCtrlZ", DoorSysForm(33, "\r\n", "\r\n\x1a"),
                               33}),
    [](const ::testing::TestParamInfo<FormCase>& param) { return param.param.name; });

// --- USERS.SYS and the PCBoard user file keep what the call did not change --------------------

using namespace dropfile::fixtures;

TEST(UsersSysCallTest, HiddenAliasAndBlankPaddedUserRecordStayAsTheBoardWroteThem) {
  GameDir dir;
  dir.Write("MARBLEQ.CFG", ConfigFor("USERS.SYS"));
  dir.Write("PCBOARD.SYS", Record(dropfile::kPcboardSysSize, PcboardSysFields()));
  dir.Write("PCBOARD.DAT", PcboardDatText("USERS"));
  // The board has another data phone on file than USERS.SYS gives: the door copies it over.
  std::vector<Field> callers = With(UserRecordFields(), {Text(61, 13, "555-000-0000")});
  std::string users;
  // The caller is the third of five records; the others hold little more than a name, so the door
  // has to pick the right one.
  for (int n = 1; n <= 5; ++n) {
    users += n == 3 ? Record(dropfile::kPcboardUserRecordSize, callers, 3)
                    : Record(dropfile::kPcboardUserRecordSize,
                             {Text(0, 25, "USER " + std::to_string(n))}, 10 + n);
  }
  dir.Write("USERS", users);
  std::string users_sys = Record(dropfile::kUsersSysLongSize,
                                 With(UsersSysFields(1500), AliasFields('0', "SECRET AGENT")), 5);
  dir.Write("USERS.SYS", users_sys);
  CallerOptions options = dir.Door();
  options.port = 2;  // PCBOARD.SYS names COM2
  PtyCaller caller(options);
  QuitAtTheFirstQuestion(caller);

  EXPECT_FALSE(dir.Read("QLWORK.ERR").has_value()) << dir.Read("QLWORK.ERR").value_or("");
  std::string users_sys_after = dir.Read("USERS.SYS").value();
  ASSERT_EQ(users_sys_after.size(), users_sys.size());
  EXPECT_EQ(users_sys_after[39], 1) << "written back";
  EXPECT_EQ(users_sys_after.substr(258), users_sys.substr(258)) << "the alias as the board had it";
  // Records are 400 bytes long, so the third starts at 2 * 400 = 800.
  std::string record = dir.Read("USERS").value().substr(800, 400);
  // The number has 12 characters in a field of 13, hence the one blank at the end.
  EXPECT_EQ(record.substr(61, 13), "555-123-4567 ") << "copied from USERS.SYS, blank padded";
  EXPECT_EQ(record.substr(74, 13), "555-765-4321 ") << "the same in both files: unchanged";
  // The field just before the phones: 12 characters and 12 blanks. It would show a copy that
  // starts too early or pads with NULs.
  EXPECT_EQ(record.substr(25, 24), "HOMETOWN, ST" + std::string(12, ' '));
}

// --- DOOR32.SYS of a board with more than 32767 users ----------------------------------------

TEST(Door32SysCallTest, UserRecordNumberAbove32767IsPlayed) {
  GameDir dir;
  dir.Write("MARBLEQ.CFG", ConfigFor("DOOR32.SYS"));
  // The fifth line is the user record number: 40000 does not fit a signed 16-bit integer, whose
  // largest value is 32767.
  std::string door32_sys =
      "2\r\n-1\r\n38400\r\nPebbleBoard 2.1\r\n40000\r\nNora Glassby\r\nGlassy\r\n50\r\n60\r\n1\r\n"
      "1\r\n";
  dir.Write("DOOR32.SYS", door32_sys);
  CallerOptions options = dir.Door();
  options.line = CallerLine::kPtyStdio;  // no handle: the caller is on standard I/O
  options.name_line = false;
  PtyCaller caller(options);
  QuitAtTheFirstQuestion(caller);
  EXPECT_FALSE(dir.Read("QLWORK.ERR").has_value()) << dir.Read("QLWORK.ERR").value_or("");
  EXPECT_EQ(dir.Lines("PLAYER.DAT").at(0), "\"Nora Glassby\"");
  EXPECT_EQ(dir.Read("DOOR32.SYS"), door32_sys) << "not written back";
}

}  // namespace
}  // namespace mq::testing
