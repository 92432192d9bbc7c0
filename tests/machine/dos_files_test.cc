/*
 * Exercises file handling on real files in scratch directories: splitting text, turning system
 * errors into error numbers, reading, replacing a file through a temporary one beside it, and
 * rewriting a file so that its owner, group and other names survive. The usual path is to write
 * some files, make one call, then read back contents, mode, inode and the number of directory
 * entries, where one entry too many means a leftover temporary file. Expected failures pass
 * through ErrorNumberOf, whose 0 means that nothing failed. Refusals that root would not meet are
 * provoked inside RunUnprivileged, and the test is skipped if root's rights cannot be dropped.
 */
#include "machine/dos_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "machine/failure.h"
#include "machine/file_errors.h"
#include "support/error_number.h"
#include "support/file_flags.h"
#include "support/scratch_dir.h"
#include "support/small_file_system.h"

namespace mq::machine {
namespace {

using testing::EntryCount;
using testing::ErrorNumberOf;
using testing::GoneProcess;
using testing::KillMidway;
using testing::ReadFile;
using testing::RunUnprivileged;
using testing::ScopedImmutable;
using testing::ScratchDir;
using testing::SmallFileSystem;
using testing::WriteFile;

// The mask keeps the permission bits with set-user, set-group and sticky and drops the file type,
// so 0100640 gives 0640. The result of stat is not looked at: the struct starts zeroed, so a
// missing file reads as mode 0.
int ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return static_cast<int>(info.st_mode & 07777);
}

// CR LF counts as one line end, not two, so in the row ending in "four" the second CR LF and the
// lone LF give exactly two empty lines. A line end at the end of the text adds no empty line, yet
// a last line without one is still given.
TEST(SplitTextLinesTest, EndsLinesAtCrLfLfAndLoneCrAndStopsAtCtrlZ) {
  using Lines = std::vector<std::string>;
  // The literal with text behind Ctrl-Z is split in two because a hex escape takes in every hex
  // digit after it, and the "a" and "f" of "after" would become part of it. The row with a NUL
  // states its length, 5, since a string built from the bare literal would stop at the NUL.
  struct Row {
    std::string text;
    Lines expected;
  } rows[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"one\r\n\r\n\nfour\r\n", {"one", "", "", "four"}},
      {"one\r\ntwo\x1a"
       "after\r\n",
       {"one", "two"}},
      {"one\r\n\x1a", {"one"}},
      {"\x1a", {}},
      {"", {}},
      {"\r\n", {""}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
  };
  for (const Row& row : rows) EXPECT_EQ(SplitTextLines(row.text), row.expected) << row.text;
}

// A full disk and a used-up quota share 61, the three refusals share 70, and a missing file and a
// path through a non-directory share 76. The other errors tried here, EEXIST among them, come out
// as 75.
TEST(FileErrorNumberTest, MapsSystemErrorsToTheDoorsNumbers) {
  struct Row {
    int os_error, expected;
  } rows[] = {
      {ENOSPC, 61}, {EDQUOT, 61},  {EACCES, 70}, {EPERM, 70},  {EROFS, 70},
      {ENOENT, 76}, {ENOTDIR, 76}, {EIO, 75},    {EISDIR, 75}, {EEXIST, 75},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FileErrorNumber(row.os_error), row.expected) << row.os_error;
}

TEST(ReadFileBytesTest, ReadsEveryByteAndTellsMissingApart) {
  ScratchDir dir;
  // The length of 9 keeps the bytes from the NUL on: four letters, CR, LF, NUL, 0xff and Ctrl-Z.
  // Ctrl-Z is data to the byte readers; it ends the text only in SplitTextLines.
  std::string bytes("line\r\n\0\xff\x1a", 9);
  WriteFile(dir / "A.DAT", bytes);
  EXPECT_EQ(ReadFileBytes(dir / "A.DAT"), bytes);
  EXPECT_EQ(ReadFileBytes(dir / "MISSING.DAT"), std::nullopt);
  // A path that goes on below a regular file counts as missing, just like a name that is not
  // there. A directory does exist, so reading it has to throw and may not return nullopt.
  EXPECT_EQ(ReadFileBytes(dir / "A.DAT/X"), std::nullopt);
  EXPECT_EQ(ErrorNumberOf([&] { ReadFileBytes(dir.path()); }), err::kPathFileAccessError);
}

TEST(FileReaderTest, ReadsThePiecesInOrderToTheEnd) {
  ScratchDir dir;
  std::string bytes("line\r\n\0\xff\x1a", 9);
  WriteFile(dir / "A.DAT", bytes);
  std::optional<FileReader> file = FileReader::Open(dir / "A.DAT");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->size_at_open(), 9);
  // ReadInto appends, so the text already in the string has to survive. Nine bytes in pieces of at
  // most 4 arrive as 4, 4 and 1, and with the 4 bytes of "kept" the string grows to 8, 12 and 13.
  std::string read = "kept";
  std::vector<size_t> sizes;
  while (file->ReadInto(read, 4)) sizes.push_back(read.size());
  EXPECT_EQ(read, "kept" + bytes);
  EXPECT_EQ(sizes, (std::vector<size_t>{8, 12, 13}));
  EXPECT_FALSE(file->ReadInto(read, 4)) << "the end stays the end";
  EXPECT_EQ(read, "kept" + bytes);
  EXPECT_FALSE(FileReader::Open(dir / "MISSING.DAT").has_value());
  // Linux lets a directory be opened for reading and refuses only the read, so the failure shows
  // up in ReadInto and not in Open. The string must come out of the failed read unchanged.
  std::optional<FileReader> directory = FileReader::Open(dir.path());
  ASSERT_TRUE(directory.has_value());
  EXPECT_EQ(ErrorNumberOf([&] { directory->ReadInto(read, 4); }), err::kPathFileAccessError);
  EXPECT_EQ(read, "kept" + bytes);
}

TEST(FileReplacerTest, TheNewFileTakesThePlaceOfTheOldOnlyWhenCommitted) {
  ScratchDir dir;
  std::string path = dir / "PLAYER.DAT";
  WriteFile(path, "old");
  chmod(path.c_str(), 0640);
  {
    // This replacer goes out of scope without Commit, so its destructor is what has to take the
    // new file away. Two entries inside the scope and one after it show both halves of that.
    FileReplacer abandoned(path);
    abandoned.Write("never ");
    abandoned.Write("seen");
    EXPECT_EQ(EntryCount(dir.path()), 2) << "the new file stands beside the old one";
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(EntryCount(dir.path()), 1) << "the abandoned file was left behind";
  FileReplacer replacer(path);
  replacer.Write("new ");
  // An empty write between two others must neither add a byte nor end the contents early.
  replacer.Write("");
  replacer.Write("contents");
  EXPECT_EQ(ReadFile(path), "old");
  replacer.Commit();
  EXPECT_EQ(ReadFile(path), "new contents");
  // A newly created file gets its mode from the umask, so 0640 here shows that the mode of the old
  // file was carried over to the one that took its place.
  EXPECT_EQ(ModeOf(path), 0640);
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

// The work given to Commit runs once the new file is whole and before it is in place, with copies
// (made by the writing thread, which then also flushes) and without; when it fails, the file
// stays as it was and the new one goes.
TEST(FileReplacerTest, WorkDoneWhileTheNewFileIsFlushedComesBeforeItIsInPlace) {
  for (bool copied : {true, false}) {
    SCOPED_TRACE(copied ? "copied" : "written");
    ScratchDir dir;
    std::string path = dir / "PLAYER.DAT", source = dir / "OLD.DAT";
    WriteFile(path, "old");
    WriteFile(source, "copied bytes");
    std::optional<FileReader> from = FileReader::Open(source);
    ASSERT_TRUE(from);
    auto fill = [&](FileReplacer& replacer) {
      // Twelve is the whole length of "copied bytes", so the copy ends exactly at the end of the
      // source and the written text follows directly.
      if (copied) replacer.CopyFrom(*from, 0, 12);
      replacer.Write(" and written ones");
    };
    {
      FileReplacer failing(path);
      fill(failing);
      // The exception has to come out of Commit unchanged, with the rename not done. The scope
      // then destroys the replacer before the entries are counted, so the two that remain must be
      // PLAYER.DAT and OLD.DAT.
      EXPECT_THROW(failing.Commit(RenameSync::kNow, [] { throw Failure(61, 0, "full"); }), Failure);
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(EntryCount(dir.path()), 2) << "the new file was left behind";
    FileReplacer replacer(path);
    fill(replacer);
    std::optional<std::string> seen_meanwhile;
    // Reading through the final name from inside the work shows the order: had the rename come
    // first, the work would see the new contents. The optional also tells work that never ran from
    // work that read something.
    replacer.Commit(RenameSync::kNow, [&] { seen_meanwhile = ReadFile(path); });
    EXPECT_EQ(seen_meanwhile, "old");
    EXPECT_EQ(ReadFile(path), copied ? "copied bytes and written ones" : " and written ones");
    EXPECT_EQ(EntryCount(dir.path()), 2);
  }
}

// Where a file may not be linked (another user's file, a file system without links), the name
// gets a copy of it, made a piece at a time.
TEST(ReplaceWithSameFileTest, AFileThatCannotBeLinkedIsCopied) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  ScratchDir dir;
  // The directory is open to everyone so that the unprivileged user can create the copy in it. The
  // source belongs to root with mode 0644: that user may read it but not write it, and Linux with
  // protected hard links refuses to link such a file.
  chmod(dir.path().c_str(), 0777);
  std::string bytes;
  // Counting up gives lines that differ from each other, so a piece that is lost, doubled or out
  // of place changes the text. The loop stops once the text has reached 1 MiB.
  for (int i = 0; bytes.size() < (1 << 20); ++i) bytes += std::to_string(i) + "\r\n";
  WriteFile(dir / "PLAYER.TMP", bytes);
  chmod((dir / "PLAYER.TMP").c_str(), 0644);
  int status = RunUnprivileged([&] {
    return ErrorNumberOf([&] { ReplaceWithSameFile(dir / "PLAYER.TMP", dir / "PLAYER.DAT"); });
  });
  if (status == testing::kCannotDropRoot) GTEST_SKIP() << "cannot drop root's rights";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir / "PLAYER.DAT"), bytes);
  struct stat copy {
  }, original{};
  stat((dir / "PLAYER.DAT").c_str(), &copy);
  stat((dir / "PLAYER.TMP").c_str(), &original);
  EXPECT_NE(copy.st_ino, original.st_ino) << "a copy, not a link";
  // The source stays under its own name, so it and the copy are the two entries, and a temporary
  // file would be a third.
  EXPECT_EQ(EntryCount(dir.path()), 2);
}

// An empty file has the valid length 0, so a missing one needs a value that no length can take.
TEST(FileSizeTest, GivesTheLengthOrMinusOne) {
  ScratchDir dir;
  WriteFile(dir / "A.DAT", "12345");
  WriteFile(dir / "EMPTY.DAT", "");
  EXPECT_EQ(FileSize(dir / "A.DAT"), 5);
  EXPECT_EQ(FileSize(dir / "EMPTY.DAT"), 0);
  EXPECT_EQ(FileSize(dir / "MISSING.DAT"), -1);
}

TEST(AppendAndRemoveTest, AppendCreatesAndExtendsRemoveToleratesMissing) {
  ScratchDir dir;
  AppendToFile(dir / "QLWORK.ERR", "one\r\n");
  AppendToFile(dir / "QLWORK.ERR", "two\r\n");
  EXPECT_EQ(ReadFile(dir / "QLWORK.ERR"), "one\r\ntwo\r\n");
  RemoveFile(dir / "QLWORK.ERR");
  // The second call finds nothing to remove and must return without a failure. Appending is less
  // lenient: it creates the file but not the directory the file should lie in.
  RemoveFile(dir / "QLWORK.ERR");
  EXPECT_FALSE(std::filesystem::exists(dir / "QLWORK.ERR"));
  EXPECT_EQ(ErrorNumberOf([&] { AppendToFile(dir / "NO/X", "x"); }), err::kPathNotFound);
}

TEST(AtomicReplaceTest, WritesTheNewContentsAndKeepsTheOldMode) {
  ScratchDir dir;
  std::string path = dir / "PLAYER.DAT";
  // The old text is longer than the new one, so bytes left over from it would show up in the
  // comparison.
  WriteFile(path, "old contents that are longer than the new ones");
  chmod(path.c_str(), 0640);
  AtomicReplace(path, "new");
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ModeOf(path), 0640);
  EXPECT_EQ(EntryCount(dir.path()), 1) << "a temporary file was left behind";
}

TEST(AtomicReplaceTest, NewFileGetsTheUmaskMode) {
  ScratchDir dir;
  // The mask 027 takes group write and all rights of others from 0666, which leaves 0640. A umask
  // belongs to the whole process, so the former one is put back before the checks.
  mode_t old_mask = umask(027);
  AtomicReplace(dir / "MARBLEQ.BUL", "x\r\n");
  umask(old_mask);
  EXPECT_EQ(ReadFile(dir / "MARBLEQ.BUL"), "x\r\n");
  EXPECT_EQ(ModeOf(dir / "MARBLEQ.BUL"), 0640);
}

TEST(AtomicReplaceTest, WritesThroughASymbolicLink) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "bulletins");
  WriteFile(dir / "bulletins/BLT5", "old");
  std::filesystem::create_symlink(dir / "bulletins/BLT5", dir / "MARBLEQ.BLT");
  // A rename onto the link's own name would turn the link into a plain file and leave BLT5 old.
  // The replace therefore has to follow the link first and work on the file it names.
  AtomicReplace(dir / "MARBLEQ.BLT", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "MARBLEQ.BLT"));
  EXPECT_EQ(ReadFile(dir / "bulletins/BLT5"), "new");
}

TEST(AtomicReplaceTest, MissingDirectoryIsPathNotFound) {
  ScratchDir dir;
  EXPECT_EQ(ErrorNumberOf([&] { AtomicReplace(dir / "NO/MARBLEQ.BUL", "x"); }), err::kPathNotFound);
}

TEST(AtomicReplaceTest, UnwritableDirectoryLeavesTheOldFileAndIsPermissionDenied) {
  ScratchDir dir;
  std::string path = dir / "MARBLEQ.BUL";
  WriteFile(path, "old");
  chmod(path.c_str(), 0666);
  // Everyone may write the file but nobody may add an entry to the directory, so the failure comes
  // from making the new file. AtomicReplace does not fall back to writing in place, while
  // RewriteKeepingFile succeeds with this same setup.
  chmod(dir.path().c_str(), 0555);
  int status = RunUnprivileged([&] { return ErrorNumberOf([&] { AtomicReplace(path, "new"); }); });
  // Write permission returns before the skip can leave the test, because entries can be removed
  // only from a directory that may be written.
  chmod(dir.path().c_str(), 0755);
  if (status == testing::kCannotDropRoot) GTEST_SKIP() << "cannot drop root's rights";
  EXPECT_EQ(status, err::kPermissionDenied);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

// A writer killed at any moment leaves the file either wholly old or wholly new.
TEST(AtomicReplaceTest, KilledWriterNeverLeavesAPartialFile) {
  ScratchDir dir;
  std::string path = dir / "PLAYER.DAT";
  // The two contents differ in letter and in length, 2 MiB against 3 MiB, so a shortened or mixed
  // file equals neither.
  const std::string first(2 << 20, 'A');
  const std::string second(3 << 20, 'B');
  // Whole contents must be in place before the first round, since a kill after a delay of 0 may
  // come before the writer has replaced anything.
  AtomicReplace(path, first);
  // The delays go from nothing to 32 ms so that the kills land at different stages of the replace.
  // A round that finishes is no failure, as either content is accepted; odd rounds write the first
  // and even rounds the second.
  for (int delay_us : {0, 50, 200, 500, 1000, 2000, 4000, 8000, 16000, 32000}) {
    ASSERT_TRUE(KillMidway(delay_us, 1,
                           [&](int round) { AtomicReplace(path, round % 2 ? first : second); }));
    std::optional<std::string> now = ReadFile(path);
    ASSERT_TRUE(now.has_value());
    EXPECT_TRUE(*now == first || *now == second)
        << "partial file of " << now->size() << " bytes after " << delay_us << " us";
  }
}

TEST(StaleTempFilesTest, TheNameOfATemporaryFileCarriesItsWriter) {
  EXPECT_EQ(TempFileName("PLAYER.DAT", 1234, 7), ".PLAYER.DAT.1234.7.tmp");
  // TempFileOwner reads the process id back out of the name, and an empty optional means the name
  // is not a temporary file of PLAYER.DAT. The file's name matches in either case, but the ending
  // .tmp only in lower case. A process id that is missing, zero, negative, not a number or too
  // large for a long gives no owner, so such a file is not taken for a leftover. One number too
  // few or too many is refused as well.
  struct Row {
    const char* name;
    std::optional<long> owner;
  } rows[] = {
      {".PLAYER.DAT.1234.7.tmp", 1234}, {".player.dat.99.0.tmp", 99},
      {"PLAYER.DAT.1234.7.tmp", {}},    {".PLAYER.DAT.1234.tmp", {}},
      {".PLAYER.DAT.1234.7.tmp~", {}},  {".PLAYER.DAT.12x.7.tmp", {}},
      {".PLAYER.DAT.1234.7x.tmp", {}},  {".PLAYER.DAT.-5.0.tmp", {}},
      {".PLAYER.DAT.0.0.tmp", {}},      {".PLAYER.DAT..0.tmp", {}},
      {".PLAYER.DAT.1.2.3.tmp", {}},    {".PLAYER.KEP.1234.7.tmp", {}},
      {".PLAYER.DATA.1234.7.tmp", {}},  {".PLAYER.DAT.99999999999999999999999.0.tmp", {}},
      {".PLAYER.DAT.1234.7.TMP", {}},   {"PLAYER.DAT", {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(TempFileOwner(row.name, "PLAYER.DAT"), row.owner) << row.name;
}

TEST(StaleTempFilesTest, OnlyTheTemporaryFilesOfGoneProcessesBesideTheNamedFilesGo) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "bulletins");
  pid_t gone = GoneProcess();
  std::string dead_player = TempFileName("PLAYER.DAT", gone, 0);
  std::string dead_lower = TempFileName("player.dat", gone, 3);
  std::string dead_bulletin = "bulletins/" + TempFileName("TOPTEN", gone, 1);
  // The process running the test is alive, so its file must stay although the name has the right
  // form.
  std::string live_player = TempFileName("PLAYER.DAT", getpid(), 0);
  // The writer of this one is gone too, but DOOR.SYS is not in the list handed to
  // RemoveStaleTempFiles, so the file has to stay.
  std::string dead_drop_file = TempFileName("DOOR.SYS", gone, 0);
  for (const std::string& name :
       {dead_player, dead_lower, dead_bulletin, live_player, dead_drop_file,
        std::string("PLAYER.DAT"), std::string("PLAYER.TMP"), std::string("PLAYER.KEP")}) {
    WriteFile(dir / name, "x");
  }
  // The paths say which names to look for and in which directories; they need not exist
  // themselves. PLAYER.KEP has no temporary file here, and NO/SUCH.DAT lies in a directory that
  // does not exist, which must not end the call with a failure. The named files themselves stay.
  RemoveStaleTempFiles(
      {dir / "PLAYER.DAT", dir / "PLAYER.KEP", dir / "bulletins/TOPTEN", dir / "NO/SUCH.DAT"});
  for (const std::string& name : {dead_player, dead_lower, dead_bulletin}) {
    EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  }
  for (const std::string& name : {live_player, dead_drop_file, std::string("PLAYER.DAT"),
                                  std::string("PLAYER.TMP"), std::string("PLAYER.KEP")}) {
    EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  }
}

// A file size limit kills the writer (SIGXFSZ at its default) in the middle of its write.
TEST(StaleTempFilesTest, TheFileOfAWriterKilledWhileWritingGoes) {
  ScratchDir dir;
  std::string path = dir / "PLAYER.DAT";
  WriteFile(path, "old");
  int status = testing::RunInChild([&] {
    // The limits are set in a child so that they end with it. A core limit of 0 keeps the kill
    // from leaving a core file, and 512 bytes stop the write of 4096 part way.
    rlimit no_core{0, 0}, small{512, 512};
    setrlimit(RLIMIT_CORE, &no_core);
    // An ignored SIGXFSZ would be inherited, and the write would then fail with EFBIG.
    // AtomicReplace could clean up after that, and nothing would be left to test.
    signal(SIGXFSZ, SIG_DFL);
    setrlimit(RLIMIT_FSIZE, &small);
    AtomicReplace(path, std::string(4096, 'n'));
    return 0;
  });
  // A child that finishes returns 0, so -1 shows that it was cut off. Its process no longer lives
  // by the time RemoveStaleTempFiles looks at the id in the file's name.
  ASSERT_EQ(status, -1) << "the writer was not killed";
  ASSERT_EQ(EntryCount(dir.path()), 2) << "the killed writer left its temporary file";
  RemoveStaleTempFiles({path});
  EXPECT_EQ(EntryCount(dir.path()), 1);
  EXPECT_EQ(ReadFile(path), "old");
}

// RewriteKeepingFile on real files: the replace through a new file where that keeps the file as
// it was, the rewrite in place where the new file would belong to someone else, lose the file's
// other names or cannot be made at all.

constexpr char kOld[] = "COM1:\r\n38400\r\nthe board's old lines, longer than the new ones\r\n";
// The new text is a prefix of the old one, so a rewrite in place that did not shorten the file
// would leave the old third line at its end.
constexpr char kNew[] = "COM1:\r\n38400\r\n";

// Unlike ModeOf, a failed stat is reported here as a test failure. The expectation does not stop
// the test, and the caller gets the zeroed struct.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(RewriteKeepingFileTest, FileOfItsOwnIsReplacedThroughANewFile) {
  ScratchDir dir;
  std::string path = dir / "DOOR.SYS";
  WriteFile(path, kOld);
  chmod(path.c_str(), 0640);
  ino_t before = StatOf(path).st_ino;
  RewriteKeepingFile(path, kNew);
  EXPECT_EQ(ReadFile(path), kNew);
  // A different inode shows that another file was renamed into place. The old file still exists
  // while the new one is being made, so its inode number cannot be given out again in that time.
  EXPECT_NE(StatOf(path).st_ino, before) << "a crash never leaves a partial file";
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
  EXPECT_EQ(EntryCount(dir.path()), 1) << "a temporary file was left behind";
}

// A door killed while it rewrote the drop file left its temporary file beside it: the next
// rewrite, either way, removes it, and never the file of a process that lives.
TEST(RewriteKeepingFileTest, TemporaryFilesOfGoneWritersBesideItGo) {
  for (bool hard_linked : {false, true}) {
    SCOPED_TRACE(hard_linked ? "in place" : "through a new file");
    ScratchDir dir;
    std::string path = dir / "DOOR.SYS";
    WriteFile(path, kOld);
    if (hard_linked) {
      // A second name forces the rewrite in place, because a rename would leave NODE1.SYS with the
      // old contents. So the loop covers both ways of rewriting.
      ASSERT_EQ(link(path.c_str(), (dir / "NODE1.SYS").c_str()), 0);
    }
    std::string stale = dir / TempFileName("DOOR.SYS", GoneProcess(), 0);
    // This file carries the id of the very process that does the rewrite; it must stay, since that
    // process is alive.
    std::string live = dir / TempFileName("DOOR.SYS", getpid(), 7);
    WriteFile(stale, "x");
    WriteFile(live, "x");
    RewriteKeepingFile(path, kNew);
    EXPECT_EQ(ReadFile(path), kNew);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
  }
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
  // Equal inodes and a link count of 2 show that both names still lead to one file, not to two
  // files with equal text. The two entries counted next are DOOR.SYS and the directory bbs.
  EXPECT_EQ(StatOf(path).st_ino, StatOf(boards).st_ino);
  EXPECT_EQ(StatOf(path).st_nlink, 2u);
  EXPECT_EQ(EntryCount(dir.path()), 2);
}

TEST(RewriteKeepingFileTest, FileOfAnotherOwnerKeepsItsOwnerAndGroup) {
  ScratchDir dir;
  std::string path = dir / "DOOR.SYS";
  WriteFile(path, kOld);
  chmod(path.c_str(), 0664);
  // A new file would belong to the user running the test, so an owner and group unlike that user's
  // show whether the rewrite kept them. Giving a file to another user takes root's rights, hence
  // the skip.
  if (chown(path.c_str(), 4242, 4343) != 0) GTEST_SKIP() << "only root can give a file away";
  RewriteKeepingFile(path, kNew);
  EXPECT_EQ(ReadFile(path), kNew);
  EXPECT_EQ(StatOf(path).st_uid, 4242u);
  EXPECT_EQ(StatOf(path).st_gid, 4343u);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0664u);
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

// The board shares the node's files through their group: a drop file of the door's own user in
// the board's group must keep that group, which a new file beside it would not have.
TEST(RewriteKeepingFileTest, FileOfItsOwnUserInAnotherGroupKeepsItsGroup) {
  ScratchDir dir;
  std::string path = dir / "DOOR.SYS";
  WriteFile(path, kOld);
  chmod(path.c_str(), 0660);
  // Adding to the effective group gives a group that is certain to differ from it, while the owner
  // stays the running user. A check of the owner alone would pass here and lose the group.
  gid_t boards_group = getegid() + 4343;
  if (chown(path.c_str(), geteuid(), boards_group) != 0)
    GTEST_SKIP() << "only root can give a file to any group";
  RewriteKeepingFile(path, kNew);
  EXPECT_EQ(ReadFile(path), kNew);
  EXPECT_EQ(StatOf(path).st_uid, geteuid());
  EXPECT_EQ(StatOf(path).st_gid, boards_group);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0660u);
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

// The board's node directory is not the door's to write; the drop file in it is.
TEST(RewriteKeepingFileTest, DirectoryClosedToTheDoorStillGetsTheFileRewritten) {
  ScratchDir dir;
  std::string path = dir / "DOOR.SYS";
  WriteFile(path, kOld);
  chmod(path.c_str(), 0666);
  // With the directory closed, neither a new file nor a rename is possible, but mode 0666 still
  // lets the file itself be written. That leaves the rewrite in place as the only way.
  chmod(dir.path().c_str(), 0555);
  int status =
      RunUnprivileged([&] { return ErrorNumberOf([&] { RewriteKeepingFile(path, kNew); }); });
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
    // An immutable directory keeps its entries as they are, yet the files in it can still be
    // written. The scope lifts the attribute again before the scratch directory is removed, and
    // the unchanged inode afterwards shows that the file was rewritten in place.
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
  // The temporary file could be made beside the frozen one, so after the refused rename it has to
  // be removed again.
  EXPECT_EQ(EntryCount(dir.path()), 1);

  // The second half reaches the same refusal through mode bits: the file is read-only and the
  // directory closed, so an unprivileged user can neither write the one nor add to the other. It
  // starts from the old contents that the first half left untouched.
  chmod(path.c_str(), 0444);
  chmod(dir.path().c_str(), 0555);
  int status =
      RunUnprivileged([&] { return ErrorNumberOf([&] { RewriteKeepingFile(path, kNew); }); });
  chmod(dir.path().c_str(), 0755);
  if (status == testing::kCannotDropRoot) GTEST_SKIP() << "cannot drop root's rights";
  EXPECT_EQ(status, err::kPermissionDenied);
  EXPECT_EQ(ReadFile(path), kOld);
}

// On a disk with no block left, a text that needs one more block than the file has is refused
// with error 61 and the file keeps every old byte, under every name; a text that fits in the
// file's blocks is written. The old text fills its one block of the small file system exactly.
TEST(RewriteKeepingFileTest, AFullDiskLeavesTheFileAsItWasOrWritesWhatFits) {
  const std::string old_text(4096, 'o');
  struct Row {
    const char* name;
    bool hard_linked;
    std::string text;
    int error;  // 0: written
  } rows[] = {
      {"hard-linked, longer by a block", true, std::string(4142, 'n'), err::kDiskFull},
      {"hard-linked, as long", true, std::string(4096, 'n'), 0},
      {"hard-linked, shorter", true, std::string(347, 'n'), 0},
      {"of its own, longer by a block", false, std::string(4142, 'n'), err::kDiskFull},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    std::filesystem::create_directory(dir / "node");
    // Declared after the scratch directory, the small file system is destroyed before it, while
    // the directory it is mounted on still exists.
    SmallFileSystem disk(dir / "node", 64);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    std::string path = dir / "node/DOOR.SYS", boards = dir / "node/NODE1.SYS";
    WriteFile(path, old_text);
    if (row.hard_linked) {
      ASSERT_EQ(link(path.c_str(), boards.c_str()), 0);
    }
    ASSERT_TRUE(disk.Fill());
    EXPECT_EQ(ErrorNumberOf([&] { RewriteKeepingFile(path, row.text); }), row.error);
    const std::string& expected = row.error == 0 ? row.text : old_text;
    for (const std::string& name : {path, boards}) {
      // The path in boards is built for every row, but a file stands there only in the hard-linked
      // ones.
      if (name == boards && !row.hard_linked) continue;
      // A missing file reads as empty and fails the comparison without ending the test. Indexing
      // an empty string at 0 gives the NUL, so the message can be built in that case too.
      // EXPECT_TRUE with a short message avoids printing thousands of equal letters.
      std::string now = ReadFile(name).value_or("");
      EXPECT_TRUE(now == expected) << name << ": " << now.size() << " bytes, starting " << now[0];
    }
    // One entry beyond the file's own one or two names belongs to the filled disk, so any further
    // one would be a temporary file.
    EXPECT_EQ(EntryCount(dir / "node"), row.hard_linked ? 3 : 2) << "a temporary file is left";
  }
}

TEST(RewriteKeepingFileTest, MissingFileIsCreatedAndAMissingDirectoryIsPathNotFound) {
  ScratchDir dir;
  RewriteKeepingFile(dir / "DOOR.SYS", kNew);
  EXPECT_EQ(ReadFile(dir / "DOOR.SYS"), kNew);
  EXPECT_EQ(ErrorNumberOf([&] { RewriteKeepingFile(dir / "NO/DOOR.SYS", kNew); }),
            err::kPathNotFound);
  // An empty path has an error of its own and is not reported as a missing directory.
  EXPECT_EQ(ErrorNumberOf([&] { RewriteKeepingFile("", kNew); }), err::kBadFileName);
}

TEST(RewriteKeepingFileTest, SymbolicLinkRewritesTheFileItNames) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "node1");
  WriteFile(dir / "node1/DOOR.SYS", kOld);
  // The second name belongs to the file behind the symbolic link, so the rewrite has to count the
  // names of that file and not of the link. Otherwise KEEP.SYS would be left with the old text.
  ASSERT_EQ(link((dir / "node1/DOOR.SYS").c_str(), (dir / "node1/KEEP.SYS").c_str()), 0);
  std::filesystem::create_symlink(dir / "node1/DOOR.SYS", dir / "DOOR.SYS");
  RewriteKeepingFile(dir / "DOOR.SYS", kNew);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "DOOR.SYS"));
  EXPECT_EQ(ReadFile(dir / "node1/DOOR.SYS"), kNew);
  EXPECT_EQ(ReadFile(dir / "node1/KEEP.SYS"), kNew);
}

}  // namespace
}  // namespace mq::machine
