/*
 * Checks the reader of GTUSER.BBS, a drop file whose first line holds the whole call in fields
 * parted by blanks. Parsed runs the reader at a given time, which matters because the minutes
 * since logon are taken off the time left. Port and node are not on that line:
 * ApplyGtuserConfigLines sets them separately from configuration lines. There is no write test
 * here, as this format is read only from the line and checked through the record.
 */
#include "dropfile/gtuser_bbs.h"

#include <gtest/gtest.h>

#include "dropfile/drop_test_lines.h"
#include "dropfile/expected_caller.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using testing::ExpectFields;
using testing::FieldRow;
using testing::kNow;  // 10:10
using C = CallRecord;

// The fifth field carries two speeds: the part before the comma goes to DteRateText and the part
// after it to BaudText.
const std::string kLine = "A JOHN SMITH X 9600,2400 ANSI 12/24/93 60 45 10:00";

CallRecord Parsed(const std::string& bytes, const machine::DateTime& now = kNow) {
  CallRecord call;
  ParseGtuserBbs(bytes, now, call);
  return call;
}

TEST(GtuserBbsTest, ReadsTheFieldsByTheirBlanks) {
  CallRecord call = Parsed(kLine + "\r\nSECOND LINE IS NOT READ\r\n");
  const std::vector<FieldRow> expected = {
      {"DropFileKind", &C::DropFileKind, kGtuserBbs},
      {"SecurityLevel", &C::SecurityLevel, 52},
      {"FirstName", &C::FirstName},
      {"LastName", &C::LastName},
      {"UserName", &C::UserName},
      {"DteRateText", &C::DteRateText},
      {"BaudText", &C::BaudText, "2400"},
      {"LocalMode", &C::LocalMode},
      {"ColorMode", &C::ColorMode},
      {"LastCallDate", &C::LastCallDate, "12/24/93"},
      {"LogonTime", &C::LogonTime, "10:00"},
      {"LogonMinutes", &C::LogonMinutes, 600},
      {"TimeLeftAtEntry", &C::TimeLeftAtEntry, 35},  // the smaller of 60 and 45, less 10 minutes on
      {"LocalScreen", &C::LocalScreen},
  };
  ExpectFields(call, expected);
  EXPECT_EQ(call.DropLines, std::vector<std::string>{kLine});
}

// The codes run backwards through three ranges: z to a give 1 to 26, Z to A give 27 to 52, and 9
// to 0 give 53 to 62. Anything else gives 63, including '\xff', which is a negative number where
// char is signed.
TEST(GtuserBbsTest, SecurityCodeTable) {
  const std::pair<char, int32_t> rows[] = {
      {'z', 1},  {'y', 2},  {'a', 26}, {'Z', 27}, {'A', 52},    {'9', 53},
      {'0', 62}, {' ', 63}, {'!', 63}, {'~', 63}, {'\xff', 63},
  };
  for (const auto& [code, level] : rows) {
    SCOPED_TRACE(code);
    EXPECT_EQ(GtuserSecurityLevel(code), level);
  }
  // Swaps just the first character of the sample line, so the code is also checked on its way
  // through the parser.
  EXPECT_EQ(Parsed("#" + kLine.substr(1)).SecurityLevel, 63);
  EXPECT_EQ(Parsed("z" + kLine.substr(1)).SecurityLevel, 1);
}

TEST(GtuserBbsTest, SpeedAndTerminalFields) {
  CallRecord local = Parsed("A JOHN SMITH X LOCAL ANSI 12/24/93 60 45 10:00");
  EXPECT_EQ(local.BaudText, "LOCAL");
  EXPECT_EQ(local.LocalMode, 1);
  CallRecord bare = Parsed("A JOHN SMITH X 2400 TTY 12/24/93 60 45 10:00");
  EXPECT_EQ(bare.BaudText, "2400");
  EXPECT_EQ(bare.DteRateText, "");
  EXPECT_EQ(bare.ColorMode, 0);
  // A lone semicolon stands for a last name of one blank. Joined to the first name with another
  // blank, it gives "JOHN" followed by two blanks.
  CallRecord semicolon = Parsed("A JOHN ; X 2400 TTY 12/24/93 60 45 10:00");
  EXPECT_EQ(semicolon.LastName, " ");
  EXPECT_EQ(semicolon.UserName, "JOHN  ");
}

// 00:10 is minute 10 and 23:50 is minute 1430; the difference of -1420 plus the 1440 minutes of a
// day is 20. The smaller figure, 45, less 20 leaves 25.
TEST(GtuserBbsTest, MinutesSinceLogonAcrossMidnight) {
  // Logged on at 23:50, read at 00:10: 20 minutes on, not minus 1420.
  CallRecord call = Parsed("A JOHN SMITH X 2400 ANSI 12/24/93 60 45 23:50", {2026, 12, 22, 0, 10});
  EXPECT_EQ(call.TimeLeftAtEntry, 25);
}

// Port and node fall back to 1 when their line is absent or its number is below 1. "COM3" does not
// count as a number, so the port is 1 although the text is kept.
TEST(GtuserBbsTest, ConfigurationLinesGivePortAndNode) {
  const struct {
    std::vector<std::string> config;
    std::string port_text;
    int16_t port, node;
  } cases[] = {
      {{}, "", 1, 1},
      {{"2"}, "2", 2, 1},
      {{"2", "5"}, "2", 2, 5},
      {{"0", "-3"}, "0", 1, 1},
      {{"COM3", "4"}, "COM3", 1, 4},
  };
  for (const auto& c : cases) {
    CallRecord call;
    ApplyGtuserConfigLines(c.config, call);
    EXPECT_EQ(call.ComPortText, c.port_text);
    EXPECT_EQ(call.ComPort, c.port);
    EXPECT_EQ(call.NodeNumber, c.node);
  }
}

// The last case lacks just the logon time, so a line with nine of its ten fields still fails.
TEST(GtuserBbsTest, EmptyOrShortLineFailsAtCode45) {
  for (const std::string& bytes : {std::string(""), std::string("\r\n"), std::string("   \r\n"),
                                   std::string("A"), std::string("A JOHN SMITH X 2400 ANSI"),
                                   std::string("A JOHN SMITH X 2400 ANSI 12/24/93 60 45")}) {
    SCOPED_TRACE(bytes);
    try {
      Parsed(bytes);
      ADD_FAILURE() << "no failure";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kIllegalFunctionCall);
      EXPECT_EQ(failure.location(), 45);
    }
  }
}

// 60000 is beyond 16 bits and fails even though 45, the smaller figure, would have been the one
// used.
TEST(GtuserBbsTest, MinuteFigureTooLargeIsOverflow) {
  try {
    Parsed("A JOHN SMITH X 2400 ANSI 12/24/93 60000 45 10:00");
    FAIL() << "no failure";
  } catch (const machine::Failure& failure) {
    EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
    EXPECT_EQ(failure.location(), 45);
  }
}

}  // namespace
}  // namespace mq::dropfile
