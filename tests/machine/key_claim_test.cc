/*
 * Checks that a named key in a claim file is held by one owner at a time. The tests call
 * KeyClaim::Try on a file in a fresh scratch directory and read an empty optional as a key already
 * taken. A successful claim lasts as long as its object, passes on with a move, and ends with the
 * process that holds it.
 */
#include "machine/key_claim.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "machine/failure.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::ScratchDir;

TEST(KeyClaimTest, AKeyIsClaimedOnceAtATime) {
  ScratchDir dir;
  std::string path = dir / "PLAYER.LCK";
  std::optional<KeyClaim> first = KeyClaim::Try(path, "Nora Glassby");
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(KeyClaim::Try(path, "Nora Glassby").has_value());
  EXPECT_TRUE(KeyClaim::Try(path, "NORA GLASSBY").has_value()) << "another key";
  // Another open and close of the file, as any other use of it would make, keeps the claim.
  close(open(path.c_str(), O_RDWR));
  EXPECT_FALSE(KeyClaim::Try(path, "Nora Glassby").has_value());
  // A moved-from optional still has a value, so the reset below destroys the emptied claim object,
  // and that must not release the key now held by `moved`.
  std::optional<KeyClaim> moved = std::move(first);
  first.reset();
  EXPECT_FALSE(KeyClaim::Try(path, "Nora Glassby").has_value()) << "moved, still held";
  moved.reset();
  EXPECT_TRUE(KeyClaim::Try(path, "Nora Glassby").has_value());
}

TEST(KeyClaimTest, TheSystemReleasesTheClaimOfAProcessThatDies) {
  ScratchDir dir;
  std::string path = dir / "PLAYER.LCK";
  int claimed[2];
  ASSERT_EQ(pipe(claimed), 0);
  pid_t pid = fork();
  if (pid == 0) {
    std::optional<KeyClaim> claim = KeyClaim::Try(path, "Nora Glassby");
    char byte = claim ? 'c' : 'n';
    // The byte is sent only after the attempt, so the parent's read makes sure that the child
    // tried first.
    if (write(claimed[1], &byte, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(claimed[1]);
  char byte = 0;
  ASSERT_EQ(read(claimed[0], &byte, 1), 1);
  close(claimed[0]);
  EXPECT_EQ(byte, 'c');
  EXPECT_FALSE(KeyClaim::Try(path, "Nora Glassby").has_value()) << "held by the other process";
  // SIGKILL runs no destructor, and waitpid returns only once the child is gone, so the retry does
  // not race with its exit.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(KeyClaim::Try(path, "Nora Glassby").has_value());
}

TEST(KeyClaimTest, OffsetsStayBelowTwoToTheThirtyFirstAndSpreadTheKeys) {
  std::set<int64_t> offsets;
  for (int i = 0; i < 1000; ++i) {
    int64_t offset = ClaimOffset("CALLER " + std::to_string(i));
    EXPECT_GE(offset, 0);
    EXPECT_LT(offset, int64_t{1} << 31);
    offsets.insert(offset);
  }
  EXPECT_EQ(offsets.size(), 1000u);
  EXPECT_EQ(ClaimOffset("Nora Glassby"), ClaimOffset("Nora Glassby"));
}

TEST(KeyClaimTest, AClaimFileThatCannotBeOpenedIsAFailure) {
  ScratchDir dir;
  try {
    KeyClaim::Try(dir / "NO/PLAYER.LCK", "Nora Glassby");
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.error_number(), err::kPathNotFound);
  }
}

}  // namespace
}  // namespace mq::machine
