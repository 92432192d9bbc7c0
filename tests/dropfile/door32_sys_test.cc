/*
 * Runs ParseDoor32Sys on DOOR32.SYS contents made from the eleven lines of kTelnet and checks the
 * CallRecord it fills. Parsed supplies the fixed clock kNow and a new record each time, and With
 * replaces single lines, counted from 1. The tests mark out what the reader tolerates, such as
 * short files, large record numbers and long times, and which numbers still end in a
 * machine::Failure.
 */
#include "dropfile/door32_sys.h"

#include <gtest/gtest.h>

#include "dropfile/drop_test_lines.h"
#include "dropfile/expected_caller.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using testing::Crlf;
using testing::ExpectFields;
using testing::FieldRow;
using testing::kNow;
using testing::With;
using C = CallRecord;

const std::vector<std::string> kTelnet = {
    "2", "7", "115200", "Mystic BBS v1.12", "12", "John Smith", "Johnny", "50", "60", "1", "3",
};

// Takes raw bytes instead of lines, so that tests can choose the line ends and cut the file short.
CallRecord Parsed(const std::string& bytes) {
  CallRecord call;
  ParseDoor32Sys(bytes, kNow, call);
  return call;
}

TEST(Door32SysTest, TelnetCallWithHandle) {
  CallRecord call = Parsed(Crlf(kTelnet));
  const std::vector<FieldRow> expected = {
      {"DropFileKind", &C::DropFileKind, kDoor32Sys},
      {"Door32CommType", &C::Door32CommType, 2},
      {"Door32Handle", &C::Door32Handle, 7},
      {"BaudText", &C::BaudText, "115200"},
      {"DteRateText", &C::DteRateText, "115200"},
      {"ComPort", &C::ComPort, 1},
      {"LocalMode", &C::LocalMode},
      {"UserRecordNumber", &C::UserRecordNumber},
      {"UserName", &C::UserName, "John Smith"},
      {"AliasName", &C::AliasName, "Johnny"},
      {"SecurityLevel", &C::SecurityLevel},
      {"TimeLeftAtEntry", &C::TimeLeftAtEntry},
      {"ColorMode", &C::ColorMode},
      {"NodeNumber", &C::NodeNumber},
      {"LocalScreen", &C::LocalScreen},
      {"TimesOn", &C::TimesOn},
      {"LogonTime", &C::LogonTime},
      {"LogonMinutes", &C::LogonMinutes},
  };
  ExpectFields(call, expected);
  EXPECT_EQ(call.DropLines.size(), 11u);
}

TEST(Door32SysTest, LocalCall) {
  CallRecord call = Parsed(Crlf(With(kTelnet, {{1, "0"}, {2, "0"}, {3, "0"}})));
  EXPECT_EQ(call.Door32CommType, 0);
  EXPECT_EQ(call.Door32Handle, 0);
  EXPECT_EQ(call.BaudText, "LOCAL");
  EXPECT_EQ(call.ComPort, 0);
  EXPECT_EQ(call.LocalMode, 1);
}

TEST(Door32SysTest, HandlesAreRecordedAsGiven) {
  // Which line the caller is on is for the door to find out; the reader only records.
  const std::pair<std::vector<std::string>, std::pair<int16_t, int32_t>> cases[] = {
      {With(kTelnet, {{2, "-1"}}), {2, -1}},
      {With(kTelnet, {{1, "0"}, {2, "5"}}), {0, 5}},
      {With(kTelnet, {{1, "1"}, {2, "3"}}), {1, 3}},
      {With(kTelnet, {{2, "2147483647"}}), {2, 2147483647}},
  };
  // A handle of -1 and one given with local type 0 are both kept, and the largest signed 32-bit
  // value must fit.
  for (const auto& [lines, expected] : cases) {
    CallRecord call = Parsed(Crlf(lines));
    EXPECT_EQ(call.Door32CommType, expected.first);
    EXPECT_EQ(call.Door32Handle, expected.second);
  }
}

TEST(Door32SysTest, FilesFromTodaysBoards) {
  CallRecord crlf = Parsed(Crlf(kTelnet));
  std::string lf = testing::Lf(kTelnet);
  // LF ends are one byte long, so removing one byte takes off just the last line end.
  std::string no_final_end = lf.substr(0, lf.size() - 1);
  for (const std::string& bytes : {lf, no_final_end}) {
    CallRecord call = Parsed(bytes);
    EXPECT_EQ(call.DropLines, crlf.DropLines);
    EXPECT_EQ(call.NodeNumber, 3);
  }
  // Only the first lines: the rest are empty, an empty node is node 1.
  CallRecord short_file = Parsed("2\n7\n");
  // There is no minimum line count here: missing text is empty and missing minutes are 0.
  EXPECT_EQ(short_file.UserName, "");
  EXPECT_EQ(short_file.NodeNumber, 1);
  EXPECT_EQ(short_file.TimeLeftAtEntry, 0);
}

TEST(Door32SysTest, MinutesCappedAndNodeZeroIsOne) {
  // 99999 does not fit in 16 bits but is still capped at 1440, so the cap has to come before the
  // value is narrowed.
  const std::pair<std::string, int16_t> minutes[] = {
      {"32756", 1440}, {"1441", 1440}, {"1440", 1440}, {"99999", 1440}, {"15", 15}};
  for (const auto& [line, left] : minutes) {
    EXPECT_EQ(Parsed(Crlf(With(kTelnet, {{9, line}}))).TimeLeftAtEntry, left);
  }
  EXPECT_EQ(Parsed(Crlf(With(kTelnet, {{11, "0"}}))).NodeNumber, 1);
  EXPECT_EQ(Parsed(Crlf(With(kTelnet, {{10, "0"}}))).ColorMode, 0);
  // Terminal type 3 turns colour on just as 1 does; 0 turns it off.
  EXPECT_EQ(Parsed(Crlf(With(kTelnet, {{10, "3"}}))).ColorMode, -1);
}

// Boards with more than 32767 users write record numbers the door has no use for.
TEST(Door32SysTest, UserRecordNumberTakes32Bits) {
  // The field holds 16 bits. A number above 32767 becomes 0 instead of failing or wrapping, so
  // 32768 gives 0, not -32768, while -1 fits and is kept.
  struct Case {
    std::string line;
    int16_t held;
  } cases[] = {
      {"12", 12}, {"32767", 32767}, {"32768", 0}, {"40000", 0}, {"2147483647", 0}, {"-1", -1},
  };
  for (const Case& c : cases) {
    CallRecord call = Parsed(Crlf(With(kTelnet, {{5, c.line}})));
    EXPECT_EQ(call.UserRecordNumber, c.held) << c.line;
    EXPECT_EQ(call.UserName, "John Smith") << c.line;
  }
}

TEST(Door32SysTest, NumberTooLargeIsOverflowAtCode32) {
  for (const auto& [line, text] : std::vector<std::pair<int, std::string>>{
           {1, "70000"}, {5, "3000000000"}, {9, "3000000000"}}) {
    try {
      Parsed(Crlf(With(kTelnet, {{line, text}})));
      ADD_FAILURE() << "no failure for " << text;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
      EXPECT_EQ(failure.location(), 32);
    }
  }
}

}  // namespace
}  // namespace mq::dropfile
