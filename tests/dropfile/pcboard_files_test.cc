// ReadPcboardSys and WritePcboardSys on real files: PCBOARD.SYS, PCBOARD.DAT and the user file.
#include <gtest/gtest.h>

#include "dropfile/pcboard_board.h"
#include "dropfile/pcboard_sys.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using namespace fixtures;

// gtest builds a new fixture, and with it a new PcboardBoard in its own temporary directory, for
// each test, so a test may damage the files freely. The tests give DOS paths to the door's code
// and check the result through the real paths on disk.
class PcboardFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { board_.call.DropFilePath = "C:\\PCB\\PCBOARD.SYS"; }

  // The exit of a call in which nothing changed: the time left as it was at entry.
  void ReadAndWriteUnchanged() {
    EXPECT_EQ(ReadPcboardSys(board_.ctx).status, DropFileStatus::kRead);
    // The read puts the minutes at offset 109 into TimeLeftAtEntry, and the write takes that field
    // from TimeLeft. Without this copy the exit would write another number there and the bytes
    // would differ.
    board_.call.TimeLeft = board_.call.TimeLeftAtEntry;
    WritePcboardSys(board_.ctx);
  }

  // The errors these tests expect from reading and from writing carry the same location, 50, so a
  // test names just the error number.
  void ExpectFailureLeavingFiles(const std::function<void()>& fn, int error_number) {
    board_.ExpectFailureLeavingFiles(fn, error_number, 50);
  }

  // Reads the disk again at each call, so a test that needs the bytes from before the exit must
  // keep a copy first.
  std::string Sys() { return *testing::ReadFile(board_.PcboardSysFile()); }
  std::string Users() { return *testing::ReadFile(board_.UsersFile()); }

  PcboardBoard board_;
};

TEST_F(PcboardFilesTest, ReadsTheCallFromTheThreeFiles) {
  EXPECT_EQ(ReadPcboardSys(board_.ctx).status, DropFileStatus::kRead);
  const CallRecord& call = board_.call;
  EXPECT_EQ(call.DropFileKind, kPcboardSys);
  EXPECT_EQ(call.UserName, "JOHN SMITH");
  EXPECT_EQ(call.BaudText, "14400");
  EXPECT_EQ(call.PcbDatPath, "C:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(call.UsersFilePath, "C:\\PCB\\MAIN\\USERS");
  EXPECT_EQ(call.City, "HOMETOWN, ST");
  // The user record holds the date as 931224, year first; the call holds it month first with
  // dashes.
  EXPECT_EQ(call.LastCallDate, "12-24-93");
  EXPECT_EQ(call.SecurityLevel, 20);
  EXPECT_EQ(call.UserRecordImage.size(), 400u);
}

// The snapshot covers the whole tree, so a stray new file would fail this as surely as a changed
// byte.
TEST_F(PcboardFilesTest, AnUnchangedCallLeavesEveryFileAsItWas) {
  auto before = board_.Snapshot();
  ReadAndWriteUnchanged();
  EXPECT_EQ(board_.Snapshot(), before);
}

// The changes are split between two files: time left, minutes used and the printer flag go to
// PCBOARD.SYS, the security level to byte 107 of the user record. 255 is the largest level that
// byte can hold.
TEST_F(PcboardFilesTest, TheExitWritesTheCallersRecordAndPcboardSys) {
  std::string users_before = Users();
  EXPECT_EQ(ReadPcboardSys(board_.ctx).status, DropFileStatus::kRead);
  CallRecord& call = board_.call;
  call.TimeLeft = 30;
  call.MinutesUsed = 27;
  call.SecurityLevel = 255;
  call.PrinterOn = -1;
  WritePcboardSys(board_.ctx);
  EXPECT_EQ(Sys(), Record(kPcboardSysSize, With(PcboardSysFields(), {Int16(109, 30), Int16(54, 27),
                                                                     Text(2, 2, "-1")})));
  // Record 3 starts at (3 - 1) * 400 = 800. The other four records are compared with their old
  // bytes, so a write at a wrong position shows.
  std::string expected = users_before;
  expected.replace(800, 400,
                   PcboardBoard::UserRecord(3, With(UserRecordFields(), {Byte(107, 255)})));
  EXPECT_EQ(Users(), expected);
}

// Today's boards write 16 bytes past the record: they go back as read.
TEST_F(PcboardFilesTest, BytesPastTheRecordGoBackAsRead) {
  // The length is given because the text contains NULs, which would end it early: 9 + 2 + 2 + 3 =
  // 16 bytes. The literal is split because \0 followed by 00 would be read as one octal escape.
  const std::string tail(
      "101/02/27\0\0"
      "00\0\0\0",
      16);
  board_.PutPcboardSys(Record(kPcboardSysSize, PcboardSysFields()) + tail);
  EXPECT_EQ(ReadPcboardSys(board_.ctx).status, DropFileStatus::kRead);
  board_.call.TimeLeft = 30;
  WritePcboardSys(board_.ctx);
  EXPECT_EQ(Sys(), Record(kPcboardSysSize, With(PcboardSysFields(), {Int16(109, 30)})) + tail);
}

TEST_F(PcboardFilesTest, Line78OfPcboardDatMakesTheSysopFlagX) {
  board_.PutPcboardDat(PcboardDatText("C:\\PCB\\MAIN\\USERS", "-1"));
  ReadAndWriteUnchanged();
  EXPECT_EQ(board_.call.SysopNextFlag, "X");
  EXPECT_EQ(Sys()[8], 'X');
}

TEST_F(PcboardFilesTest, PcbdatNamesPcboardDat) {
  board_.PutPcboardDat("not the one\r\n");
  testing::WriteFile(board_.Path("main.dat"), PcboardDatText("c:/pcb/main/USERS"));
  ScopedEnv pcbdat("PCBDAT", "C:\\MAIN.DAT");
  EXPECT_EQ(ReadPcboardSys(board_.ctx).status, DropFileStatus::kRead);
  EXPECT_EQ(board_.call.PcbDatPath, "C:\\MAIN.DAT");
  EXPECT_EQ(board_.call.City, "HOMETOWN, ST");
}

// Today's boards write PCBOARD.SYS without PCBOARD.DAT or a user file: the call comes from
// PCBOARD.SYS alone, the user record's fields stay empty, and the exit writes PCBOARD.SYS only.
TEST_F(PcboardFilesTest, WithoutPcboardDatTheCallComesFromPcboardSysAlone) {
  std::remove(board_.Path("pcb/pcboard.dat").c_str());
  std::remove(board_.UsersFile().c_str());
  auto before = board_.Snapshot();
  EXPECT_EQ(ReadPcboardSys(board_.ctx).status, DropFileStatus::kRead);
  CallRecord& call = board_.call;
  EXPECT_EQ(call.UserName, "JOHN SMITH");
  EXPECT_EQ(call.TimeLeftAtEntry, 45);
  EXPECT_EQ(call.PcbDatPath, "");
  EXPECT_EQ(call.UsersFilePath, "");
  EXPECT_EQ(call.City, "");
  EXPECT_EQ(call.LastCallDate, "");
  EXPECT_EQ(call.SecurityLevel, 0);
  EXPECT_TRUE(call.UserRecordImage.empty());
  call.TimeLeft = 30;
  call.SecurityLevel = 300;  // no user record to hold it
  WritePcboardSys(board_.ctx);
  auto after = board_.Snapshot();
  // An assertion, not an expectation, because the loop below indexes both lists by the same i.
  // Snapshots are sorted by path, so equal positions mean the same file.
  ASSERT_EQ(after.size(), before.size()) << "no file is made";
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i].first == board_.PcboardSysFile()) continue;
    EXPECT_EQ(after[i], before[i]);
  }
  EXPECT_EQ(Sys(), Record(kPcboardSysSize, With(PcboardSysFields(), {Int16(109, 30)})));
}

// A PCBOARD.DAT missing from its usual place is accepted, but one named by PCBDAT is required, and
// its absence is an error.
TEST_F(PcboardFilesTest, APcboardDatThatPcbdatNamesMustBeThere) {
  ScopedEnv pcbdat("PCBDAT", "C:\\NONE.DAT");
  ExpectFailureLeavingFiles([&] { (void)ReadPcboardSys(board_.ctx); }, machine::err::kFileNotFound);
}

// What the sysop sees and how the door ends then: tests/door/drop_file_end_test.cc.
TEST_F(PcboardFilesTest, BlankConnectSpeedIsNoCallerAndReadsNothingMore) {
  // Text pads the empty value to five spaces. With the user file gone as well, an attempt to go on
  // and open it would end in an error instead of kNoCaller.
  board_.PutPcboardSys(Record(kPcboardSysSize, With(PcboardSysFields(), {Text(18, 5, "")})));
  std::remove(board_.UsersFile().c_str());
  auto before = board_.Snapshot();
  EXPECT_EQ(ReadPcboardSys(board_.ctx).status, DropFileStatus::kNoCaller);
  EXPECT_EQ(board_.Snapshot(), before);
  EXPECT_EQ(board_.clock.slept_ms(), 0);
}

// A missing drop file is reported through the returned outcome, not thrown, and the path comes
// back in the DOS form the call gave.
TEST_F(PcboardFilesTest, AMissingPcboardSysIsMissingAt50) {
  std::remove(board_.PcboardSysFile().c_str());
  auto before = board_.Snapshot();
  DropFileOutcome outcome = ReadPcboardSys(board_.ctx);
  EXPECT_EQ(outcome.status, DropFileStatus::kMissing);
  EXPECT_EQ(outcome.location, 50);
  EXPECT_EQ(outcome.path, "C:\\PCB\\PCBOARD.SYS");
  EXPECT_EQ(board_.Snapshot(), before);
}

TEST_F(PcboardFilesTest, BrokenInputEndsWithAnErrorAndWritesNothing) {
  struct Case {
    std::string what;
    std::function<void(PcboardBoard&)> breakage;
    int error_number;
  } cases[] = {
      {"short PCBOARD.SYS",
       [](PcboardBoard& b) {
         // Cutting the tail leaves the earlier fields intact, so the error comes from the length
         // and not from a bad value.
         b.PutPcboardSys(Record(kPcboardSysSize, PcboardSysFields()).substr(0, 127));
       },
       machine::err::kInputPastEnd},
      {"empty PCBOARD.SYS", [](PcboardBoard& b) { b.PutPcboardSys(""); },
       machine::err::kInputPastEnd},
      {"PCBOARD.DAT of 118 lines",
       [](PcboardBoard& b) { b.PutPcboardDat(PcboardDatText("C:\\PCB\\MAIN\\USERS", "0", 118)); },
       machine::err::kInputPastEnd},
      {"empty user file", [](PcboardBoard& b) { b.PutUsers(""); }, machine::err::kBadRecordNumber},
      {"no user file", [](PcboardBoard& b) { std::remove(b.UsersFile().c_str()); },
       machine::err::kFileNotFound},
      {"user file is a directory",
       [](PcboardBoard& b) {
         // mkdir fails while a file has that name, so the file goes first.
         std::remove(b.UsersFile().c_str());
         mkdir(b.UsersFile().c_str(), 0755);
       },
       machine::err::kPathFileAccessError},
      {"record 0",
       [](PcboardBoard& b) {
         // Records count from 1, so 0 lies before the first one; the case below asks for number 6
         // of five.
         b.PutPcboardSys(Record(kPcboardSysSize, With(PcboardSysFields(), {Int16(23, 0)})));
       },
       machine::err::kBadRecordNumber},
      {"record beyond the end",
       [](PcboardBoard& b) {
         b.PutPcboardSys(Record(kPcboardSysSize, With(PcboardSysFields(), {Int16(23, 6)})));
       },
       machine::err::kBadRecordNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A board for each case keeps the breakages apart. It points QLWORK_DRIVE_C at its own
    // directory and unsets the variable when the pass ends, so board_ cannot be reached through
    // drive C: in or after this loop.
    PcboardBoard board;
    board.call.DropFilePath = "C:\\PCB\\PCBOARD.SYS";
    c.breakage(board);
    // Taken after the breakage, so that only what the read does can make a difference.
    auto before = board.Snapshot();
    try {
      (void)ReadPcboardSys(board.ctx);
      ADD_FAILURE();
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), c.error_number) << failure.what();
      EXPECT_EQ(failure.location(), 50);
    }
    EXPECT_EQ(board.Snapshot(), before);
  }
}

// Security level and page length are one byte each in the user record, so 0 to 255 fits. Each case
// breaks one of them and leaves the other at the fixture's value, 20 or 23.
TEST_F(PcboardFilesTest, AOneByteFieldThatDoesNotFitStopsTheExitBeforeAnyWrite) {
  struct Case {
    int32_t security;
    int16_t page_length;
  } cases[] = {{256, 23}, {20, 256}, {-1, 23}};
  for (const Case& c : cases) {
    // The read starts each case from the files again, which works because the failed exit before
    // it changed none of them.
    EXPECT_EQ(ReadPcboardSys(board_.ctx).status, DropFileStatus::kRead);
    // Differs from the 45 in the file, so a PCBOARD.SYS written before the range check would show
    // in the snapshot.
    board_.call.TimeLeft = 1;
    board_.call.SecurityLevel = c.security;
    board_.call.PageLength = c.page_length;
    ExpectFailureLeavingFiles([&] { WritePcboardSys(board_.ctx); }, machine::err::kOverflow);
  }
}

TEST_F(PcboardFilesTest, AUserFileThatShrankIsNotExtended) {
  EXPECT_EQ(ReadPcboardSys(board_.ctx).status, DropFileStatus::kRead);
  // 800 bytes are two whole records, so record 3 would begin exactly at the end of the file, where
  // a plain write would succeed and lengthen it.
  board_.PutUsers(Users().substr(0, 800));
  ExpectFailureLeavingFiles([&] { WritePcboardSys(board_.ctx); }, machine::err::kBadRecordNumber);
}

}  // namespace
}  // namespace mq::dropfile
