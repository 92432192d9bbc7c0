// ReadUsersSys and WriteUsersSys on real files: USERS.SYS, the PCBOARD.SYS beside it, PCBOARD.DAT
// and the user file.
#include <gtest/gtest.h>

#include "dropfile/pcboard_board.h"
#include "dropfile/pcboard_sys.h"
#include "dropfile/users_sys.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using namespace fixtures;

// Builds a whole record: 258 bytes for version 1499, 285 for 1500. The changes go in after the
// alias, so a test can replace any field, the alias included.
std::string UsersSys(int version, const std::vector<Field>& changes = {}) {
  std::vector<Field> fields = UsersSysFields(version);
  if (version >= 1500) fields = With(fields, AliasFields(1, "QUIZMASTER"));
  return Record(UsersSysSizeFor(static_cast<int16_t>(version)), With(fields, changes), 5);
}

// Each test starts with a version 1500 USERS.SYS on board_. Tests that loop over versions or
// damaged files make a PcboardBoard of their own per turn, so that one case does not start from
// what another left behind.
class UsersSysFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board_.call.DropFilePath = "C:\\PCB\\USERS.SYS";
    board_.PutUsersSys(UsersSys(1500));
  }

  // The exit of a call in which nothing changed; the status line has recomputed the minutes.
  void ReadAndWriteUnchanged() {
    EXPECT_EQ(ReadUsersSys(board_.ctx).status, DropFileStatus::kRead);
    board_.call.TimeLeft = board_.call.TimeLeftAtEntry;
    board_.call.MinutesUsed = 12;
    WriteUsersSys(board_.ctx);
  }

  void ExpectFailureLeavingFiles(const std::function<void()>& fn, int error_number) {
    board_.ExpectFailureLeavingFiles(fn, error_number, kUsersSysLocation);
  }

  // The file must exist, as the result of ReadFile is dereferenced directly.
  std::string File(const std::string& path) { return *testing::ReadFile(path); }

  PcboardBoard board_;
};

TEST_F(UsersSysFilesTest, ReadsTheCallFromTheFourFiles) {
  EXPECT_EQ(ReadUsersSys(board_.ctx).status, DropFileStatus::kRead);
  const CallRecord& call = board_.call;
  EXPECT_EQ(call.DropFileKind, kUsersSys);
  EXPECT_EQ(call.BaudText, "14400");  // PCBOARD.SYS
  EXPECT_EQ(call.FirstName, "JOHN");  // PCBOARD.SYS
  EXPECT_EQ(call.LanguageExt, "");    // not taken in this case
  EXPECT_EQ(call.MinutesUsed, 0);     // not taken in this case
  EXPECT_EQ(call.PcbDatPath, "C:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(call.LastCallDate, "12-24-93");  // user file
  EXPECT_EQ(call.ExpirationDate, "941231");  // user file
  EXPECT_EQ(call.UserName, "JOHN SMITH");    // USERS.SYS
  EXPECT_EQ(call.Password, "SECRET");        // USERS.SYS
  EXPECT_EQ(call.ExpertMode, "Y");           // USERS.SYS
  EXPECT_EQ(call.AliasName, "QUIZMASTER");
  // 285 bytes are the long form: the 258 of the short form, one alias flag byte and 26 characters
  // of alias.
  EXPECT_EQ(call.UsersSysImage.size(), 285u);
}

TEST_F(UsersSysFilesTest, AnUnchangedCallRewritesOnlyWhatTheExitWrites) {
  // One version on each side of the limit, so both the 258-byte and the 285-byte record are
  // written back.
  for (int version : {1499, 1500}) {
    SCOPED_TRACE(version);
    PcboardBoard board;
    board.call.DropFilePath = "C:\\PCB\\USERS.SYS";
    // Bytes after the record belong to no field the door knows, and the exit must leave them in
    // place.
    board.PutUsersSys(UsersSys(version) + "tail");
    std::string sys = File(board.PcboardSysFile()), users = File(board.UsersFile());
    EXPECT_EQ(ReadUsersSys(board.ctx).status, DropFileStatus::kRead);
    board.call.TimeLeft = board.call.TimeLeftAtEntry;
    // The read leaves MinutesUsed at 0, and the exit writes it to PCBOARD.SYS. 12 is what the
    // fixture's file already holds, so the comparison of that file below finds no difference.
    board.call.MinutesUsed = 12;
    WriteUsersSys(board.ctx);

    EXPECT_EQ(File(board.PcboardSysFile()), sys);
    // Offset 39 is the updated flag; the six characters at offset 134 are the time of the exit,
    // 10:07 and a blank.
    std::vector<Field> exit_fields = {Byte(39, 1), Text(134, 6, "10:07")};
    EXPECT_EQ(File(board.UsersSysFile()), UsersSys(version, exit_fields) + "tail");
    // The user record takes the caller's details from USERS.SYS: the phones are the same there
    // (only padded with NULs) and stay as they were; the expert byte 1 becomes "Y".
    std::string record = PcboardBoard::UserRecord(3, With(UserRecordFields(), {Text(98, 1, "Y")}));
    // Records are 400 bytes and count from 1, so record 3 starts at (3 - 1) * 400 = 800. Comparing
    // the whole file also proves that the neighbouring records are untouched.
    EXPECT_EQ(File(board.UsersFile()), users.replace(800, 400, record));
  }
}

TEST_F(UsersSysFilesTest, MinutesOnLineTakeTheSysopsAdjustment) {
  EXPECT_EQ(ReadUsersSys(board_.ctx).status, DropFileStatus::kRead);
  board_.call.TimeAdjust = -5;
  WriteUsersSys(board_.ctx);
  std::vector<uint8_t> written = Bytes(File(board_.UsersSysFile()));
  // The 100 minutes in the record plus the adjustment of -5 give 95.
  EXPECT_EQ(GetInt16(written, 220), 95);
  // The expiry 941231 is day 34698, which is above 32767 and so reads back negative as an int16
  // (-30838). The cast restores the day number.
  EXPECT_EQ(static_cast<uint16_t>(GetInt16(written, 222)), 34698);
}

TEST_F(UsersSysFilesTest, AnExpiryOfZerosIsDayZero) {
  std::string users = File(board_.UsersFile());
  // 800 is the start of the caller's record and 185 the offset of the expiry date in it.
  board_.PutUsers(users.replace(800 + 185, 6, "000000"));
  EXPECT_EQ(ReadUsersSys(board_.ctx).status, DropFileStatus::kRead);
  WriteUsersSys(board_.ctx);
  EXPECT_EQ(GetInt16(Bytes(File(board_.UsersSysFile())), 222), 0);
}

// Synchronet writes USERS.SYS and PCBOARD.SYS without PCBOARD.DAT or a user file: the dates
// the user record gives stay empty, the exit writes the two files it read, and the expiry day
// number, which no user record gave, stays as read.
TEST_F(UsersSysFilesTest, WithoutPcboardDatTheCallComesFromUsersSysAndPcboardSys) {
  // Both files have to go: PCBOARD.DAT is what leads to the user file, and the test wants neither
  // of them there to be read or written.
  std::remove(board_.Path("pcb/pcboard.dat").c_str());
  std::remove(board_.UsersFile().c_str());
  EXPECT_EQ(ReadUsersSys(board_.ctx).status, DropFileStatus::kRead);
  CallRecord& call = board_.call;
  EXPECT_EQ(call.UserName, "JOHN SMITH");
  EXPECT_EQ(call.PcbDatPath, "");
  EXPECT_EQ(call.LastCallDate, "");
  EXPECT_EQ(call.ExpirationDate, "");
  EXPECT_TRUE(call.UserRecordImage.empty());
  call.TimeLeft = 30;
  call.MinutesUsed = 12;
  auto before = board_.Snapshot();
  WriteUsersSys(board_.ctx);
  EXPECT_EQ(board_.Snapshot().size(), before.size()) << "no file is made";
  // Only the minutes left at offset 109 differ. The minutes used are written too, but 12 is the
  // value already there.
  EXPECT_EQ(File(board_.PcboardSysFile()),
            Record(kPcboardSysSize, With(PcboardSysFields(), {Int16(109, 30)})));
  EXPECT_EQ(File(board_.UsersSysFile()), UsersSys(1500, {Byte(39, 1), Text(134, 6, "10:07")}));
}

// What the sysop sees and how the door ends then: tests/door/drop_file_end_test.cc.
TEST_F(UsersSysFilesTest, AShortPcboardSysBesideItReadsNothingMore) {
  // -1 stands for no file at all, 0 for an empty one, and 127 is one byte less than the record of
  // 128.
  for (int length : {-1, 0, 127}) {
    SCOPED_TRACE(length);
    PcboardBoard board;
    board.call.DropFilePath = "C:\\PCB\\USERS.SYS";
    board.PutUsersSys(UsersSys(1500));
    std::remove(board.PcboardSysFile().c_str());
    if (length >= 0)
      board.PutPcboardSys(Record(kPcboardSysSize, PcboardSysFields()).substr(0, length));
    auto before = board.Snapshot();
    // A missing or short PCBOARD.SYS comes back as an outcome with its status, error number and
    // location. A missing or short USERS.SYS is thrown as a Failure instead, as the broken input
    // test below expects.
    DropFileOutcome outcome = ReadUsersSys(board.ctx);
    EXPECT_EQ(outcome.status, DropFileStatus::kShortPcboardSys);
    EXPECT_EQ(outcome.error_number,
              length < 0 ? machine::err::kFileNotFound : machine::err::kInputPastEnd);
    EXPECT_EQ(outcome.location, kUsersSysLocation);
    EXPECT_EQ(board.Snapshot(), before);
    EXPECT_EQ(board.call.UserName, "") << "USERS.SYS is not read";
  }
}

TEST_F(UsersSysFilesTest, BlankConnectSpeedIsNoCaller) {
  // The connect speed is the five characters at offset 18. Blank, it ends the read before
  // USERS.SYS is opened, and the result is a status, not an error.
  board_.PutPcboardSys(Record(kPcboardSysSize, With(PcboardSysFields(), {Text(18, 5, "")})));
  auto before = board_.Snapshot();
  EXPECT_EQ(ReadUsersSys(board_.ctx).status, DropFileStatus::kNoCaller);
  EXPECT_EQ(board_.Snapshot(), before);
  EXPECT_EQ(board_.call.UserName, "") << "USERS.SYS is not read";
}

TEST_F(UsersSysFilesTest, BrokenInputEndsWithAnErrorAt55AndWritesNothing) {
  // Each breakage runs on a board whose files are otherwise good, so the error can come from that
  // one change alone. 257 and 284 bytes are each one short of the record their version needs.
  struct Case {
    std::string what;
    std::function<void(PcboardBoard&)> breakage;
    int error_number;
  } cases[] = {
      {"no USERS.SYS", [](PcboardBoard& b) { std::remove(b.UsersSysFile().c_str()); },
       machine::err::kFileNotFound},
      {"empty USERS.SYS", [](PcboardBoard& b) { b.PutUsersSys(""); }, machine::err::kInputPastEnd},
      {"USERS.SYS of 257 bytes",
       [](PcboardBoard& b) { b.PutUsersSys(UsersSys(1499).substr(0, 257)); },
       machine::err::kInputPastEnd},
      {"version 1500 in 284 bytes",
       [](PcboardBoard& b) { b.PutUsersSys(UsersSys(1500).substr(0, 284)); },
       machine::err::kInputPastEnd},
      {"PCBOARD.DAT of 118 lines",
       [](PcboardBoard& b) { b.PutPcboardDat(PcboardDatText("C:\\PCB\\MAIN\\USERS", "0", 118)); },
       machine::err::kInputPastEnd},
      {"record beyond the end",
       [](PcboardBoard& b) {
         // Offset 23 holds the number of the caller's user record. Record 9 would start at byte 8
         // * 400 = 3200, past the end of the fixture's user file.
         b.PutPcboardSys(Record(kPcboardSysSize, With(PcboardSysFields(), {Int16(23, 9)})));
       },
       machine::err::kBadRecordNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PcboardBoard board;
    board.call.DropFilePath = "C:\\PCB\\USERS.SYS";
    board.PutUsersSys(UsersSys(1500));
    c.breakage(board);
    auto before = board.Snapshot();
    try {
      (void)ReadUsersSys(board.ctx);
      // ADD_FAILURE does not leave the test, so the files are still compared and the remaining
      // cases still run.
      ADD_FAILURE();
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), c.error_number) << failure.what();
      EXPECT_EQ(failure.location(), kUsersSysLocation);
    }
    EXPECT_EQ(board.Snapshot(), before);
  }
}

TEST_F(UsersSysFilesTest, AValueThatDoesNotFitStopsTheExitBeforeAnyWrite) {
  struct Case {
    int32_t security;
    int16_t page_length;
  } cases[] = {{256, 23}, {20, 256}};
  for (const Case& c : cases) {
    // The failed exit wrote nothing, so the same board can be read afresh for the next case.
    EXPECT_EQ(ReadUsersSys(board_.ctx).status, DropFileStatus::kRead);
    board_.call.SecurityLevel = c.security;
    board_.call.PageLength = c.page_length;
    ExpectFailureLeavingFiles([&] { WriteUsersSys(board_.ctx); }, machine::err::kOverflow);
  }
}

TEST_F(UsersSysFilesTest, PcbdatNamesPcboardDatHereToo) {
  // With PCBOARD.DAT gone from its usual place, the user file can be found only through the PCBDAT
  // variable, which has to stay set until the exit has run.
  std::remove(board_.Path("pcb/pcboard.dat").c_str());
  testing::WriteFile(board_.Path("main.dat"), PcboardDatText("C:\\PCB\\MAIN\\USERS"));
  ScopedEnv pcbdat("PCBDAT", "C:\\MAIN.DAT");
  ReadAndWriteUnchanged();
  EXPECT_EQ(board_.call.PcbDatPath, "C:\\MAIN.DAT");
}

}  // namespace
}  // namespace mq::dropfile
