/*
 * Checks the helpers that read and write fields at byte offsets in a record. The puts and gets
 * work on one shared byte vector, so neighbouring and overlapping fields show what each call
 * touches. Offsets count from 0, while Mid counts characters from 1. Access past the record's end
 * and values too big for a byte are expected as machine::Failure, told apart by error number.
 */
#include "dropfile/record_bytes.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/failure.h"

namespace mq::dropfile {
namespace {

TEST(RecordBytesTest, NumbersAreLittleEndianTwosComplement) {
  std::vector<uint8_t> record(8, 0);
  PutInt16(record, 0, -2);
  PutInt32(record, 2, 0x12345678);
  PutByte(record, 7, 0xFE);
  EXPECT_EQ(record, (std::vector<uint8_t>{0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x00, 0xFE}));
  EXPECT_EQ(GetInt16(record, 0), -2);
  EXPECT_EQ(GetInt32(record, 2), 0x12345678);
  EXPECT_EQ(GetByte(record, 7), 0xFE);
  PutInt32(record, 2, -1);
  EXPECT_EQ(GetInt32(record, 2), -1);
  // Offset 4 lies inside the 32-bit field at 2 to 5, so this reads that field's upper half, now FF
  // FF.
  EXPECT_EQ(GetInt16(record, 4), -1);
}

TEST(RecordBytesTest, TextIsCutOrPaddedWithBlanksAndReadRaw) {
  std::vector<uint8_t> record(6, 'x');
  // Three bytes from offset 1 take "ABC" and drop "DE"; the empty text then blanks bytes 4 and 5,
  // and byte 0 keeps its 'x'.
  PutText(record, 1, 3, "ABCDE");
  PutText(record, 4, 2, "");
  EXPECT_EQ(GetText(record, 0, 6), "xABC  ");
  PutText(record, 0, 4, std::string("A\0", 2));
  EXPECT_EQ(GetText(record, 0, 4), std::string("A\0  ", 4));
}

TEST(RecordBytesTest, CleanTextTurnsNulsIntoBlanksAndTrims) {
  struct Case {
    std::string raw, clean;
  } cases[] = {
      {std::string("JOHN SMITH\0\0\0", 13), "JOHN SMITH"},
      {std::string("\0 JOHN\0SMITH \0", 14), "JOHN SMITH"},
      {std::string("\0\0\0", 3), ""},
      {"  X  ", "X"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanText(c.raw), c.clean);
}

TEST(RecordBytesTest, FieldTextEndsAtTheFirstNul) {
  struct Case {
    std::string raw, text;
  } cases[] = {
      {std::string("MARBLEMARY\0\0\0\0\0", 15), "MARBLEMARY"},
      {std::string("AB\0CD", 5), "AB"},
      {std::string("\0ABCD", 5), ""},
      {"JOHN ", "JOHN "},
      {"\x03\xb0X", "\x03\xb0X"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> record(c.raw.begin(), c.raw.end());
    // The extra byte after the field shows that the length bounds the read: without it "JOHN ",
    // which has no NUL, would come back as "JOHN !".
    record.push_back('!');
    EXPECT_EQ(GetFieldText(record, 0, c.raw.size()), c.text) << ::testing::PrintToString(c.raw);
  }
}

TEST(RecordBytesTest, MidTakesWhatTheTextHas) {
  EXPECT_EQ(Mid("931224", 3, 2), "12");
  EXPECT_EQ(Mid("931224", 5, 4), "24");
  EXPECT_EQ(Mid("93", 3, 2), "");
  EXPECT_EQ(Mid("93", 0, 2), "");
}

TEST(RecordBytesTest, FieldsOutsideTheRecordAreAnErrorNotARead) {
  std::vector<uint8_t> record(4, 0);
  // True for a Failure with kInputPastEnd, false when nothing is thrown or the number differs.
  auto past_end = [](auto fn) {
    try {
      fn();
    } catch (const machine::Failure& failure) {
      return failure.error_number() == machine::err::kInputPastEnd;
    }
    return false;
  };
  EXPECT_TRUE(past_end([&] { GetInt16(record, 3); }));
  EXPECT_TRUE(past_end([&] { GetInt32(record, 1); }));
  EXPECT_TRUE(past_end([&] { GetByte(record, 4); }));
  EXPECT_TRUE(past_end([&] { GetText(record, 2, 3); }));
  // Even an empty field must start within the record or right at its end: offset 5 of 4 bytes
  // fails, offset 4 below does not.
  EXPECT_TRUE(past_end([&] { GetText(record, 5, 0); }));
  EXPECT_TRUE(past_end([&] { GetFieldText(record, 2, 3); }));
  EXPECT_TRUE(past_end([&] { PutInt16(record, 3, 1); }));
  // 1 + SIZE_MAX wraps to 0, so a bounds check that adds offset and length would let this through.
  EXPECT_TRUE(past_end([&] { PutText(record, 1, SIZE_MAX, "x"); }));
  EXPECT_EQ(record, std::vector<uint8_t>(4, 0));
  EXPECT_EQ(GetText(record, 4, 0), "");
}

TEST(RecordBytesTest, OneByteFieldsTakeZeroTo255) {
  EXPECT_EQ(FitByte(0, "PageLength"), 0);
  EXPECT_EQ(FitByte(255, "PageLength"), 255);
  for (int64_t bad : {-1, 256, 70000}) {
    try {
      FitByte(bad, "SecurityLevel");
      ADD_FAILURE() << bad;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
      EXPECT_STREQ(
          failure.what(),
          ("SecurityLevel " + std::to_string(bad) + " does not fit its one-byte field").c_str());
    }
  }
  // The low 16 bits are read as signed: 70000 becomes 4464.
  EXPECT_EQ(Low16(70000), 70000 - 65536);
  EXPECT_EQ(Low16(-1), -1);
}

}  // namespace
}  // namespace mq::dropfile
