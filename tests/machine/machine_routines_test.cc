/*
 * Checks the small DOS-like routines mostly with tables of inputs and expected results: delays,
 * version number, capitalisation, environment values and file lookup. The file tests share a
 * scratch directory that is also mapped as drive G, so one file can be reached by a relative name,
 * a drive path or a full Linux path. FileExists answers -1 for yes and 0 for no.
 */
#include "machine/machine_routines.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fakes/fake_clock.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::CurrentDir;
using testing::RunUnprivileged;
using testing::ScratchDir;
using testing::WriteFile;

TEST(DelaySecondsTest, SleepsWholeSecondsAndNothingForZeroOrLess) {
  struct Row {
    int16_t n;
    // The largest count gives 32767000 ms, far beyond 16 bits, so the product needs a wider type
    // than the argument. The fake clock only adds up the time, and a new one for each row keeps
    // the totals apart.
    int64_t slept_ms;
  } rows[] = {{0, 0}, {-5, 0}, {1, 1000}, {2, 2000}, {400, 400000}, {32767, 32767000}};
  for (const Row& row : rows) {
    fakes::FakeClock clock;
    DelaySeconds(clock, row.n);
    EXPECT_EQ(clock.slept_ms(), row.slept_ms) << row.n;
  }
}

TEST(GetDosVersionTest, ReportsSevenTen) {
  int16_t major = 0, minor = 0;
  GetDosVersion(major, minor);
  EXPECT_EQ(major, 7);
  EXPECT_EQ(minor, 10);
}

TEST(ProperCaseInPlaceTest, CapitalisesTheFirstLetterOfEachRun) {
  // A run is an unbroken stretch of ASCII letters: its first letter is raised and the rest are
  // lowered. In "r2d2x" each 2 ends a run, so r, d and x all start one and the result is "R2D2X".
  struct Row {
    std::string text, expected;
  } rows[] = {
      {"jOHN o'BRIEN-SMITH III", "John O'Brien-Smith Iii"},
      {"JOHN SMITH", "John Smith"},
      {"R2D2", "R2D2"},
      {"r2d2x", "R2D2X"},
      {"mcDONALD", "Mcdonald"},
      {"a[b`c^D_e", "A[B`C^D_E"},  // the six characters between Z and a end a run
      {"\x8e\x84rger \x99ZMIR", "\x8e\x84Rger \x99Zmir"},  // codes above 127 stay, end a run
      {"  lead", "  Lead"},
      {"", ""},
  };
  for (const Row& row : rows) {
    std::string text = row.text;
    ProperCaseInPlace(text);
    EXPECT_EQ(text, row.expected) << row.text;
  }
}

TEST(EnvValueTest, GivesTheValueOrEmpty) {
  setenv("MQ_TEST_VALUE", "C:\\PCB", 1);
  EXPECT_EQ(EnvValue("MQ_TEST_VALUE"), "C:\\PCB");
  unsetenv("MQ_TEST_VALUE");
  // An unset variable gives the same answer as one that is set to nothing.
  EXPECT_EQ(EnvValue("MQ_TEST_VALUE"), "");
}

class FileExistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name is stored in lower case while most lookups use capitals, so finding it depends on
    // matching without regard to case.
    WriteFile(dir_ / "timeo.ans", "x");
    std::filesystem::create_directories(dir_ / "screens");
    setenv("QLWORK_DRIVE_G", dir_.path().c_str(), 1);
    unsetenv("QLWORK_DRIVE_Z");
  }
  void TearDown() override { unsetenv("QLWORK_DRIVE_G"); }
  ScratchDir dir_;
};

TEST_F(FileExistsTest, TellsReadableRegularFilesFromEverythingElse) {
  // Names without a drive are looked up from the current directory, which is the scratch directory
  // while this object lives.
  CurrentDir here(dir_.path());
  std::string long_name = std::string(75, 'x') + "TIMEO.ANS";
  struct Row {
    // std::string with an explicit length keeps the embedded NULs in the rows. A NUL in front
    // leaves an empty name, which is not found.
    std::string name;
    int16_t expected;
  } rows[] = {
      {"TIMEO.ANS", -1},
      {"timeo.ans", -1},
      {"G:\\TIMEO.ANS", -1},
      {std::string("TIMEO.ANS\0junk", 14), -1},  // the name ends at a NUL
      {"TIMEL.ANS", 0},
      {"SCREENS", 0},
      {"Z:\\TIMEO.ANS", 0},  // an unmapped drive is a drive without a disk
      {"", 0},
      {std::string("\0TIMEO.ANS", 10), 0},
      {long_name, 0},
  };
  for (const Row& row : rows) EXPECT_EQ(FileExists(row.name), row.expected) << row.name;
}

// Linux paths have no 79-character limit: a drop file under a deep node directory is found, and
// a longer name is another file.
TEST_F(FileExistsTest, LongPathsAreTakenWhole) {
  std::string deep = dir_ / "usr/local/share/bbs/nodes/node-0001/with/a/rather/long/path";
  std::filesystem::create_directories(deep);
  WriteFile(deep + "/DOOR.SYS", "x");
  // The scratch directory's own length varies, so this makes sure that the path really passes the
  // old limit.
  ASSERT_GT((deep + "/DOOR.SYS").size(), 79u);
  EXPECT_EQ(FileExists(deep + "/DOOR.SYS"), -1);
  std::string name = std::string(79, 'N');
  WriteFile(dir_ / name, "x");
  CurrentDir here(dir_.path());
  EXPECT_EQ(FileExists(name), -1);
  // This name has 82 characters. Cut to 79 it would be the file just created, so a 0 proves that
  // the whole name is compared.
  EXPECT_EQ(FileExists(name + "ZZZ"), 0);
}

TEST_F(FileExistsTest, UnreadableFileDoesNotExist) {
  std::string path = dir_ / "timeo.ans";
  chmod(path.c_str(), 0);
  // The other user must be able to enter the directory, so that the file's own mode is what
  // decides. Root ignores mode bits, hence the run without its rights.
  chmod(dir_.path().c_str(), 0755);
  int status = RunUnprivileged([&] { return FileExists(path) == 0 ? 0 : 1; });
  if (status == testing::kCannotDropRoot) GTEST_SKIP() << "cannot drop root's rights";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace mq::machine
