/*
 * Checks the choice of a reader by file name, the environment variable that overrides that name,
 * and which record kinds can be written back. No drop file is created for the tests. Each reader
 * reports a missing file with its own location code, so the code in the outcome tells which reader
 * was chosen.
 */
#include "dropfile/drop_file_io.h"

#include <gtest/gtest.h>

#include "fakes/fake_clock.h"
#include "support/scratch_dir.h"

namespace mq::dropfile {
namespace {

// With no drop file present, the reader the name selects tells itself by the location code of
// the missing file; a name of no known format fails at the configuration's.
TEST(DropFileIoTest, TheEndOfThePathSelectsTheReader) {
  // `path` is the configured name. Entries with and without a directory show that only the end of
  // the path counts, so PCBUSERS.SYS is selected by its last nine characters.
  struct Case {
    const char* path;
    DropFileStatus status;
    int location;  // of the failure to report
  } cases[] = {
      {"PCBOARD.SYS", DropFileStatus::kMissing, 50},
      {"C:\\PCB\\PCBOARD.SYS", DropFileStatus::kMissing, 50},
      {"DOOR.SYS", DropFileStatus::kMissing, 30},
      {"CALLINFO.BBS", DropFileStatus::kMissing, 20},
      {"DORINFO3.DEF", DropFileStatus::kMissing, 40},
      {"DORINFO.DEF", DropFileStatus::kMissing, 40},
      {"SFDOORS.DAT", DropFileStatus::kMissing, 120},
      {"USERINFO.DAT", DropFileStatus::kMissing, 30},
      {"GTUSER.BBS", DropFileStatus::kMissing, 45},
      {"TRIBBS.SYS", DropFileStatus::kMissing, 73},
      {"DOOR32.SYS", DropFileStatus::kMissing, 32},
      {"C:\\NODE1\\BBSDEV.DRP", DropFileStatus::kMissing, 34},
      {"C:\\PCB\\PCBUSERS.SYS", DropFileStatus::kShortPcboardSys, 55},  // USERS.SYS: no PCBOARD.SYS
      {"C:\\BBS\\EXITINFO.BBS", DropFileStatus::kUnknownFormat, 10},
  };
  // The working directory is the empty scratch directory, so bare names find nothing. Locals are
  // destroyed in reverse order, so `here` goes before the directory it stands in.
  testing::ScratchDir dir;
  testing::CurrentDir here(dir.path());
  // Maps drive C to the same empty directory, so that the names with "C:" find nothing either.
  setenv("QLWORK_DRIVE_C", dir.path().c_str(), 1);
  for (const Case& c : cases) {
    CallRecord call;
    call.DropFilePath = c.path;
    fakes::FakeClock clock;
    DropContext ctx{call, clock, {}};
    DropFileOutcome outcome = ReadDropFile(ctx);
    EXPECT_EQ(outcome.status, c.status) << c.path;
    EXPECT_EQ(outcome.location, c.location) << c.path;
    EXPECT_EQ(call.DropFilePath, c.path) << "the record keeps the configured name";
  }
  // The environment belongs to the whole process and would otherwise carry over into later tests.
  unsetenv("QLWORK_DRIVE_C");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file is created or changed";
}

// The board that writes BBSDEV.DRP names it in the environment, over configuration line 1.
TEST(DropFileIoTest, BbsdevDrpVariableWinsOverTheConfiguredName) {
  testing::ScratchDir dir;
  testing::CurrentDir here(dir.path());
  // The last name has no reader of its own, so the variable has to be looked at before the
  // configured name is judged.
  for (const char* configured : {"DOOR.SYS", "BBSDEV.DRP", "C:\\BBS\\EXITINFO.BBS"}) {
    setenv("BBSDEV_DRP", (dir.path() + "/node1/bbsdev.drp").c_str(), 1);
    CallRecord call;
    call.DropFilePath = configured;
    fakes::FakeClock clock;
    DropContext ctx{call, clock, {}};
    DropFileOutcome outcome = ReadDropFile(ctx);
    EXPECT_EQ(outcome.status, DropFileStatus::kMissing) << configured;
    EXPECT_EQ(outcome.location, 34) << configured;
    // Here the configured name is replaced in the record, and the kind is set even though the file
    // is missing.
    EXPECT_EQ(call.DropFilePath, dir.path() + "/node1/bbsdev.drp");
    EXPECT_EQ(call.DropFileKind, kBbsdevDrp);
  }
  unsetenv("BBSDEV_DRP");
}

TEST(DropFileIoTest, RecordsThatNoDropFileFilledHaveNoWriter) {
  CallRecord call;
  fakes::FakeClock clock;
  DropContext ctx{call, clock, {}};
  // 13 and -1 are not kinds of any reader, and the writer refuses them like a record that was
  // never filled.
  for (int16_t kind : {int16_t{kNoDropFile}, int16_t{13}, int16_t{-1}}) {
    call.DropFileKind = kind;
    EXPECT_FALSE(WriteDropFile(ctx)) << kind;
  }
  // These kinds succeed without writing, so a false result means an unknown kind and not merely
  // that no file was changed.
  for (int16_t kind :
       {int16_t{kUnusedKind5}, int16_t{kGtuserBbs}, int16_t{kDoor32Sys}, int16_t{kBbsdevDrp}}) {
    call.DropFileKind = kind;
    EXPECT_TRUE(WriteDropFile(ctx)) << kind << ": nothing to write back";
  }
}

}  // namespace
}  // namespace mq::dropfile
