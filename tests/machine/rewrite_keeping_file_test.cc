// RewriteKeepingFile on real files: the replace through a new file where that keeps the file as
// it was, the rewrite in place where the new file would belong to someone else, lose the file's
// other names or cannot be made at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "machine/dos_files.h"
#include "machine/failure.h"
#include "support/error_number.h"
#include "support/file_flags.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::EntryCount;
using testing::ErrorNumberOf;
using testing::ReadFile;
using testing::RunUnprivileged;
using testing::ScopedImmutable;
using testing::ScratchDir;
using testing::WriteFile;

// The new text is also the beginning of the old one, so a rewrite in place that did not shorten
// the file would leave the third line behind and fail the comparison.
constexpr char kOld[] = "COM1:\r\n38400\r\nthe board's old lines, longer than the new ones\r\n";
constexpr char kNew[] = "COM1:\r\n38400\r\n";

// A failed stat is recorded as a test failure but does not stop the caller, which then goes on
// with the zeroed struct. Symbolic links are followed, so the numbers are those of the file named
// at the end.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(RewriteKeepingFileTest, FileOfItsOwnIsReplacedThroughANewFile) {
  ScratchDir dir;
  std::string path = dir / "DOOR.SYS";
  WriteFile(path, kOld);
  // chmod is not subject to the umask, so the mode compared at the end is exactly this one.
  chmod(path.c_str(), 0640);
  ino_t before = StatOf(path).st_ino;
  RewriteKeepingFile(path, kNew);
  EXPECT_EQ(ReadFile(path), kNew);
  // The old file still exists while the new one is written, so the two cannot share an inode
  // number. A changed number therefore shows that another file took over the name.
  EXPECT_NE(StatOf(path).st_ino, before) << "a crash never leaves a partial file";
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
  EXPECT_EQ(EntryCount(dir.path()), 1) << "a temporary file was left behind";
}

TEST(RewriteKeepingFileTest, HardLinkedFileIsRewrittenForEveryName) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "bbs");
  std::string path = dir / "DOOR.SYS", boards = dir / "bbs/DOOR.SYS";
  WriteFile(path, kOld);
  ASSERT_EQ(link(path.c_str(), boards.c_str()), 0);
  RewriteKeepingFile(path, kNew);
  EXPECT_EQ(ReadFile(path), kNew);
  EXPECT_EQ(ReadFile(boards), kNew) << "the board's name sees the minutes left";
  // A rename would have moved just one name to a new inode, leaving the other with the old text
  // and a link count of 1.
  EXPECT_EQ(StatOf(path).st_ino, StatOf(boards).st_ino);
  EXPECT_EQ(StatOf(path).st_nlink, 2u);
  // The two entries are DOOR.SYS and the bbs directory, so a leftover temporary file would make it
  // 3.
  EXPECT_EQ(EntryCount(dir.path()), 2);
}

TEST(RewriteKeepingFileTest, FileOfAnotherOwnerKeepsItsOwnerAndGroup) {
  ScratchDir dir;
  std::string path = dir / "DOOR.SYS";
  WriteFile(path, kOld);
  chmod(path.c_str(), 0664);
  if (chown(path.c_str(), 4242, 4343) != 0) GTEST_SKIP() << "only root can give a file away";
  RewriteKeepingFile(path, kNew);
  EXPECT_EQ(ReadFile(path), kNew);
  // A file newly made by this process would carry the process's own user and group, so these
  // numbers show that the original inode survived or its ownership was kept.
  EXPECT_EQ(StatOf(path).st_uid, 4242u);
  EXPECT_EQ(StatOf(path).st_gid, 4343u);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0664u);
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

// The board's node directory is not the door's to write; the drop file in it is.
TEST(RewriteKeepingFileTest, DirectoryClosedToTheDoorStillGetsTheFileRewritten) {
  ScratchDir dir;
  std::string path = dir / "DOOR.SYS";
  WriteFile(path, kOld);
  chmod(path.c_str(), 0666);
  // Without write permission on the directory no temporary file can be made in it and nothing can
  // be renamed there, while mode 0666 still lets the file itself be opened for writing.
  chmod(dir.path().c_str(), 0555);
  int status =
      RunUnprivileged([&] { return ErrorNumberOf([&] { RewriteKeepingFile(path, kNew); }); });
  // Write permission comes back before the skip and the checks, so that no way out of the test
  // leaves the directory closed.
  chmod(dir.path().c_str(), 0755);
  if (status == testing::kCannotDropRoot) GTEST_SKIP() << "cannot drop root's rights";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(path), kNew);
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

// Immutable refuses new files and renames to root as well.
TEST(RewriteKeepingFileTest, ImmutableDirectoryStillGetsTheFileRewritten) {
  ScratchDir dir;
  std::string path = dir / "DOOR.SYS";
  WriteFile(path, kOld);
  ino_t before = StatOf(path).st_ino;
  {
    // The inner block ends the immutable state before the checks run, and also before the scratch
    // directory goes away when the test is skipped.
    ScopedImmutable closed(dir.path());
    if (!closed.ok()) GTEST_SKIP() << "no immutable attribute here";
    RewriteKeepingFile(path, kNew);
  }
  EXPECT_EQ(ReadFile(path), kNew);
  EXPECT_EQ(StatOf(path).st_ino, before);
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

// Where neither way is allowed the file stays as it was and the error is the file's.
TEST(RewriteKeepingFileTest, FileThatCannotBeWrittenStaysAsItWas) {
  ScratchDir dir;
  std::string path = dir / "DOOR.SYS";
  WriteFile(path, kOld);
  {
    ScopedImmutable frozen(path);  // a new file can be made beside it, but no rename over it
    if (!frozen.ok()) GTEST_SKIP() << "no immutable attribute here";
    EXPECT_EQ(ErrorNumberOf([&] { RewriteKeepingFile(path, kNew); }), err::kPermissionDenied);
  }
  EXPECT_EQ(ReadFile(path), kOld);
  // The failed rename must also clear up the new file made beside the old one, or the count would
  // be 2.
  EXPECT_EQ(EntryCount(dir.path()), 1);

  // Second case: the mode bits now close both the file and its directory. Root would pass over
  // them, hence the unprivileged run.
  chmod(path.c_str(), 0444);
  chmod(dir.path().c_str(), 0555);
  int status =
      RunUnprivileged([&] { return ErrorNumberOf([&] { RewriteKeepingFile(path, kNew); }); });
  chmod(dir.path().c_str(), 0755);
  if (status == testing::kCannotDropRoot) GTEST_SKIP() << "cannot drop root's rights";
  EXPECT_EQ(status, err::kPermissionDenied);
  EXPECT_EQ(ReadFile(path), kOld);
}

TEST(RewriteKeepingFileTest, MissingFileIsCreatedAndAMissingDirectoryIsPathNotFound) {
  ScratchDir dir;
  RewriteKeepingFile(dir / "DOOR.SYS", kNew);
  EXPECT_EQ(ReadFile(dir / "DOOR.SYS"), kNew);
  EXPECT_EQ(ErrorNumberOf([&] { RewriteKeepingFile(dir / "NO/DOOR.SYS", kNew); }),
            err::kPathNotFound);
  // An empty name has an error of its own, apart from that of a missing directory.
  EXPECT_EQ(ErrorNumberOf([&] { RewriteKeepingFile("", kNew); }), err::kBadFileName);
}

TEST(RewriteKeepingFileTest, SymbolicLinkRewritesTheFileItNames) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "node1");
  WriteFile(dir / "node1/DOOR.SYS", kOld);
  // The second hard link makes the target a file with two names, so both the symbolic link and
  // KEEP.SYS have to survive the rewrite.
  ASSERT_EQ(link((dir / "node1/DOOR.SYS").c_str(), (dir / "node1/KEEP.SYS").c_str()), 0);
  std::filesystem::create_symlink(dir / "node1/DOOR.SYS", dir / "DOOR.SYS");
  RewriteKeepingFile(dir / "DOOR.SYS", kNew);
  // is_symlink looks at the link itself, so this fails if a regular file has taken its place.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "DOOR.SYS"));
  EXPECT_EQ(ReadFile(dir / "node1/DOOR.SYS"), kNew);
  EXPECT_EQ(ReadFile(dir / "node1/KEEP.SYS"), kNew);
}

}  // namespace
}  // namespace mq::machine
