/*
 * Checks SFDOORS.DAT by parsing lines into a CallRecord and formatting the record back. Each test
 * changes a few lines of one 32-line sample, by line number from 1, and looks at the fields, the
 * rewritten file or both. Some lines are rebuilt from fields and so come back in a normal
 * spelling, while others return exactly as read. Numbers that do not fit are expected as an
 * overflow failure carrying the format's code.
 */
#include "dropfile/sfdoors_dat.h"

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

const std::vector<std::string> kSfdoors = {
    "12",     "JOHN SMITH", "SECRET", "JOHN",   "2400", "2",      "60",           "99",
    "TEXT9",  "TRUE",       "50",     "10",     "20",   "90",     "32700",        "45",
    "TEXT17", "TEXT18",     "TEXT19", "TEXT20", "TRUE", "TEXT22", "TEXT23",       "3",
    "77",     "4",          "1000",   "200",    "300",  "400",    "217-555-1212", "SPRINGFIELD",
};

CallRecord Parsed(const std::vector<std::string>& lines) {
  CallRecord call;
  ParseSfdoorsDat(Crlf(lines), kNow, call);
  return call;
}

std::string Written(CallRecord call) {
  call.TimeLeft = call.TimeLeftAtEntry;
  return FormatSfdoorsDat(call);
}

TEST(SfdoorsDatTest, ReadsEveryField) {
  CallRecord call = Parsed(kSfdoors);
  const std::vector<FieldRow> expected = {
      {"DropFileKind", &C::DropFileKind, kSfdoorsDat},
      {"UserName", &C::UserName},
      {"Password", &C::Password},
      {"FirstName", &C::FirstName},
      {"BaudText", &C::BaudText, "2400"},
      {"ComPort", &C::ComPort},
      {"TimeLeftAtEntry", &C::TimeLeftAtEntry},
      {"AnsiTerminal", &C::AnsiTerminal},
      {"ColorMode", &C::ColorMode},
      {"SecurityLevel", &C::SecurityLevel},
      {"Uploads", &C::Uploads},
      {"Downloads", &C::Downloads},
      {"LogonTime", &C::LogonTime, "9:5"},
      {"LogonMinutes", &C::LogonMinutes},  // the current time, not line 15
      {"ErrorCorrected", &C::ErrorCorrected},
      {"NodeNumber", &C::NodeNumber},
      {"HomePhone", &C::HomePhone},
      {"City", &C::City},
      {"LocalScreen", &C::LocalScreen},
      {"LastCallDate", &C::LastCallDate, "12-21-26"},
      {"TimesOn", &C::TimesOn},
  };
  ExpectFields(call, expected);
}

TEST(SfdoorsDatTest, WritesTheSameFileBack) {
  EXPECT_EQ(Written(Parsed(kSfdoors)), Crlf(kSfdoors));
  std::vector<std::string> with33 = kSfdoors;
  with33.push_back("LAST");
  EXPECT_EQ(Written(Parsed(with33)), Crlf(with33));
  CallRecord call = Parsed(kSfdoors);
  call.TimeLeft = 7;
  call.ErrorCorrected = 0;
  EXPECT_EQ(FormatSfdoorsDat(call), Crlf(With(kSfdoors, {{7, "7"}, {21, "FALSE"}})));
}

TEST(SfdoorsDatTest, SpeedZeroIsLocal) {
  const std::pair<std::string, std::string> cases[] = {
      {"0", "LOCAL"}, {"", "LOCAL"}, {"2400", "2400"}, {"57600", "57600"}};
  for (const auto& [line, baud] : cases) {
    SCOPED_TRACE(line);
    CallRecord call = Parsed(With(kSfdoors, {{5, line}}));
    EXPECT_EQ(call.BaudText, baud);
    EXPECT_EQ(Written(call), Crlf(With(kSfdoors, {{5, baud == "LOCAL" ? "0" : line}})));
  }
}

TEST(SfdoorsDatTest, AnsiAndErrorCorrectionFlags) {
  // The word is matched in lower case too. "Yes" is -1 in the ANSI and colour fields but 1 in
  // ErrorCorrected.
  CallRecord lower = Parsed(With(kSfdoors, {{10, "true"}, {21, "true"}}));
  EXPECT_EQ(lower.AnsiTerminal, -1);
  EXPECT_EQ(lower.ColorMode, -1);
  EXPECT_EQ(lower.ErrorCorrected, 1);
  // Line 10 comes back as read; line 21 as the word for the flag.
  EXPECT_EQ(Written(lower), Crlf(With(kSfdoors, {{10, "true"}, {21, "TRUE"}})));

  CallRecord off = Parsed(With(kSfdoors, {{10, "FALSE"}, {21, "FALSE"}}));
  EXPECT_EQ(off.AnsiTerminal, 0);
  EXPECT_EQ(off.ColorMode, 0);
  EXPECT_EQ(off.ErrorCorrected, 0);
}

TEST(SfdoorsDatTest, LogonSecondsAndMinuteCount) {
  const std::pair<std::string, std::string> cases[] = {
      {"32700", "9:5"}, {"0", "0:0"}, {"86399", "23:59"}, {"", "0:0"}};
  // Leftover seconds are dropped: 86399 is 23 hours, 59 minutes and 59 seconds, and gives "23:59".
  // An empty line counts as 0.
  for (const auto& [line, logon] : cases) {
    EXPECT_EQ(Parsed(With(kSfdoors, {{15, line}})).LogonTime, logon);
  }
  // Line 15 comes back as its number; line 16, only carried back, as read.
  CallRecord call = Parsed(With(kSfdoors, {{15, "032700"}, {16, "045"}}));
  EXPECT_EQ(Written(call), Crlf(With(kSfdoors, {{15, "32700"}, {16, "045"}})));
}

TEST(SfdoorsDatTest, NumbersTooLargeAreOverflowAtCode120) {
  for (const auto& [line, text] :
       std::vector<std::pair<int, std::string>>{{15, "2147483648"}, {7, "32768"}, {24, "-40000"}}) {
    SCOPED_TRACE(text);
    try {
      Parsed(With(kSfdoors, {{line, text}}));
      ADD_FAILURE() << "no failure";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
      EXPECT_EQ(failure.location(), 120);
    }
  }
  // Line 16 is only carried back: any count goes back as read.
  EXPECT_EQ(Written(Parsed(With(kSfdoors, {{16, "35791395"}}))),
            Crlf(With(kSfdoors, {{16, "35791395"}})));
}

}  // namespace
}  // namespace mq::dropfile
