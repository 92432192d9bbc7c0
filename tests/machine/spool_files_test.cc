// The spool's directories on the real file system: listing, making, the busy flag and moving a
// file aside without ever replacing another.
#include "machine/spool_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "machine/failure.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

TEST(SpoolFilesTest, ListsTheRegularFilesInByteOrder) {
  ScratchDir dir;
  for (const char* name : {"b.mql", "A.MQL", ".hidden", "a.mql"}) WriteFile(dir / name, "x");
  std::filesystem::create_directory(dir / "sub.mql");
  EXPECT_EQ(ListFiles(dir.path()),
            (std::vector<std::string>{".hidden", "A.MQL", "a.mql", "b.mql"}));
  EXPECT_THROW(ListFiles(dir / "missing"), Failure);
}

TEST(SpoolFilesTest, MakesEveryMissingDirectory) {
  ScratchDir dir;
  MakeDirectories(dir / "a/b/c");
  EXPECT_TRUE(IsDirectory(dir / "a/b/c"));
  MakeDirectories(dir / "a/b/c");  // there already
  WriteFile(dir / "file", "x");
  EXPECT_THROW(MakeDirectories(dir / "file/d"), Failure);
  EXPECT_THROW(MakeDirectories(dir / "file"), Failure);
  EXPECT_FALSE(IsDirectory(dir / "file"));
}

TEST(SpoolFilesTest, CreatesAFlagOnlyWhereThereIsNone) {
  ScratchDir dir;
  EXPECT_TRUE(CreateExclusive(dir / "00010064.bsy", "ours\n"));
  EXPECT_FALSE(CreateExclusive(dir / "00010064.bsy", "theirs\n"));
  EXPECT_EQ(ReadFile(dir / "00010064.bsy"), "ours\n");
  EXPECT_THROW(CreateExclusive(dir / "missing/00010064.bsy", ""), Failure);
}

TEST(SpoolFilesTest, MovesAsideUnderAFreeName) {
  ScratchDir dir;
  WriteFile(dir / "p.mql", "first");
  EXPECT_EQ(MoveAside(dir / "p.mql", dir / "bad"), dir / "bad/p.mql");
  for (const char* bytes : {"second", "third"}) {
    WriteFile(dir / "p.mql", bytes);
    MoveAside(dir / "p.mql", dir / "bad");
  }
  EXPECT_EQ(ReadFile(dir / "bad/p.mql"), "first");
  EXPECT_EQ(ReadFile(dir / "bad/p.mql.1"), "second");
  EXPECT_EQ(ReadFile(dir / "bad/p.mql.2"), "third");
  EXPECT_FALSE(std::filesystem::exists(dir / "p.mql"));
  EXPECT_THROW(MoveAside(dir / "gone.mql", dir / "bad"), Failure);
}

TEST(SpoolFilesTest, MovesAsideIntoAnotherFileSystemByACopy) {
  ScratchDir dir;
  const char* shm = "/dev/shm";
  struct stat here {
  }, there{};
  if (stat(dir.path().c_str(), &here) != 0 || stat(shm, &there) != 0 ||
      here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system here";
  }
  std::string other = std::string(shm) + "/mq-spool-" + std::to_string(getpid());
  WriteFile(dir / "p.mql", "bytes");
  std::string moved = MoveAside(dir / "p.mql", other);
  EXPECT_EQ(ReadFile(moved), "bytes");
  EXPECT_FALSE(std::filesystem::exists(dir / "p.mql"));
  std::filesystem::remove_all(other);
}

TEST(SpoolFilesTest, ASecondNameForAFileThatKeepsItsBytes) {
  ScratchDir dir;
  WriteFile(dir / "made.mql", "standings");
  LinkOrCopy(dir / "made.mql", dir / "copy.mql");
  std::filesystem::remove(dir / "made.mql");
  EXPECT_EQ(ReadFile(dir / "copy.mql"), "standings") << "the mailer deletes one name only";
  WriteFile(dir / "made.mql", "newer");
  EXPECT_THROW(LinkOrCopy(dir / "made.mql", dir / "copy.mql"), Failure) << "never replaced";
  EXPECT_EQ(ReadFile(dir / "copy.mql"), "standings");
}

TEST(SpoolFilesTest, FullPaths) {
  ScratchDir dir;
  testing::CurrentDir here(dir.path());
  EXPECT_EQ(AbsolutePath("LEAGUE.OUT"),
            std::filesystem::canonical(dir.path()).string() + "/LEAGUE.OUT");
  EXPECT_EQ(AbsolutePath("/a/./b/../c"), "/a/c");
}

}  // namespace
}  // namespace mq::machine
