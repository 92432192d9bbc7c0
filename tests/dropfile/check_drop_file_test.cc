#include "dropfile/check_drop_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"

namespace mq::dropfile {
namespace {

// What the sysop sees and how the door ends then: tests/door/drop_file_end_test.cc.
TEST(CheckDropFileTest, AMissingFileIsMissingWithItsPathAndTheReadersCode) {
  mq::testing::ScratchDir dir;
  std::optional<DropFileOutcome> outcome = CheckDropFile(dir / "DOOR.SYS", 30);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->status, DropFileStatus::kMissing);
  EXPECT_EQ(outcome->path, dir / "DOOR.SYS");
  EXPECT_EQ(outcome->location, 30);
}

TEST(CheckDropFileTest, AnExistingFileIsNothingToReport) {
  mq::testing::ScratchDir dir;
  mq::testing::WriteFile(dir / "door.sys", "COM1:\r\n");
  EXPECT_FALSE(CheckDropFile(dir / "DOOR.SYS", 30).has_value());  // found whatever its letter case
}

}  // namespace
}  // namespace mq::dropfile
