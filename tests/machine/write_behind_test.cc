#include "machine/write_behind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "machine/file_copy.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

TEST(WriteBehindTest, CopiesAndWritesLandInTheOrderTheyWereHandedOn) {
  ScratchDir dir;
  std::string old_bytes;
  for (int i = 0; old_bytes.size() < (3 << 20); ++i) old_bytes += std::to_string(i) + "\r\n";
  WriteFile(dir / "OLD.DAT", old_bytes);
  int from = open((dir / "OLD.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  int to = open((dir / "NEW.DAT").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  {
    WriteBehind behind(to);
    EXPECT_EQ(behind.Write("head "), 0);
    EXPECT_EQ(behind.Copy(from, 0, 2 << 20), 0);
    EXPECT_EQ(behind.Write(" middle "), 0);
    EXPECT_EQ(behind.Copy(from, 7, 5), 0);
    EXPECT_EQ(behind.Copy(from, 2 << 20, (3 << 20) - (2 << 20)), 0);
    EXPECT_EQ(behind.Finish(), 0);
    EXPECT_EQ(behind.Write(" end"), 0) << "more may follow a Finish";
    EXPECT_EQ(behind.Finish(), 0);
  }
  close(from);
  close(to);
  EXPECT_EQ(ReadFile(dir / "NEW.DAT"), "head " + old_bytes.substr(0, 2 << 20) + " middle " +
                                           old_bytes.substr(7, 5) +
                                           old_bytes.substr(2 << 20, 1 << 20) + " end");
}

TEST(WriteBehindTest, TheFirstFailureStopsWhatFollowsAndIsToldFromThenOn) {
  ScratchDir dir;
  WriteFile(dir / "OLD.DAT", "twelve bytes");
  int from = open((dir / "OLD.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  struct Row {
    const char* what;
    int to_flags;
    int64_t copy_length;
    int failure;
    std::string written;
  } rows[] = {
      {"a file that takes no writes", O_RDONLY, 4, EBADF, ""},
      {"a copy past the end of the old file", O_WRONLY, 40, kSourceEnded, "twelve bytes"},
  };
  for (const Row& row : rows) {
    WriteFile(dir / "NEW.DAT", "");
    int to = open((dir / "NEW.DAT").c_str(), row.to_flags | O_CLOEXEC);
    WriteBehind behind(to);
    behind.Copy(from, 0, row.copy_length);
    EXPECT_EQ(behind.Finish(), row.failure) << row.what;
    EXPECT_EQ(behind.Write("after"), row.failure) << row.what;
    EXPECT_EQ(behind.Finish(), row.failure) << row.what;
    close(to);
    EXPECT_EQ(ReadFile(dir / "NEW.DAT"), row.written) << row.what;
  }
  close(from);
}

std::atomic<bool> signalled{false};
std::atomic<pthread_t> signalled_thread;

// A hang-up or the end of the call waits for the door's own thread, whose handlers act on it,
// even while that thread holds it back and the other one works.
TEST(WriteBehindTest, TheSignalsSentToTheDoorStayWithItsOwnThread) {
  ScratchDir dir;
  int to = open((dir / "NEW.DAT").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  struct sigaction action {
  }, before{};
  action.sa_handler = [](int) {
    signalled_thread = pthread_self();
    signalled = true;
  };
  sigaction(SIGUSR1, &action, &before);
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  {
    WriteBehind behind(to);
    pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    kill(getpid(), SIGUSR1);
    for (int i = 0; i < 20; ++i) behind.Write(std::string(4096, 'x'));
    EXPECT_EQ(behind.Finish(), 0);
    EXPECT_FALSE(signalled) << "taken by the thread that writes";
    pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
    EXPECT_TRUE(signalled);
    EXPECT_TRUE(pthread_equal(signalled_thread.load(), pthread_self()));
  }
  sigaction(SIGUSR1, &before, nullptr);
  close(to);
}

}  // namespace
}  // namespace mq::machine
