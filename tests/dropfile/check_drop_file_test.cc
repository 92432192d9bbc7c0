#include "dropfile/check_drop_file.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_clock.h"
#include "machine/failure.h"
#include "support/scratch_dir.h"

namespace mq::dropfile {
namespace {

std::string Row(const machine::LocalScreen& screen, int row) {
  return std::string(screen.memory.RowText(row).data());
}

TEST(CheckDropFileTest, MissingFileShowsTheMessageWaitsAndFails) {
  mq::testing::ScratchDir dir;
  CallRecord call;
  machine::LocalScreen screen;
  fakes::FakeClock clock;
  screen.writer.SetCursor(1, 1);
  screen.writer.Write("OLD TEXT");
  DropContext ctx{call, screen, clock, {}};
  try {
    CheckDropFile(ctx, dir / "DOOR.SYS", 30);
    FAIL() << "no failure";
  } catch (const machine::Failure& failure) {
    EXPECT_EQ(failure.error_number(), machine::err::kFileNotFound);
    EXPECT_EQ(failure.location(), 30);
  }
  EXPECT_EQ(Row(screen, 1), std::string(80, ' '));
  EXPECT_EQ(Row(screen, 19),
            std::string(19, ' ') + "Error reading System File!!" + std::string(80 - 19 - 27, ' '));
  EXPECT_EQ(screen.memory.At(19, 20).attr, 0x0C);  // light red on black
  EXPECT_EQ(screen.memory.At(25, 1).attr, 0x07);   // the status rows are cleared too
  EXPECT_EQ(screen.writer.BeepCount(), 1);
  EXPECT_EQ(clock.slept_ms(), 4000);
}

TEST(CheckDropFileTest, ExistingFileReturnsAtOnce) {
  mq::testing::ScratchDir dir;
  mq::testing::WriteFile(dir / "door.sys", "COM1:\r\n");
  CallRecord call;
  machine::LocalScreen screen;
  fakes::FakeClock clock;
  DropContext ctx{call, screen, clock, {}};
  CheckDropFile(ctx, dir / "DOOR.SYS", 30);  // found whatever its letter case
  EXPECT_EQ(screen.writer.BeepCount(), 0);
  EXPECT_EQ(clock.slept_ms(), 0);
}

}  // namespace
}  // namespace mq::dropfile
