/*
 * Reads and writes byte ranges at given offsets of a ten-byte file and checks the contents or the
 * error number afterwards. A record has to lie wholly inside the file, and writing neither creates
 * a file nor makes one longer. Each test builds its own scratch directory, so none depends on
 * another.
 */
#include "machine/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "machine/failure.h"
#include "support/error_number.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::ErrorNumberOf;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(RecordFileTest, ReadsExactlyTheRecordAtItsOffset) {
  ScratchDir dir;
  WriteFile(dir / "f", "0123456789");
  EXPECT_EQ(ReadRecordAt(dir / "f", 2, 3), Bytes("234"));
  EXPECT_EQ(ReadRecordAt(dir / "f", 0, 10), Bytes("0123456789"));
  // An empty record exactly at the end is still inside the file; offset 11 is refused even for
  // zero bytes.
  EXPECT_EQ(ReadRecordAt(dir / "f", 10, 0), Bytes(""));
}

TEST(RecordFileTest, ReadErrors) {
  ScratchDir dir;
  WriteFile(dir / "f", "0123456789");
  mkdir((dir / "d").c_str(), 0755);
  // Opening a FIFO for reading normally waits for a writer, and none comes here, so it has to be
  // refused without that wait.
  mkfifo((dir / "fifo").c_str(), 0644);
  // Bytes 8 to 10 are wanted but the last one is 9, so a partly available record is an error, not
  // a short result.
  EXPECT_EQ(ErrorNumberOf([&] { ReadRecordAt(dir / "f", 8, 3); }), err::kInputPastEnd);
  EXPECT_EQ(ErrorNumberOf([&] { ReadRecordAt(dir / "f", 11, 0); }), err::kInputPastEnd);
  EXPECT_EQ(ErrorNumberOf([&] { ReadRecordAt(dir / "f", -1, 1); }), err::kInputPastEnd);
  EXPECT_EQ(ErrorNumberOf([&] { ReadRecordAt(dir / "missing", 0, 1); }), err::kFileNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { ReadRecordAt(dir / "d", 0, 1); }), err::kPathFileAccessError);
  EXPECT_EQ(ErrorNumberOf([&] { ReadRecordAt(dir / "fifo", 0, 1); }), err::kPathFileAccessError);
}

TEST(RecordFileTest, WritesInPlaceAndKeepsTheSize) {
  ScratchDir dir;
  WriteFile(dir / "f", "0123456789");
  WriteRecordAt(dir / "f", 4, Bytes("abc"));
  EXPECT_EQ(ReadFile(dir / "f"), "0123abc789");
  // 7 + 3 is exactly 10, the last position at which three bytes fit.
  WriteRecordAt(dir / "f", 7, Bytes("XYZ"));
  EXPECT_EQ(ReadFile(dir / "f"), "0123abcXYZ");
}

TEST(RecordFileTest, NeverCreatesOrExtendsAFile) {
  ScratchDir dir;
  WriteFile(dir / "f", "0123456789");
  // Two of the three bytes would still fit, yet the later comparison shows that not even those are
  // written.
  EXPECT_EQ(ErrorNumberOf([&] { WriteRecordAt(dir / "f", 8, Bytes("abc")); }),
            err::kBadRecordNumber);
  EXPECT_EQ(ErrorNumberOf([&] { WriteRecordAt(dir / "f", 20, Bytes("a")); }),
            err::kBadRecordNumber);
  EXPECT_EQ(ReadFile(dir / "f"), "0123456789");
  EXPECT_EQ(ErrorNumberOf([&] { WriteRecordAt(dir / "new", 0, Bytes("a")); }), err::kFileNotFound);
  EXPECT_FALSE(ReadFile(dir / "new"));
}

TEST(RecordFileTest, AFileThatMayNotBeWrittenIsPermissionDenied) {
  ScratchDir dir;
  WriteFile(dir / "f", "0123456789");
  chmod((dir / "f").c_str(), 0444);
  int status = testing::RunUnprivileged(
      [&] { return ErrorNumberOf([&] { WriteRecordAt(dir / "f", 0, Bytes("a")); }); });
  if (status == testing::kCannotDropRoot) GTEST_SKIP() << "cannot give up root";
  EXPECT_EQ(status, err::kPermissionDenied);
  EXPECT_EQ(ReadFile(dir / "f"), "0123456789");
}

}  // namespace
}  // namespace mq::machine
