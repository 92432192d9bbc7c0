#include "machine/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "machine/failure.h"
#include "support/error_number.h"
#include "support/lock_probe.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::ErrorNumberOf;
using testing::ScratchDir;
using testing::WriteFile;

TEST(FileLockTest, SecondProcessWaitsUntilTheFirstReleases) {
  ScratchDir dir;
  std::string lock_path = dir / "MARBLEQ.LCK";
  std::string marker = dir / "released";
  SystemClock clock;
  auto holder = std::make_unique<FileLock>(lock_path, LockWait{clock, {}});
  testing::SleepReport report;
  pid_t pid = fork();
  if (pid == 0) {
    FileLock second(lock_path, LockWait{report.Clock(), {}});
    _exit(std::filesystem::exists(marker) ? 0 : 2);  // 2: got the lock while it was held
  }
  bool seen_waiting = report.AwaitSleep();
  WriteFile(marker, "");
  holder.reset();
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(seen_waiting) << "the second process never waited for the lock";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FileLockTest, CreatesTheLockFileAndReportsFailures) {
  ScratchDir dir;
  SystemClock clock;
  const LockWait wait{clock, {}};
  { FileLock lock(dir / "MARBLEQ.LCK", wait); }
  EXPECT_TRUE(std::filesystem::exists(dir / "MARBLEQ.LCK"));
  { FileLock again(dir / "MARBLEQ.LCK", wait); }  // released by the first, taken at once
  EXPECT_EQ(ErrorNumberOf([&] { FileLock lock(dir / "NO/MARBLEQ.LCK", wait); }),
            err::kPathNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { FileLock lock(dir.path(), wait); }), err::kPathFileAccessError);
}

// A fake clock that counts the pauses of a wait and keeps the shortest.
class PauseCountingClock final : public Clock {
 public:
  DateTime Now() override { return clock_.Now(); }
  void Sleep(int milliseconds) override {
    ++pauses;
    shortest = std::min(shortest, milliseconds);
    clock_.Sleep(milliseconds);
    if (after_sleep) after_sleep();
  }
  int64_t slept_ms() const { return clock_.slept_ms(); }

  int pauses = 0;
  int shortest = 1 << 30;
  std::function<void()> after_sleep;  // what else happens while the wait sleeps

 private:
  fakes::FakeClock clock_;
};

TEST(FileLockTest, ALockHeldElsewhereFailsAfterThirtySecondsByTheClockNamingTheLockFile) {
  ScratchDir dir;
  std::string path = dir / "MARBLEQ.LCK";
  testing::LockHolder other_node(path);
  ASSERT_TRUE(other_node.held());
  PauseCountingClock clock;
  try {
    FileLock lock(path, LockWait{clock, [] { return false; }});
    ADD_FAILURE() << "the lock was taken while another process held it";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.error_number(), err::kDeviceTimeout);
    EXPECT_EQ(failure.location(), 0) << "the caller knows which files it locked";
    EXPECT_EQ(std::string(failure.what()), "Locked by another node for 30 seconds: " + path);
  }
  EXPECT_GE(clock.slept_ms(), 30000);
  EXPECT_LT(clock.slept_ms(), 30200);
  // Every try after the first follows a pause of 10 ms or more: the wait never spins.
  EXPECT_GE(clock.shortest, 10);
  EXPECT_LE(clock.pauses, 30200 / 10);
}

// Once the call is over the wait goes on for a grace counted from that moment, in which a node
// that merely writes its files lets go, and then ends; a lock free before is taken all the same,
// so a gone caller's answers are saved.
TEST(FileLockTest, AWaitEndsAGraceAfterTheCallIsOver) {
  ScratchDir dir;
  std::string path = dir / "MARBLEQ.LCK";
  {
    PauseCountingClock clock;
    FileLock free_lock(path, LockWait{clock, [] { return true; }});
    EXPECT_EQ(clock.pauses, 0);
  }
  constexpr int64_t kNever = -1;
  struct Row {
    int64_t over_from_ms;  // the call is over from this time of the wait on
    int64_t freed_at_ms;   // the other node lets go then
    bool taken;
    int64_t ended_at_ms;
  } rows[] = {
      {0, kNever, false, 1000},      {500, kNever, false, 1500}, {5000, kNever, false, 6000},
      {28000, kNever, false, 29000}, {3000, 3300, true, 3300},   {0, 900, true, 900},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.over_from_ms);
    testing::LockHolder other_node(path);
    ASSERT_TRUE(other_node.held());
    PauseCountingClock clock;
    clock.after_sleep = [&] {
      if (row.freed_at_ms != kNever && clock.slept_ms() >= row.freed_at_ms) other_node.Release();
    };
    bool taken = false;
    try {
      FileLock lock(path, LockWait{clock, [&] { return clock.slept_ms() >= row.over_from_ms; }});
      taken = true;
    } catch (const LockWaitGivenUp& given_up) {
      EXPECT_EQ(given_up.path, path);
    }
    EXPECT_EQ(taken, row.taken);
    EXPECT_GE(clock.slept_ms(), row.ended_at_ms);
    EXPECT_LT(clock.slept_ms(), row.ended_at_ms + 200);
  }
}

// A wait that people would notice is told when it has lasted a second and again when it ends,
// however it ends; a lock let go sooner is taken with nothing told.
TEST(FileLockTest, AWaitOfASecondOrMoreIsToldAtItsStartAndItsEnd) {
  ScratchDir dir;
  std::string path = dir / "MARBLEQ.LCK";
  constexpr int64_t kNever = -1;
  enum class End { kTaken, kTimedOut, kGivenUp };
  struct Row {
    const char* name;
    int64_t freed_at_ms;
    bool call_over;
    End end;
    std::vector<std::string> told;  // "on" or "off" at the time of the wait, by the clock
  } rows[] = {
      {"let go at once", 0, false, End::kTaken, {}},
      {"let go within the second", 900, false, End::kTaken, {}},
      {"let go after two seconds", 2000, false, End::kTaken, {"on 1000", "off 2000"}},
      {"held for ever", kNever, false, End::kTimedOut, {"on 1000", "off 30000"}},
      {"held while the call is over", kNever, true, End::kGivenUp, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::LockHolder other_node(path);
    ASSERT_TRUE(other_node.held());
    if (row.freed_at_ms == 0) other_node.Release();
    PauseCountingClock clock;
    clock.after_sleep = [&] {
      if (row.freed_at_ms != kNever && clock.slept_ms() >= row.freed_at_ms) other_node.Release();
    };
    std::vector<std::string> told;
    LockWait wait{clock, [&] { return row.call_over; }};
    wait.notice = [&](bool waiting) {
      // In whole tenths of a second: the pauses between the tries are no longer.
      int64_t at = clock.slept_ms() / 100 * 100;
      told.push_back(std::string(waiting ? "on " : "off ") + std::to_string(at));
    };
    End end = End::kTaken;
    try {
      FileLock lock(path, wait);
    } catch (const LockWaitGivenUp&) {
      end = End::kGivenUp;
    } catch (const Failure&) {
      end = End::kTimedOut;
    }
    EXPECT_EQ(end, row.end);
    EXPECT_EQ(told, row.told);
  }
}

}  // namespace
}  // namespace mq::machine
