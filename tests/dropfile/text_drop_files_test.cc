// The file side of the text drop files: each reader on a real file, each writer replacing it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dropfile/callinfo_bbs.h"
#include "dropfile/door32_sys.h"
#include "dropfile/door_sys.h"
#include "dropfile/dorinfo_def.h"
#include "dropfile/gtuser_bbs.h"
#include "dropfile/sfdoors_dat.h"
#include "dropfile/tribbs_sys.h"
#include "dropfile/userinfo_dat.h"
#include "fakes/fake_clock.h"
#include "machine/dos_files.h"
#include "machine/failure.h"
#include "support/scratch_dir.h"

namespace mq::dropfile {
namespace {

using mq::testing::ReadFile;
using mq::testing::ScratchDir;
using mq::testing::WriteFile;

// One test case's scratch directory, record and clock. The context works on this same record, so
// tests set fields in `call` and see there what a reader stored. Members are initialised in the
// order declared, so `call` and `clock` must stay above `ctx`. Loops build a new Harness for each
// case, so that no field carries over from the last one.
struct Harness {
  ScratchDir dir;
  CallRecord call;
  fakes::FakeClock clock{{2026, 12, 21, 10, 10, 0, 0}};
  DropContext ctx{call, clock, {}};

  // Writes the file under `name` and points the record at it, spelled as the door would.
  void Place(const std::string& name, const std::string& bytes, const std::string& spelled) {
    WriteFile(dir / name, bytes);
    // The path may differ in case from the name on disk; finding the file is then left to the
    // reader.
    call.DropFilePath = dir / spelled;
  }
};

// A format that is both read and written here; `kind` is the value its reader must leave in
// DropFileKind.
struct FormatCase {
  std::string name;
  std::string bytes;  // a file that is written back unchanged when nothing changed
  int16_t kind, code;
  std::function<DropFileOutcome(DropContext&)> read;
  std::function<void(DropContext&)> write;
};

std::string EmptyLines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "\r\n";
  return out;
}

std::vector<FormatCase> Formats() {
  return {
      {"DOOR.SYS", "COM1:\r\n2400\r\n8\r\n1\r\n", kDoorSys, 30, ReadDoorSys, WriteDoorSys},
      {"DORINFO1.DEF", "BBS\r\nA\r\nB\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\n",
       kDorinfoDef, 40, ReadDorinfoDef, WriteDorinfoDef},
      {"CALLINFO.BBS", "JOHN SMITH\r\n3\r\n" + EmptyLines(26) + "COM1\r\n", kCallinfoBbs, 20,
       ReadCallinfoBbs, WriteCallinfoBbs},
      {"SFDOORS.DAT", "1\r\nJOHN SMITH\r\n", kSfdoorsDat, 120, ReadSfdoorsDat, WriteSfdoorsDat},
      {"TRIBBS.SYS", "1\r\nJOHN SMITH\r\n", kTribbsSys, 73, ReadTribbsSys, WriteTribbsSys},
  };
}

TEST(TextDropFilesTest, ReadersFindTheFileInAnyCaseAndWritersReplaceIt) {
  for (const FormatCase& f : Formats()) {
    SCOPED_TRACE(f.name);
    Harness h;
    std::string lower = f.name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    h.Place(lower, f.bytes, f.name);
    // A mode set by hand lets the check below tell whether the writer kept the file's permissions;
    // a newly created file would get its mode from the creating call and the umask.
    chmod((h.dir / lower).c_str(), 0640);
    EXPECT_EQ(f.read(h.ctx).status, DropFileStatus::kRead);
    EXPECT_EQ(h.call.DropFileKind, f.kind);
    // The writers put out TimeLeft, which the door would have counted down by now; here no time
    // has passed.
    h.call.TimeLeft = h.call.TimeLeftAtEntry;
    f.write(h.ctx);
    std::optional<std::string> written = ReadFile(h.dir / lower);
    ASSERT_TRUE(written.has_value());
    EXPECT_NE(written->find("\r\n"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat((h.dir / lower).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Exact names matter here, so the scratch directory has to be on a case-sensitive file system:
    // elsewhere the upper-case name would find the lower-case file.
    EXPECT_FALSE(ReadFile(h.dir / f.name).has_value());  // no second file beside it
  }
}

// The board reads the minutes left from its own name of the file.
TEST(TextDropFilesTest, WritersKeepTheFileTheBoardHasLinked) {
  for (const FormatCase& f : Formats()) {
    SCOPED_TRACE(f.name);
    Harness h;
    h.Place(f.name, f.bytes, f.name);
    // A hard link gives the same file a second name. A writer that made a new file and renamed it
    // over the old one would leave BOARD.TXT with the old bytes, so the contents have to be
    // replaced in place.
    ASSERT_EQ(link((h.dir / f.name).c_str(), (h.dir / "BOARD.TXT").c_str()), 0);
    EXPECT_EQ(f.read(h.ctx).status, DropFileStatus::kRead);
    // None of the samples holds 7 minutes, so a real write must change the bytes. Without that, a
    // writer that did nothing would pass the comparison of the two names.
    h.call.TimeLeft = 7;
    f.write(h.ctx);
    std::optional<std::string> written = ReadFile(h.dir / f.name);
    ASSERT_TRUE(written.has_value());
    EXPECT_NE(*written, f.bytes);
    EXPECT_EQ(ReadFile(h.dir / "BOARD.TXT"), written);
  }
}

// What a reader must report: `kind` goes to DropFileKind, and `code` is the location in a failure
// or in a missing-file outcome.
struct ReaderCase {
  std::string name;
  int16_t kind, code;
  std::function<DropFileOutcome(DropContext&)> read;
};

std::vector<ReaderCase> EveryTextReader() {
  return {
      {"DOOR.SYS", kDoorSys, 30, ReadDoorSys},
      {"DORINFO1.DEF", kDorinfoDef, 40, ReadDorinfoDef},
      {"CALLINFO.BBS", kCallinfoBbs, 20, ReadCallinfoBbs},
      {"SFDOORS.DAT", kSfdoorsDat, 120, ReadSfdoorsDat},
      {"TRIBBS.SYS", kTribbsSys, 73, ReadTribbsSys},
      {"GTUSER.BBS", kGtuserBbs, 45, ReadGtuserBbs},
      {"USERINFO.DAT", kUserinfoDat, 75, ReadUserinfoDat},
      {"DOOR32.SYS", kDoor32Sys, 32, ReadDoor32Sys},
  };
}

TEST(TextDropFilesTest, EmptyOrBinaryFileIsError5AtTheReadersCode) {
  // `detail` is the message up to the path, which the test appends. The offset counts from 0:
  // "COM1:" and "2400" with their line ends take 7 + 6 bytes, so the first NUL is at 13. A lone
  // Ctrl-Z counts as empty.
  struct Content {
    std::string bytes, detail;
  } contents[] = {
      {"", "drop file is empty: "},
      {"\x1a", "drop file is empty: "},
      {std::string("COM1:\r\n2400\r\n\0\0\x01\x02", 17),
       "drop file is not text (byte 0 at offset 13): "},
      {std::string(200, '\0'), "drop file is not text (byte 0 at offset 0): "},
  };
  for (const ReaderCase& r : EveryTextReader()) {
    for (const Content& content : contents) {
      SCOPED_TRACE(r.name + " " + ::testing::PrintToString(content.bytes));
      Harness h;
      h.Place(r.name, content.bytes, r.name);
      try {
        r.read(h.ctx);
        ADD_FAILURE() << "no failure";
      } catch (const machine::Failure& failure) {
        EXPECT_EQ(failure.error_number(), machine::err::kIllegalFunctionCall);
        EXPECT_EQ(failure.location(), r.code);
        EXPECT_EQ(failure.what(), content.detail + h.call.DropFilePath);
      }
      // The kind is set even though the read fails, so code handling the failure can still tell
      // which format was being read.
      EXPECT_EQ(h.call.DropFileKind, r.kind);
      EXPECT_TRUE(h.call.UserName.empty()) << "nothing was parsed";
      // A refused file must stay on disk byte for byte.
      EXPECT_EQ(ReadFile(h.dir / r.name), content.bytes);
    }
  }
}

// The DOOR.SYS forms of real boards: 52, 33, 32 and 31 lines, LF lines, no final line end, a
// final Ctrl-Z, CP437 letters.
TEST(TextDropFilesTest, DoorSysInEveryFormBoardsWriteIsRead) {
  std::optional<std::string> sample =
      ReadFile(std::string(MQ_SOURCE_DIR) + "/sample/dropfiles/DOOR.SYS");
  ASSERT_TRUE(sample.has_value());
  std::vector<std::string> lines = machine::SplitTextLines(*sample);
  // Must stop the test here: `first` indexes up to 52 lines without a check of its own.
  ASSERT_EQ(lines.size(), 52u);
  auto first = [&](size_t count, const std::string& end) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += lines[i] + end;
    return text;
  };
  struct Case {
    std::string what, bytes;
    size_t lines_back;
  } cases[] = {
      {"52 lines", first(52, "\r\n"), 52},
      {"33 lines", first(33, "\r\n"), 33},
      {"32 lines", first(32, "\r\n"), 32},
      {"31 lines", first(31, "\r\n"), 32},
      {"LF lines", first(52, "\n"), 52},
      {"no final line end", first(52, "\r\n").substr(0, first(52, "\r\n").size() - 2), 52},
      {"final Ctrl-Z", first(52, "\r\n") + "\x1a", 52},
      {"CP437 name", "COM1:\r\n2400\r\n8\r\n1\r\n2400\r\nY\r\nN\r\nN\r\nN\r\nJ\x94rg\r\n", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Place("DOOR.SYS", c.bytes, "DOOR.SYS");
    EXPECT_EQ(ReadDoorSys(h.ctx).status, DropFileStatus::kRead);
    EXPECT_FALSE(h.call.UserName.empty());
    h.call.TimeLeft = h.call.TimeLeftAtEntry;
    WriteDoorSys(h.ctx);
    std::optional<std::string> written = ReadFile(h.dir / "DOOR.SYS");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(machine::SplitTextLines(*written).size(), c.lines_back);
  }
}

// What the sysop sees and how the door ends then: tests/door/drop_file_end_test.cc.
TEST(TextDropFilesTest, MissingFileIsMissingAtTheReadersCode) {
  for (const ReaderCase& r : EveryTextReader()) {
    SCOPED_TRACE(r.name);
    Harness h;
    // The path is set without Place, so nothing exists on disk. A missing file is a returned
    // status, not an exception, unlike an empty or binary one.
    h.call.DropFilePath = h.dir / r.name;
    DropFileOutcome outcome = r.read(h.ctx);
    EXPECT_EQ(outcome.status, DropFileStatus::kMissing);
    EXPECT_EQ(outcome.location, r.code);
    EXPECT_EQ(outcome.path, h.call.DropFilePath);
    EXPECT_EQ(h.call.DropFileKind, r.kind);  // set before the check
    EXPECT_TRUE(h.call.UserName.empty()) << "nothing was parsed";
  }
}

TEST(TextDropFilesTest, BadContentFailsWithTheReadersCode) {
  Harness h;
  h.Place("DOOR.SYS", "COM1:\r\n2400\r\n8\r\n99999\r\n", "DOOR.SYS");
  try {
    (void)ReadDoorSys(h.ctx);
    FAIL() << "no failure";
  } catch (const machine::Failure& failure) {
    EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
    EXPECT_EQ(failure.location(), 30);
  }
}

TEST(TextDropFilesTest, UserinfoIsWrittenBackAndDoorSysLeftAlone) {
  Harness h;
  std::string door = "COM1:\r\n2400\r\n8\r\n1\r\n2400\r\nY\r\nN\r\nN\r\nN\r\nJOHN SMITH\r\n";
  WriteFile(h.dir / "DOOR.SYS", door);
  h.Place("USERINFO.DAT", "JOHN Q SMITH\r\n2400\r\n", "USERINFO.DAT");
  // Place left the path at USERINFO.DAT; it is kept here while DOOR.SYS is read first into the
  // same record, then put back. The second read replaces the kind and the user name, and the
  // writer follows the path set last.
  std::string userinfo_path = h.call.DropFilePath;
  h.call.DropFilePath = h.dir / "DOOR.SYS";
  EXPECT_EQ(ReadDoorSys(h.ctx).status, DropFileStatus::kRead);
  h.call.DropFilePath = userinfo_path;
  EXPECT_EQ(ReadUserinfoDat(h.ctx).status, DropFileStatus::kRead);
  EXPECT_EQ(h.call.DropFileKind, kUserinfoDat);
  EXPECT_EQ(h.call.UserName, "JOHN Q SMITH");
  h.call.TimeLeft = 25;
  WriteUserinfoDat(h.ctx);
  EXPECT_EQ(ReadFile(h.dir / "DOOR.SYS"), door);
  std::optional<std::string> userinfo = ReadFile(h.dir / "USERINFO.DAT");
  ASSERT_TRUE(userinfo.has_value());
  EXPECT_EQ(userinfo->substr(0, 39), "JOHN Q SMITH\r\n2400\r\n\r\n\r\nN\r\n\r\n\r\n25\r\n\r\n\r\n");
}

TEST(TextDropFilesTest, GtuserTakesTheConfigurationLines) {
  Harness h;
  // The 35 minutes expected below are the 45 less the ten between the file's 10:00 and the clock's
  // 10:10. With no configuration lines, port and node are both 1.
  h.Place("GTUSER.BBS", "A JOHN SMITH X 9600,2400 ANSI 12/24/93 60 45 10:00\r\n", "GTUSER.BBS");
  EXPECT_EQ(ReadGtuserBbs(h.ctx).status, DropFileStatus::kRead);
  EXPECT_EQ(h.call.ComPort, 1);
  EXPECT_EQ(h.call.NodeNumber, 1);
  EXPECT_EQ(h.call.TimeLeftAtEntry, 35);

  Harness with_lines;
  // The first remaining configuration line gives the port and the second the node. They must be in
  // the context before the reader runs.
  with_lines.ctx.config_rest = {"3", "7"};
  with_lines.Place("GTUSER.BBS", "A JOHN SMITH X 2400 ANSI 12/24/93 60 45 10:00", "GTUSER.BBS");
  EXPECT_EQ(ReadGtuserBbs(with_lines.ctx).status, DropFileStatus::kRead);
  EXPECT_EQ(with_lines.call.DropFileKind, kGtuserBbs);
  EXPECT_EQ(with_lines.call.ComPortText, "3");
  EXPECT_EQ(with_lines.call.ComPort, 3);
  EXPECT_EQ(with_lines.call.NodeNumber, 7);
}

TEST(TextDropFilesTest, Door32IsReadFromItsFile) {
  Harness h;
  h.Place("door32.sys", "2\n5\n38400\nBBS\n1\nJOHN SMITH\nJS\n20\n30\n1\n2\n", "DOOR32.SYS");
  EXPECT_EQ(ReadDoor32Sys(h.ctx).status, DropFileStatus::kRead);
  EXPECT_EQ(h.call.DropFileKind, kDoor32Sys);
  EXPECT_EQ(h.call.Door32Handle, 5);
  EXPECT_EQ(h.call.NodeNumber, 2);
}

}  // namespace
}  // namespace mq::dropfile
