/*
 * Checks copying between open files, first through CopyFileBytes itself and then through
 * FileReplacer, which puts copies and writes into one new file. CopyFileBytes lets the kernel copy
 * and turns to reads and writes when that is refused; the refusal is kept in a flag the caller
 * owns and hands to the next call. Tests reach the second way by passing the flag already set, or
 * by passing a scripted kernel copy that refuses. Results are compared with slices of generated
 * text.
 */
#include "machine/file_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "machine/dos_files.h"
#include "machine/failure.h"
#include "support/error_number.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::ErrorNumberOf;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// Numbered lines make bytes from the wrong place visible, and the final resize cuts the last line
// to give exactly the size asked for. One line with a single digit takes 10 bytes, so a size of 12
// gives that line, a quote and an "l".
std::string SomeBytes(size_t size) {
  std::string bytes;
  for (int i = 0; bytes.size() < size; ++i) bytes += "\"line " + std::to_string(i) + "\"\r\n";
  bytes.resize(size);
  return bytes;
}

// A source file and a new file to copy into, both open.
struct CopyFiles {
  explicit CopyFiles(const std::string& bytes) {
    WriteFile(dir / "FROM.DAT", bytes);
    from = open((dir / "FROM.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    to = open((dir / "TO.DAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  ~CopyFiles() {
    close(from);
    close(to);
  }
  // This reads by name, so it sees what was written while the descriptor is still open. The text
  // for a missing file keeps it from passing as an empty copy.
  std::string Copied() const { return ReadFile(dir / "TO.DAT").value_or("<missing>"); }

  // The destructor's body closes both descriptors before this member is destroyed and the
  // directory goes.
  ScratchDir dir;
  int from = -1, to = -1;
};

TEST(CopyFileBytesTest, CopiesTheBytesFromAnOffsetOnAfterWhatTheFileHolds) {
  const std::string bytes = SomeBytes(3 << 20);
  struct Row {
    int64_t offset, length;
  } rows[] = {{0, 3 << 20}, {5, 10}, {(3 << 20) - 3, 3}, {1000, 0}, {123, (2 << 20) + 7}};
  for (bool kernel_refused : {false, true}) {
    for (const Row& row : rows) {
      CopyFiles files(bytes);
      ASSERT_EQ(write(files.to, "head", 4), 4);
      // No row starts at offset 7, so a copy that read from the descriptor's own position would
      // give wrong bytes, and one that moved it would fail the last check.
      ASSERT_EQ(lseek(files.from, 7, SEEK_SET), 7);
      bool refused = kernel_refused;
      EXPECT_EQ(CopyFileBytes(files.from, row.offset, files.to, row.length, refused), 0);
      EXPECT_EQ(refused, kernel_refused);
      EXPECT_EQ(files.Copied(), "head" + bytes.substr(static_cast<size_t>(row.offset),
                                                      static_cast<size_t>(row.length)))
          << row.offset << " " << row.length << (kernel_refused ? " by reads and writes" : "");
      EXPECT_EQ(lseek(files.from, 0, SEEK_CUR), 7) << "the source's own place stays";
    }
  }
}

TEST(CopyFileBytesTest, ASourceThatEndsFirstIsTold) {
  for (bool kernel_refused : {false, true}) {
    CopyFiles files("twelve bytes");
    bool refused = kernel_refused;
    // Of twelve bytes, eight lie after offset 4, fewer than the 20 asked for. Those eight still
    // reach the target, and kSourceEnded is returned in place of an error number.
    EXPECT_EQ(CopyFileBytes(files.from, 4, files.to, 20, refused), kSourceEnded);
    EXPECT_EQ(files.Copied(), "ve bytes");
  }
}

// A kernel copy that copies the first ten bytes and then answers as `answer` says (an error
// number, or 0 for a copy of nothing).
struct ScriptedKernel {
  // The test passes Copy as a plain function, which can carry no state, so the answer and the
  // count are static. They outlive a row and have to be set anew for each one.
  static inline int answer = 0;
  static inline int calls = 0;
  static ssize_t Copy(int from, off64_t* from_offset, int to, off64_t* to_offset, size_t length,
                      unsigned flags) {
    if (calls++ == 0) {
      // The first call does copy, so whatever takes over must go on after these ten bytes;
      // starting again would double them.
      return copy_file_range(from, from_offset, to, to_offset, std::min<size_t>(length, 10), flags);
    }
    if (answer == 0) return 0;
    errno = answer;
    return -1;
  }
};

TEST(CopyFileBytesTest, WhereTheKernelRefusesReadsAndWritesGoOnAndOtherFailuresAreTold) {
  const std::string bytes = SomeBytes(1 << 20);
  // EXDEV, ENOSYS, EINVAL and EOPNOTSUPP mean that the kernel will not copy here, so the copy is
  // finished another way and the flag is set. An answer of 0 before the length is reached must
  // also end in a full copy, but leaves the flag clear. The remaining errors are returned as they
  // are.
  struct Row {
    int answer;
    int result;
    bool refused;
  } rows[] = {
      {EXDEV, 0, true}, {ENOSYS, 0, true}, {EINVAL, 0, true},       {EOPNOTSUPP, 0, true},
      {0, 0, false},    {EIO, EIO, false}, {ENOSPC, ENOSPC, false}, {EBADF, EBADF, false},
  };
  for (const Row& row : rows) {
    CopyFiles files(bytes);
    ScriptedKernel::answer = row.answer;
    ScriptedKernel::calls = 0;
    bool refused = false;
    EXPECT_EQ(CopyFileBytes(files.from, 0, files.to, 1 << 19, refused, ScriptedKernel::Copy),
              row.result)
        << row.answer;
    EXPECT_EQ(refused, row.refused) << row.answer;
    if (row.result != 0) continue;
    EXPECT_EQ(files.Copied(), bytes.substr(0, 1 << 19)) << row.answer;
    if (!row.refused) continue;
    int calls = ScriptedKernel::calls;
    // The second half is copied with the flag still set from the first, so the call count must not
    // move.
    EXPECT_EQ(CopyFileBytes(files.from, 1 << 19, files.to, 1 << 19, refused, ScriptedKernel::Copy),
              0);
    EXPECT_EQ(ScriptedKernel::calls, calls) << "a kernel that refused is not asked again";
    EXPECT_EQ(files.Copied(), bytes) << row.answer;
  }
}

// Copies and writes go to the new file in the order they are made, copies that go on where the
// one before ended as one.
TEST(FileReplacerTest, CopiedBytesKeepTheirPlaceAmongWrittenOnes) {
  ScratchDir dir;
  const std::string old_bytes = SomeBytes(1 << 20);
  WriteFile(dir / "PLAYER.DAT", old_bytes);
  std::optional<FileReader> old_file = FileReader::Open(dir / "PLAYER.DAT");
  ASSERT_TRUE(old_file.has_value());
  FileReplacer replacer(dir / "PLAYER.DAT");
  replacer.Write("head ");
  replacer.CopyFrom(*old_file, 0, 10);
  // This starts at 10, where the copy before ended, and the empty copy at 30 changes nothing, so
  // together they give the first 30 bytes. Further down, offset 50 is copied after 100: the order
  // of the calls decides, not the order of the offsets.
  replacer.CopyFrom(*old_file, 10, 20);
  replacer.CopyFrom(*old_file, 30, 0);
  replacer.Write(" mid ");
  replacer.CopyFrom(*old_file, 100, 5);
  replacer.CopyFrom(*old_file, 50, 5);
  replacer.CopyFrom(*old_file, 1000, (1 << 20) - 1000);
  replacer.Commit();
  EXPECT_EQ(ReadFile(dir / "PLAYER.DAT"), "head " + old_bytes.substr(0, 30) + " mid " +
                                              old_bytes.substr(100, 5) + old_bytes.substr(50, 5) +
                                              old_bytes.substr(1000));
}

// Where no thread can be started (a process limit), the copies are made by the caller.
TEST(FileReplacerTest, WithoutAThreadTheCopiesAreMadeAllTheSame) {
  ScratchDir dir;
  chmod(dir.path().c_str(), 0777);
  const std::string old_bytes = SomeBytes(3 << 20);
  WriteFile(dir / "OLD.DAT", old_bytes);
  int status = testing::RunUnprivileged([&] {
    // The limit on processes also counts threads and does not hold root back, so the work runs
    // unprivileged, in a child that takes the limit away with it.
    rlimit no_more{0, 0};
    setrlimit(RLIMIT_NPROC, &no_more);
    return ErrorNumberOf([&] {
      std::optional<FileReader> old_file = FileReader::Open(dir / "OLD.DAT");
      FileReplacer replacer(dir / "NEW.DAT");
      replacer.CopyFrom(*old_file, 0, 2 << 20);
      replacer.Write(" middle ");
      replacer.CopyFrom(*old_file, 2 << 20, 1 << 20);
      replacer.Commit();
    });
  });
  if (status == testing::kCannotDropRoot) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir / "NEW.DAT"),
            old_bytes.substr(0, 2 << 20) + " middle " + old_bytes.substr(2 << 20));
}

TEST(FileReplacerTest, ACopyPastTheEndOfTheOldFileFailsAndLeavesTheFile) {
  ScratchDir dir;
  WriteFile(dir / "PLAYER.DAT", "old bytes");
  std::optional<FileReader> old_file = FileReader::Open(dir / "PLAYER.DAT");
  ASSERT_TRUE(old_file.has_value());
  try {
    // The replacer lives inside the try block, so it is destroyed before the handler runs and its
    // new file is gone when the entries are counted. Only 5 of the 9 old bytes lie after offset 4,
    // too few for the 10 asked for.
    FileReplacer replacer(dir / "PLAYER.DAT");
    replacer.CopyFrom(*old_file, 4, 10);
    replacer.Commit();
    ADD_FAILURE() << "committed";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.error_number(), err::kInputPastEnd);
    EXPECT_EQ(failure.what(), dir / "PLAYER.DAT" + " ended while it was copied");
  }
  EXPECT_EQ(ReadFile(dir / "PLAYER.DAT"), "old bytes");
  EXPECT_EQ(testing::EntryCount(dir.path()), 1);
}

}  // namespace
}  // namespace mq::machine
