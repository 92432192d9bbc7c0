/*
 * Checks the caller's record in PCBoard's user file, first as bytes in memory and then in a file
 * on disk. ParseUserRecord fills the call and keeps the raw image; ApplyUserRecord builds the new
 * record from that image and the call's fields. ReadPcboardUserRecord and WritePcboardUserRecord
 * do the file side, finding the 400-byte record by its number. A write therefore needs an earlier
 * read of the same call, and bytes the door does not change must survive it.
 */
#include "dropfile/pcboard_user_file.h"

#include <gtest/gtest.h>

#include "dropfile/pcboard_fixtures.h"
#include "machine/failure.h"
#include "support/scratch_dir.h"

namespace mq::dropfile {
namespace {

using namespace fixtures;

// Seed 3 is also what the file fixture below uses for record 3, so the bytes between the fields
// are the same in both places.
std::vector<uint8_t> UserImage(const std::vector<Field>& changes = {}) {
  return Bytes(Record(kPcboardUserRecordSize, With(UserRecordFields(), changes), 3));
}

CallRecord Parsed(const std::vector<uint8_t>& image, int16_t kind = kPcboardSys) {
  CallRecord call;
  ParseUserRecord(image, kind, call);
  return call;
}

TEST(PcboardUserFileTest, ReadsTheCallersFields) {
  CallRecord call = Parsed(UserImage());
  EXPECT_EQ(call.City, "HOMETOWN, ST");
  EXPECT_EQ(call.DataPhone, "555-123-4567");
  EXPECT_EQ(call.HomePhone, "555-765-4321");
  // The stored 931224 is year, month, day and is held as month-day-year. The other two dates,
  // 931220 and 941231, are kept just as the file has them.
  EXPECT_EQ(call.LastCallDate, "12-24-93");
  EXPECT_EQ(call.ExpertMode, "N");
  EXPECT_EQ(call.Protocol, "Z");
  EXPECT_EQ(call.LastFileScanDate, "931220");
  EXPECT_EQ(call.SecurityLevel, 20);
  EXPECT_EQ(call.TimesOn, 42);
  EXPECT_EQ(call.PageLength, 23);
  EXPECT_EQ(call.Uploads, 7);
  EXPECT_EQ(call.Downloads, 9);
  // The comment keeps its full 30 characters, trailing blanks included, while the city and the
  // phones lose theirs.
  EXPECT_EQ(call.Comment, "LIKES TRIVIA                  ");
  EXPECT_EQ(call.ElapsedTimeOn, 100);
  EXPECT_EQ(call.ExpirationDate, "941231");
  EXPECT_EQ(call.UserRecordImage, UserImage());
}

// The image has a city, level 20 and 42 calls, but they must not reach the call here, or they
// would compete with the values USERS.SYS gives.
TEST(PcboardUserFileTest, ForUsersSysOnlyTheDatesAreTaken) {
  CallRecord call = Parsed(UserImage(), kUsersSys);
  EXPECT_EQ(call.LastCallDate, "12-24-93");
  EXPECT_EQ(call.LastFileScanDate, "931220");
  EXPECT_EQ(call.ExpirationDate, "941231");
  EXPECT_EQ(call.City, "");
  EXPECT_EQ(call.SecurityLevel, 0);
  EXPECT_EQ(call.TimesOn, 0);
}

// The third row is the edge case: six blanks become an empty string, and an empty string goes back
// as an empty string, with no separators left over. The padding to the field width is done
// elsewhere.
TEST(PcboardUserFileTest, LastDateOnIsReorderedBothWays) {
  struct Case {
    std::string file, held, back;
  } cases[] = {
      {"931224", "12-24-93", "931224"},
      {"000101", "01-01-00", "000101"},
      {"      ", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LastDateFromUserFile(c.file), c.held) << c.file;
    EXPECT_EQ(LastDateForUserFile(c.held), c.back) << c.held;
  }
}

TEST(PcboardUserFileTest, AnUnchangedCallGivesBackTheSameBytes) {
  EXPECT_EQ(ApplyUserRecord(Parsed(UserImage())), UserImage());
  // A blank last date on stays blank (rather than becoming "--").
  std::vector<uint8_t> blank_date = UserImage({Text(87, 6, "")});
  EXPECT_EQ(ApplyUserRecord(Parsed(blank_date)), blank_date);
}

// Fields PCBoard wrote in a form the door reads differently (leading blanks, NULs, a date that
// does not reorder back) stay as they were when the call did not change them.
TEST(PcboardUserFileTest, BytesTheCallDidNotChangeGoBackAsRead) {
  const std::vector<Field> odd_fields[] = {
      {Text(25, 24, "  HOMETOWN, ST")}, {Nul(61, 13, "555-123-4567"), Nul(74, 13, "")},
      {Text(87, 6, " 31224")},          {Text(87, 6, "9312")},
      {Nul(123, 30, "LIKES TRIVIA")},
  };
  for (const std::vector<Field>& fields : odd_fields) {
    std::vector<uint8_t> image = UserImage(fields);
    // The message names the offset of the first field only, so a failure at 61 may come from
    // either phone number.
    EXPECT_EQ(ApplyUserRecord(Parsed(image)), image) << fields[0].offset;
  }
}

// In a USERS.SYS call the caller's details come from USERS.SYS, whose texts are padded with NULs:
// PCBoard's record gets them padded with blanks, and a field that already reads the same is left
// as it is.
TEST(PcboardUserFileTest, TextFromUsersSysIsPaddedWithBlanks) {
  // This parse takes the dates and the image and leaves the rest at its defaults. The lines below
  // have to supply every other field that is written, or the record would not match.
  CallRecord call = Parsed(UserImage(), kUsersSys);
  call.City = "HOMETOWN, ST";
  // The length 14 is needed because a string built from the literal alone would end at the first
  // NUL. Twelve characters and two NULs make 14, one more than the 13 bytes of the record's field.
  call.DataPhone = std::string("555-000-1111\0\0", 14);  // USERS.SYS keeps the NULs of phones
  call.HomePhone = std::string("555-765-4321\0\0", 14);
  call.ExpertMode = "N";
  call.Protocol = std::string(1, '\0');
  call.Comment = "LIKES TRIVIA";
  // The numbers come from USERS.SYS too; here they are the record's own.
  call.SecurityLevel = 20;
  call.TimesOn = 42;
  call.PageLength = 23;
  call.Uploads = 7;
  call.Downloads = 9;
  // Two fields differ from the file: the new data phone, padded with a blank, and the protocol,
  // whose single NUL becomes a blank. The home phone has NULs too, but its text equals the stored
  // one, so its bytes stay.
  EXPECT_EQ(ApplyUserRecord(call), UserImage({Text(61, 13, "555-000-1111"), Text(99, 1, " ")}));
}

TEST(PcboardUserFileTest, WritesTheDoorsFields) {
  CallRecord call = Parsed(UserImage());
  // Longer than the 24-byte field, so it is cut there and must not run into the bytes after it.
  call.City = "A VERY LONG CITY NAME THAT IS CUT";
  call.SecurityLevel = 255;
  call.PageLength = 0;
  call.TimesOn = 43;
  // Two-byte counters keep their low 16 bits: 65541 is stored as 5, and -1 as two FF bytes.
  // One-byte fields are treated differently, as the next test shows.
  call.Uploads = 65536 + 5;
  call.Downloads = -1;
  call.ExpertMode = "Y";
  EXPECT_EQ(ApplyUserRecord(call),
            UserImage({Text(25, 24, "A VERY LONG CITY NAME TH"), Byte(107, 255), Byte(110, 0),
                       Int16(108, 43), Int16(111, 5), Int16(113, -1), Text(98, 1, "Y")}));
}

// Security level and page length must be within 0 to 255. Wrapping would be harmful here, since
// 256 would become level 0, so the apply step throws kOverflow.
TEST(PcboardUserFileTest, OneByteFieldsOutOfRangeStopTheWrite) {
  struct Case {
    int32_t security;
    int16_t page_length;
  } cases[] = {{256, 23}, {-1, 23}, {20, 256}, {20, -5}};
  for (const Case& c : cases) {
    CallRecord call = Parsed(UserImage());
    call.SecurityLevel = c.security;
    call.PageLength = c.page_length;
    try {
      ApplyUserRecord(call);
      ADD_FAILURE() << c.security << " " << c.page_length;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
    }
    // The failed attempt must leave the kept image as read, so that the call still holds the
    // record it came with.
    EXPECT_EQ(call.UserRecordImage, UserImage());
  }
}

TEST(PcboardUserFileTest, EveryShortLengthIsAnError) {
  std::vector<uint8_t> whole = UserImage();
  for (size_t length = 0; length < kPcboardUserRecordSize; ++length) {
    CallRecord call;
    std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(length));
    // Covers every length from 0 to 399. The parse must refuse them all, because fields near the
    // end would lie outside the data.
    EXPECT_THROW(ParseUserRecord(part, kPcboardSys, call), machine::Failure) << length;
  }
}

// Numbers count from 1, so the offset is (number - 1) * 400. The largest, 32767, gives 13,106,400,
// far beyond a 16-bit value; zero and negative numbers are refused before they could give a
// negative offset.
TEST(PcboardUserFileTest, RecordOffsets) {
  EXPECT_EQ(UserRecordOffset(1), 0);
  EXPECT_EQ(UserRecordOffset(3), 800);
  EXPECT_EQ(UserRecordOffset(32767), int64_t{32766} * 400);
  for (int16_t bad : {0, -1, -32768}) {
    try {
      UserRecordOffset(bad);
      ADD_FAILURE() << bad;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kBadRecordNumber);
    }
  }
}

// A user file of five records in a real directory, the caller's being number 3.
class UserFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 5; ++n) {
      // The other four records get their own seeds, 11, 12, 14 and 15, so a write to the wrong
      // place changes bytes that the comparison can see.
      contents_ += n == 3 ? Record(kPcboardUserRecordSize, UserRecordFields(), 3)
                          : Record(kPcboardUserRecordSize, {Text(0, 25, "OTHER")}, 10 + n);
    }
    WriteFile(dir_ / "users", contents_);
    call_.UsersFilePath = dir_ / "users";
    call_.UserRecordNumber = 3;
  }
  // Dereferences the result unchecked, so the file must exist; the test for a missing file asks
  // ReadFile directly.
  std::string ReadBack() { return *testing::ReadFile(dir_ / "users"); }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    testing::WriteFile(path, bytes);
  }

  testing::ScratchDir dir_;
  std::string contents_;
  CallRecord call_;
};

TEST_F(UserFileOnDisk, WritesTheCallersRecordAloneInPlace) {
  // Has to come before the apply step, which starts from the image stored by this read.
  ReadPcboardUserRecord(call_);
  EXPECT_EQ(call_.City, "HOMETOWN, ST");
  call_.TimesOn = 99;
  call_.SecurityLevel = 30;
  WritePcboardUserRecord(call_, ApplyUserRecord(call_));
  std::string after = ReadBack();
  // Stops here if the file grew or shrank, before the contents are compared.
  ASSERT_EQ(after.size(), contents_.size());
  std::string expected = contents_;
  expected.replace(
      800, 400,
      Record(kPcboardUserRecordSize, With(UserRecordFields(), {Int16(108, 99), Byte(107, 30)}), 3));
  EXPECT_EQ(after, expected);
}

TEST_F(UserFileOnDisk, BadRecordNumbersAreAnErrorAndNothingIsWritten) {
  // The file has five records, so 6 is the first number past the end. The empty image after each
  // failure shows that nothing was stored that a later write could use.
  for (int16_t number : {0, -2, 6, 1000}) {
    call_.UserRecordNumber = number;
    try {
      ReadPcboardUserRecord(call_);
      ADD_FAILURE() << number;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kBadRecordNumber) << number;
    }
    EXPECT_TRUE(call_.UserRecordImage.empty());
  }
  // A record of the right size, but where the file has none, is not appended.
  call_.UserRecordNumber = 6;
  // Calls the writer without a successful read before it, so the writer must do its own check.
  // Record 6 would start at 2000, the exact end of the file, where a write would silently add 400
  // bytes.
  EXPECT_THROW(WritePcboardUserRecord(call_, std::vector<uint8_t>(400, 'x')), machine::Failure);
  EXPECT_EQ(ReadBack(), contents_);
}

TEST_F(UserFileOnDisk, AShortLastRecordIsBeyondTheEnd) {
  // Leaves 1199 bytes, so record 3, at 800 to 1199, lacks its last byte. A partial record counts
  // as a bad record number and is not read in part.
  WriteFile(dir_ / "users", contents_.substr(0, 3 * 400 - 1));
  try {
    ReadPcboardUserRecord(call_);
    ADD_FAILURE();
  } catch (const machine::Failure& failure) {
    EXPECT_EQ(failure.error_number(), machine::err::kBadRecordNumber);
  }
}

TEST_F(UserFileOnDisk, AMissingUserFileIsNotFoundAndNotCreated) {
  call_.UsersFilePath = dir_ / "nousers";
  try {
    ReadPcboardUserRecord(call_);
    ADD_FAILURE();
  } catch (const machine::Failure& failure) {
    EXPECT_EQ(failure.error_number(), machine::err::kFileNotFound);
  }
  // Opening a file for update can create it in some modes; a wrong path must not leave an empty
  // user file behind.
  EXPECT_FALSE(testing::ReadFile(dir_ / "nousers"));
}

}  // namespace
}  // namespace mq::dropfile
