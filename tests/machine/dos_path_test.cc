/*
 * Checks how DOS paths turn into paths of the host's file system. ResolveDosPath puts the
 * directory from the drive's QLWORK_DRIVE_ variable in place of the drive letter, turns
 * backslashes into slashes and matches each component with what exists, ignoring case. The fixture
 * builds a small tree and maps drive C to it for the length of each test.
 */
#include "machine/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "machine/failure.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::CurrentDir;
using testing::ScratchDir;
using testing::WriteFile;

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "bbs");
    std::filesystem::create_directories(dir_ / "Gen/sub");
    std::filesystem::create_directories(dir_ / "twice");
    WriteFile(dir_ / "marbleq.dat", "x");
    WriteFile(dir_ / "bbs/door.sys", "x");
    // These two names differ in case alone, so the scratch directory must lie on a case-sensitive
    // file system.
    WriteFile(dir_ / "twice/Foo", "x");
    WriteFile(dir_ / "twice/FOO", "x");
    setenv("QLWORK_DRIVE_C", dir_.path().c_str(), 1);
  }
  void TearDown() override { unsetenv("QLWORK_DRIVE_C"); }

  ScratchDir dir_;
};

TEST_F(DosPathTest, MatchesEachComponentIgnoringCase) {
  // Rows without a drive are looked up from the current directory, so the tree has to be current.
  CurrentDir here(dir_.path());
  const std::string& d = dir_.path();
  struct Row {
    // For TWICE\foo no exact spelling exists, and FOO wins over Foo because capitals sort first in
    // byte order.
    std::string dos_path, expected;
  } rows[] = {
      {"MARBLEQ.DAT", "marbleq.dat"},
      {"marbleq.dat", "marbleq.dat"},
      {"BBS\\DOOR.SYS", "bbs/door.sys"},
      {d + "\\BBS\\DOOR.SYS", d + "/bbs/door.sys"},
      {"C:\\BBS\\DOOR.SYS", d + "/bbs/door.sys"},
      {"c:/bbs/DOOR.SYS", d + "/bbs/door.sys"},
      {"C:BBS\\DOOR.SYS", d + "/bbs/door.sys"},  // drive-relative: from the mapped directory
      {"C:\\GEN\\SUB", d + "/Gen/sub"},
      {"C:\\BBS\\", d + "/bbs/"},
      {"C:\\\\BBS\\\\DOOR.SYS", d + "/bbs/door.sys"},
      {"C:", d},
      {"C:\\TWICE\\foo", d + "/twice/FOO"},  // the first match in sorted order
      {"C:\\TWICE\\Foo", d + "/twice/Foo"},  // as written when it exists
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ResolveDosPath(row.dos_path), row.expected) << row.dos_path;
  }
}

TEST_F(DosPathTest, KeepsTheSpellingOfWhatDoesNotExist) {
  CurrentDir here(dir_.path());
  const std::string& d = dir_.path();
  struct Row {
    // Matching ends at the first component that does not exist: under NEW, BBS keeps its capitals
    // although a bbs stands at the top.
    std::string dos_path, expected;
  } rows[] = {
      {"PLAYER.DAT", "PLAYER.DAT"},
      {"C:\\BBS\\PLAYER.DAT", d + "/bbs/PLAYER.DAT"},
      {"C:\\NEW\\BBS\\PLAYER.DAT", d + "/NEW/BBS/PLAYER.DAT"},
      {"C:\\MARBLEQ.DAT\\X", d + "/marbleq.dat/X"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ResolveDosPath(row.dos_path), row.expected) << row.dos_path;
  }
}

TEST_F(DosPathTest, MappedDirectoryMayEndInASeparator) {
  // The slash at the end of the mapping must not be doubled in the result.
  setenv("QLWORK_DRIVE_D", (dir_.path() + "/").c_str(), 1);
  EXPECT_EQ(ResolveDosPath("D:\\BBS\\DOOR.SYS"), dir_.path() + "/bbs/door.sys");
  unsetenv("QLWORK_DRIVE_D");
}

TEST_F(DosPathTest, UnmappedDriveIsAnErrorNamingTheVariable) {
  // Cleared in case the environment that runs the tests maps this drive.
  unsetenv("QLWORK_DRIVE_Q");
  for (const char* path : {"Q:\\BBS\\DOOR.SYS", "q:door.sys"}) {
    try {
      ResolveDosPath(path);
      ADD_FAILURE() << "no failure for " << path;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.error_number(), err::kPathNotFound);
      EXPECT_EQ(failure.location(), 0);
      EXPECT_STREQ(failure.what(), "drive Q: is not mapped; set QLWORK_DRIVE_Q");
    }
  }
}

}  // namespace
}  // namespace mq::machine
