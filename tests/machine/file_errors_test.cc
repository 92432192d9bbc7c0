/*
 * Checks what a failure says when a file may not be opened: the error number, the path, the
 * system's reason, the owner and the user the door runs as. Each refused open runs in an
 * unprivileged child, because root would be let through. The child sends number and text back
 * through a pipe, and the parent compares the whole string.
 */
#include "machine/file_errors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "fakes/fake_clock.h"
#include "machine/dos_files.h"
#include "machine/failure.h"
#include "machine/file_lock.h"
#include "machine/key_claim.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::RunUnprivileged;
using testing::ScratchDir;
using testing::WriteFile;

TEST(FileErrorsTest, AUserIsNamedOrElseNumbered) {
  EXPECT_EQ(UserNameOf(0), "root");
  // The search goes up from here until an id has no account, so the test does not depend on which
  // users the machine has.
  uid_t unknown = 4242;
  while (getpwuid(unknown) != nullptr) ++unknown;
  EXPECT_EQ(UserNameOf(unknown), "uid " + std::to_string(unknown));
}

// What `open` throws as the unprivileged user "nobody": the error number, a tab, the cause.
std::string FailureAsNobody(const std::function<void()>& open) {
  // An exception cannot cross from the child to the parent, and its exit status has no room for
  // text, so the failure travels through this pipe.
  int answer[2];
  if (pipe(answer) != 0) return "no pipe";
  int status = RunUnprivileged([&] {
    std::string text = "no failure";
    try {
      open();
    } catch (const Failure& failure) {
      text = std::to_string(failure.error_number()) + "\t" + failure.what();
    }
    return write(answer[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
  });
  // The parent has to close its own writing end first; while that is open, read would wait for
  // more and the loop below would not end.
  close(answer[1]);
  std::string text;
  char piece[512];
  for (ssize_t got; (got = read(answer[0], piece, sizeof piece)) > 0;) text.append(piece, got);
  close(answer[0]);
  return status == testing::kCannotDropRoot ? "cannot drop root" : text;
}

// A file the door may not open for writing names its owner and the user the door runs as; one it
// may not create names the owner of its directory.
TEST(FileErrorsTest, ARefusedOpenNamesTheOwnerAndTheDoorsUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs files of another user";
  ScratchDir dir;
  // Others may enter this directory but not create files in it, which is what makes the open of
  // NEW.LCK fail. The existing files have mode 0644 and belong to root, so they are refused on
  // their own account.
  chmod(dir.path().c_str(), 0755);
  for (const char* name : {"MARBLEQ.LCK", "PLAYER.LCK", "DOOR.SYS"}) {
    WriteFile(dir / name, "");
    chmod((dir / name).c_str(), 0644);
  }
  ASSERT_EQ(link((dir / "DOOR.SYS").c_str(), (dir / "NODE1.SYS").c_str()), 0);  // in place
  fakes::FakeClock clock;
  const LockWait wait{clock, {}};
  // Where there is no account named nobody, the id 65534 is used, and UserNameOf then gives a name
  // or "uid 65534".
  const std::string nobody = UserNameOf(getpwnam("nobody") ? getpwnam("nobody")->pw_uid : 65534);
  const std::string door_runs_as = "; the door runs as " + nobody + ")";
  // The lambdas are only stored here and run later in the child. If they ran at this point, as
  // root, the opens would succeed.
  struct Row {
    const char* name;
    std::function<void()> open;
    std::string failure;
  } rows[] = {
      {"lock file", [&] { FileLock lock(dir / "MARBLEQ.LCK", wait); },
       "70\tcannot open the lock file " + dir / "MARBLEQ.LCK" +
           ": Permission denied (the file belongs to root" + door_runs_as},
      {"claim file", [&] { KeyClaim::Try(dir / "PLAYER.LCK", "Nora", wait); },
       "70\tcannot open the claim file " + dir / "PLAYER.LCK" +
           ": Permission denied (the file belongs to root" + door_runs_as},
      {"new lock file", [&] { FileLock lock(dir / "NEW.LCK", wait); },
       "70\tcannot open the lock file " + dir / "NEW.LCK" +
           ": Permission denied (its directory belongs to root" + door_runs_as},
      {"hard-linked drop file", [&] { RewriteKeepingFile(dir / "DOOR.SYS", "COM1:\r\n"); },
       "70\tcannot open for writing " + dir / "DOOR.SYS" +
           ": Permission denied (the file belongs to root" + door_runs_as},
  };
  for (const Row& row : rows) {
    std::string failure = FailureAsNobody(row.open);
    if (failure == "cannot drop root") GTEST_SKIP() << "cannot drop root's rights";
    EXPECT_EQ(failure, row.failure) << row.name;
  }
}

}  // namespace
}  // namespace mq::machine
