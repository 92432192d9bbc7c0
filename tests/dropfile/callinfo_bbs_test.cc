/*
 * Checks the CALLINFO.BBS reader and writer against each other. `Parsed` turns a list of lines
 * into bytes and then into a record, with the clock fixed at `kNow`, and `Written` turns a record
 * back into bytes. Tests start from the 36-line sample and swap single lines by number, so a
 * difference in the output points at the rule for that line. The cases cover the speed codes, the
 * ways a call counts as local, short files and the failures of bad input.
 */
#include "dropfile/callinfo_bbs.h"

#include <gtest/gtest.h>

#include "dropfile/drop_test_lines.h"
#include "dropfile/expected_caller.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using testing::Crlf;
using testing::ExpectFields;
using testing::FieldRow;
using testing::FirstLines;
using testing::kNow;
using testing::With;
using C = CallRecord;

// Tests address these entries by position counted from 1: `{29, "COM0"}` replaces "COM2". Adding
// or removing an entry shifts every later number used below. Entries such as "TEXT24" carry their
// own line number, so a misplaced line is easy to spot in a failed comparison.
const std::vector<std::string> kCallinfo = {
    "JOHN SMITH",
    "3",
    "SPRINGFIELD",
    "50",
    "60",
    "COLOR",
    "SECRET",
    "12",
    "5",
    "TEXT10",
    "08:15 AM",
    "1,2",
    "3",
    "1000",
    "200",
    "07",
    "217-555-1212",
    "12/24/93 08:15",
    "N",
    "Z",
    "12/20/93",
    "42",
    "24",
    "TEXT24",
    "10",
    "20",
    "TEXT27",
    "REMOTE",
    "COM2",
    "01/01/70",
    "14400",
    "TEXT32",
    "MNP/V42",
    "TEXT34",
    "2",
    "TEXT36",
};

// A failure thrown by the parser passes through to the test, which the bad-line cases depend on.
CallRecord Parsed(const std::vector<std::string>& lines) {
  CallRecord call;
  ParseCallinfoBbs(Crlf(lines), kNow, call);
  return call;
}

// The record as the door leaves it when nothing changed during the call.
std::string Written(CallRecord call) {
  call.TimeLeft = call.TimeLeftAtEntry;
  return FormatCallinfoBbs(call);
}

TEST(CallinfoBbsTest, ReadsEveryField) {
  CallRecord call = Parsed(kCallinfo);
  const std::vector<FieldRow> expected = {
      {"DropFileKind", &C::DropFileKind, kCallinfoBbs},
      {"UserName", &C::UserName},
      {"BaudText", &C::BaudText},
      {"City", &C::City},
      {"SecurityLevel", &C::SecurityLevel},
      {"TimeLeftAtEntry", &C::TimeLeftAtEntry},
      {"GraphicsText", &C::GraphicsText, "COLOR"},
      {"ColorMode", &C::ColorMode},
      {"Password", &C::Password},
      {"MinutesUsed", &C::MinutesUsed, 5},
      {"LogonTime", &C::LogonTime, "08:15"},
      {"LogonMinutes", &C::LogonMinutes, 495},
      {"ConferencesText", &C::ConferencesText, "1,2"},
      {"HomePhone", &C::HomePhone},
      {"LastCallDate", &C::LastCallDate, "12-24-93"},
      {"ExpertMode", &C::ExpertMode},
      {"Protocol", &C::Protocol},
      {"LastFileScanDate", &C::LastFileScanDate},
      {"TimesOn", &C::TimesOn, 42},
      {"Uploads", &C::Uploads},
      {"Downloads", &C::Downloads},
      {"ComPortText", &C::ComPortText},
      {"ComPort", &C::ComPort},
      {"LocalMode", &C::LocalMode},
      {"BirthDate", &C::BirthDate},
      {"DteRateText", &C::DteRateText, "14400"},
      {"ErrorCorrected", &C::ErrorCorrected, -1},
      {"NodeNumber", &C::NodeNumber, 2},
      {"LocalScreen", &C::LocalScreen},
  };
  ExpectFields(call, expected);
}

TEST(CallinfoBbsTest, WritesTheSameFileBack) {
  // Line 16 (07) is carried back as read, as are lines 11 and 18 whole.
  EXPECT_EQ(Written(Parsed(kCallinfo)), Crlf(kCallinfo));
  CallRecord call = Parsed(kCallinfo);
  call.TimeLeft = 33;
  call.MinutesUsed = 40;
  EXPECT_EQ(FormatCallinfoBbs(call), Crlf(With(kCallinfo, {{5, "33"}, {9, "40"}})));
}

TEST(CallinfoBbsTest, SpeedCodeTableBothWays) {
  const std::pair<std::string, std::string> rows[] = {
      {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
  };
  for (const auto& [code, speed] : rows) {
    EXPECT_EQ(CallinfoSpeedForCode(code), speed);
    EXPECT_EQ(CallinfoCodeForSpeed(speed), code);
    CallRecord call = Parsed(With(kCallinfo, {{2, code}}));
    EXPECT_EQ(call.BaudText, speed);
    EXPECT_EQ(call.LocalMode, code == "5" ? 1 : 0);
    EXPECT_EQ(Written(call), Crlf(With(kCallinfo, {{2, code}})));
  }
  // Codes and speeds not in the table stay as they are, both ways.
  for (const std::string other : {"6", "03", "57600", ""}) {
    // Codes are matched as text, so "03" is not code 3.
    SCOPED_TRACE(other);
    EXPECT_EQ(CallinfoSpeedForCode(other), std::nullopt);
    CallRecord call = Parsed(With(kCallinfo, {{2, other}}));
    EXPECT_EQ(call.BaudText, other);
    EXPECT_EQ(Written(call), Crlf(With(kCallinfo, {{2, other}})));
  }
}

TEST(CallinfoBbsTest, LocalConnectionType) {
  for (const std::string type : {"LOCAL", "local", "Local"}) {
    CallRecord call = Parsed(With(kCallinfo, {{28, type}}));
    EXPECT_EQ(call.BaudText, "LOCAL");
    EXPECT_EQ(call.LocalMode, 1);
    // The speed is now LOCAL, so line 2 is written as its code; line 28 as read.
    EXPECT_EQ(Written(call), Crlf(With(kCallinfo, {{2, "5"}, {28, type}})));
  }
  CallRecord com0 = Parsed(With(kCallinfo, {{29, "COM0"}}));
  EXPECT_EQ(com0.ComPort, 0);
  EXPECT_EQ(com0.LocalMode, 1);
  EXPECT_EQ(com0.BaudText, "LOCAL");
}

// WWIV writes a bare port number where COM1 belongs; it goes back as read.
TEST(CallinfoBbsTest, ABarePortNumberIsThatPort) {
  const std::pair<std::string, int16_t> cases[] = {{"1", 1}, {"2", 2}, {"15", 15}, {"0", 0}};
  for (const auto& [line, port] : cases) {
    SCOPED_TRACE(line);
    CallRecord call = Parsed(With(kCallinfo, {{29, line}}));
    EXPECT_EQ(call.ComPort, port);
    EXPECT_EQ(call.LocalMode, port == 0 ? 1 : 0);
    EXPECT_EQ(call.ComPortText, line);
    if (port != 0) {
      EXPECT_EQ(Written(call), Crlf(With(kCallinfo, {{29, line}})));
    }
  }
}

// A node that is empty, zero or negative becomes 1, so the record holds no node below 1 for these
// inputs.
TEST(CallinfoBbsTest, ErrorCorrectionAndNode) {
  EXPECT_EQ(Parsed(With(kCallinfo, {{33, "V32BIS"}})).ErrorCorrected, 0);
  EXPECT_EQ(Parsed(With(kCallinfo, {{33, "MNP5"}})).ErrorCorrected, -1);
  EXPECT_EQ(Parsed(With(kCallinfo, {{35, "0"}})).NodeNumber, 1);
  EXPECT_EQ(Parsed(With(kCallinfo, {{35, "-4"}})).NodeNumber, 1);
  EXPECT_EQ(Parsed(With(kCallinfo, {{35, ""}})).NodeNumber, 1);
  EXPECT_EQ(Parsed(With(kCallinfo, {{31, ""}})).DteRateText, "");
}

TEST(CallinfoBbsTest, ThirtyLineFileIsRewrittenWith36Lines) {
  CallRecord call = Parsed(FirstLines(kCallinfo, 30));
  EXPECT_EQ(call.NodeNumber, 1);
  std::vector<std::string> expected = FirstLines(kCallinfo, 30);
  for (const std::string line : {"", "", "", "", "1", ""}) expected.push_back(line);
  EXPECT_EQ(Written(call), Crlf(expected));
}

TEST(CallinfoBbsTest, BadLinesFailAtCodeTwenty) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {With(kCallinfo, {{29, "CO"}}), machine::err::kIllegalFunctionCall},
      {FirstLines(kCallinfo, 28), machine::err::kIllegalFunctionCall},  // no port line
      {With(kCallinfo, {{5, "32768"}}), machine::err::kOverflow},
      {With(kCallinfo, {{35, "99999"}}), machine::err::kOverflow},
  };
  for (const auto& [lines, error] : cases) {
    try {
      Parsed(lines);
      // ADD_FAILURE lets the loop go on, so one case that fails to throw does not hide the cases
      // after it.
      ADD_FAILURE() << "no failure";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), error);
      EXPECT_EQ(failure.location(), 20);
    }
  }
}

}  // namespace
}  // namespace mq::dropfile
