#include "dropfile/drop_file_io.h"

#include <gtest/gtest.h>

#include "fakes/fake_clock.h"
#include "machine/failure.h"
#include "machine/program_end.h"
#include "support/scratch_dir.h"

namespace mq::dropfile {
namespace {

// With no drop file present, the reader the name selects tells itself by the location code of
// its missing-file error.
TEST(DropFileIoTest, TheEndOfThePathSelectsTheReader) {
  struct Case {
    const char* path;
    int location;  // 0: the program ends without an error
  } cases[] = {
      {"PCBOARD.SYS", 50},
      {"C:\\PCB\\PCBOARD.SYS", 50},
      {"DOOR.SYS", 30},
      {"CALLINFO.BBS", 20},
      {"DORINFO3.DEF", 40},
      {"DORINFO.DEF", 40},
      {"SFDOORS.DAT", 120},
      {"USERINFO.DAT", 30},
      {"GTUSER.BBS", 45},
      {"TRIBBS.SYS", 73},
      {"DOOR32.SYS", 32},
      {"C:\\PCB\\PCBUSERS.SYS", 0},
      {"C:\\NODE1\\BBSDEV.DRP", 34},
      {"C:\\BBS\\EXITINFO.BBS", 0},
  };
  testing::ScratchDir dir;
  testing::CurrentDir here(dir.path());
  setenv("QLWORK_DRIVE_C", dir.path().c_str(), 1);
  for (const Case& c : cases) {
    CallRecord call;
    call.DropFilePath = c.path;
    machine::LocalScreen local;
    fakes::FakeClock clock;
    DropContext ctx{call, local, clock, {}};
    int location = -1;
    try {
      ReadDropFile(ctx);
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kFileNotFound) << c.path;
      location = failure.location();
    } catch (const machine::ProgramEnd&) {
      location = 0;
    }
    EXPECT_EQ(location, c.location) << c.path;
  }
  unsetenv("QLWORK_DRIVE_C");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file is created or changed";
}

// The board that writes BBSDEV.DRP names it in the environment, over configuration line 1.
TEST(DropFileIoTest, BbsdevDrpVariableWinsOverTheConfiguredName) {
  testing::ScratchDir dir;
  testing::CurrentDir here(dir.path());
  for (const char* configured : {"DOOR.SYS", "BBSDEV.DRP", "C:\\BBS\\EXITINFO.BBS"}) {
    setenv("BBSDEV_DRP", (dir.path() + "/node1/bbsdev.drp").c_str(), 1);
    CallRecord call;
    call.DropFilePath = configured;
    machine::LocalScreen local;
    fakes::FakeClock clock;
    DropContext ctx{call, local, clock, {}};
    try {
      ReadDropFile(ctx);
      ADD_FAILURE() << "read a file that is not there";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kFileNotFound) << configured;
      EXPECT_EQ(failure.location(), 34) << configured;
    }
    EXPECT_EQ(call.DropFilePath, dir.path() + "/node1/bbsdev.drp");
    EXPECT_EQ(call.DropFileKind, kBbsdevDrp);
  }
  unsetenv("BBSDEV_DRP");
}

TEST(DropFileIoTest, RecordsThatNoDropFileFilledHaveNoWriter) {
  CallRecord call;
  machine::LocalScreen local;
  fakes::FakeClock clock;
  DropContext ctx{call, local, clock, {}};
  for (int16_t kind : {int16_t{kNoDropFile}, int16_t{13}, int16_t{-1}}) {
    call.DropFileKind = kind;
    EXPECT_FALSE(WriteDropFile(ctx)) << kind;
  }
  for (int16_t kind :
       {int16_t{kUnusedKind5}, int16_t{kGtuserBbs}, int16_t{kDoor32Sys}, int16_t{kBbsdevDrp}}) {
    call.DropFileKind = kind;
    EXPECT_TRUE(WriteDropFile(ctx)) << kind << ": nothing to write back";
  }
}

}  // namespace
}  // namespace mq::dropfile
