#include "machine/key_claim.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "machine/claim_table.h"
#include "machine/failure.h"
#include "support/lock_probe.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// Claims through one claim file, with a wait by a fake clock.
struct ClaimFile {
  std::optional<KeyClaim> Try(const std::string& key) { return KeyClaim::Try(path, key, wait); }
  // How many places the table has.
  size_t Places() const { return ParseClaimTable(ReadFile(path).value_or("")).size(); }

  ScratchDir dir;
  std::string path = dir / "PLAYER.LCK";
  fakes::FakeClock clock;
  LockWait wait{clock, {}};
};

TEST(KeyClaimTest, AKeyIsClaimedOnceAtATime) {
  ClaimFile file;
  std::optional<KeyClaim> first = file.Try("Nora Glassby");
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(file.Try("Nora Glassby").has_value());
  EXPECT_TRUE(file.Try("NORA GLASSBY").has_value()) << "another key";
  // Another open and close of the file, as any other use of it would make, keeps the claim.
  close(open(file.path.c_str(), O_RDWR));
  EXPECT_FALSE(file.Try("Nora Glassby").has_value());
  std::optional<KeyClaim> moved = std::move(first);
  first.reset();
  EXPECT_FALSE(file.Try("Nora Glassby").has_value()) << "moved, still held";
  moved.reset();
  EXPECT_TRUE(file.Try("Nora Glassby").has_value());
}

// Keys that differ never refuse each other, however alike they are, and each is refused while
// it is held; the first two once shared a byte of a hashed claim.
TEST(KeyClaimTest, DifferentKeysNeverRefuseEachOther) {
  const std::string keys[] = {"Ada Stone21739",
                              "Ada Stone47884",
                              "Ada Stone",
                              "Ada Stone ",
                              "",
                              "100% sure",
                              "%22",
                              "a\r\nb",
                              "Ada \"Q\"",
                              std::string(300, 'x')};
  ClaimFile file;
  std::vector<KeyClaim> held;
  for (const std::string& key : keys) {
    std::optional<KeyClaim> claim = file.Try(key);
    ASSERT_TRUE(claim.has_value()) << "refused: " << key;
    held.push_back(std::move(*claim));
  }
  for (const std::string& key : keys) EXPECT_FALSE(file.Try(key).has_value()) << key;
}

TEST(KeyClaimTest, TheSystemReleasesTheClaimOfAProcessThatDies) {
  ClaimFile file;
  int claimed[2];
  ASSERT_EQ(pipe(claimed), 0);
  pid_t pid = fork();
  if (pid == 0) {
    std::optional<KeyClaim> claim = file.Try("Nora Glassby");
    char byte = claim ? 'c' : 'n';
    if (write(claimed[1], &byte, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(claimed[1]);
  char byte = 0;
  ASSERT_EQ(read(claimed[0], &byte, 1), 1);
  close(claimed[0]);
  EXPECT_EQ(byte, 'c');
  EXPECT_FALSE(file.Try("Nora Glassby").has_value()) << "held by the other process";
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(file.Try("Nora Glassby").has_value());
}

// Processes that claim one key at the same moment: exactly one of them gets it. They wait for
// each other's moment with the table by the real clock.
TEST(KeyClaimTest, OneOfManyProcessesClaimingAKeyAtOnceGetsIt) {
  constexpr int kProcesses = 8;
  ClaimFile file;
  SystemClock real_clock;
  int answers[2], go[2];
  ASSERT_EQ(pipe(answers), 0);
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> pids;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char byte = 0;
      if (read(go[0], &byte, 1) != 0) _exit(1);  // all start when the pipe closes
      std::optional<KeyClaim> claim;
      try {
        claim = KeyClaim::Try(file.path, "Nora Glassby", LockWait{real_clock, {}});
        byte = claim ? 'c' : 'n';
      } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());  // and 'f' fails the test
        byte = 'f';
      }
      if (write(answers[1], &byte, 1) != 1) _exit(1);
      pause();  // the claim is held until the process is killed
      _exit(0);
    }
    pids.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  close(answers[1]);
  std::string got;
  char byte = 0;
  while (got.size() < kProcesses && read(answers[0], &byte, 1) == 1) got += byte;
  close(answers[0]);
  for (pid_t pid : pids) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
  EXPECT_EQ(got.size(), static_cast<size_t>(kProcesses));
  EXPECT_EQ(std::count(got.begin(), got.end(), 'c'), 1) << got;
  EXPECT_EQ(std::count(got.begin(), got.end(), 'n'), kProcesses - 1) << got;
}

// A place is used again once its claim is gone: the table does not grow with the calls, and it
// starts afresh whenever no claim is held.
TEST(KeyClaimTest, TheTableKeepsNoMorePlacesThanClaimsHeldAtOnce) {
  ClaimFile file;
  for (int i = 0; i < 20; ++i) file.Try("Nora Glassby");
  EXPECT_EQ(file.Places(), 1u);
  std::optional<KeyClaim> ada = file.Try("Ada Stone");
  for (int i = 0; i < 20; ++i) file.Try("CALLER " + std::to_string(i % 10));
  EXPECT_EQ(file.Places(), 2u);
  file.Try("A name much longer than any before it");
  EXPECT_LE(file.Places(), 3u);
  ada.reset();
  file.Try("Ivy");
  EXPECT_EQ(file.Places(), 1u);
}

// Whatever the claim file holds (another program's bytes, a line cut short by a crash), claims
// go on as before.
TEST(KeyClaimTest, AClaimFileOfAnyBytesStillServes) {
  const std::string contents[] = {
      std::string("\0\xff\x01garbage\nmore", 16),
      "\"Nora Glassby\"",
      "\"Nora Glassby\"   \r\n\"Ada",
      std::string(5000, '\n'),
  };
  for (const std::string& bytes : contents) {
    ClaimFile file;
    WriteFile(file.path, bytes);
    std::optional<KeyClaim> ada = file.Try("Ada Stone");
    ASSERT_TRUE(ada.has_value());
    std::optional<KeyClaim> nora = file.Try("Nora Glassby");
    EXPECT_TRUE(nora.has_value()) << "no claim is held in such a file";
    EXPECT_FALSE(file.Try("Ada Stone").has_value());
    EXPECT_FALSE(file.Try("Nora Glassby").has_value());
  }
}

TEST(KeyClaimTest, AFileThatCannotBeOpenedOrATableHeldForEverIsAFailure) {
  ClaimFile file;
  try {
    KeyClaim::Try(file.dir / "NO/PLAYER.LCK", "Nora Glassby", file.wait);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.error_number(), err::kPathNotFound);
  }
  testing::LockHolder hung_node(file.path);  // a lock on the whole file holds the table too
  ASSERT_TRUE(hung_node.held());
  try {
    file.Try("Nora Glassby");
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.error_number(), err::kDeviceTimeout);
    EXPECT_EQ(std::string(failure.what()), "Locked by another node for 30 seconds: " + file.path);
  }
  EXPECT_GE(file.clock.slept_ms(), 30000);
}

}  // namespace
}  // namespace mq::machine
