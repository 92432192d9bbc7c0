#include "dropfile/tribbs_sys.h"

#include <gtest/gtest.h>

#include "dropfile/drop_test_lines.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using testing::Crlf;
using testing::kNow;
using testing::With;

const std::vector<std::string> kTribbs = {
    "12",   "JOHN SMITH",   "SECRET",      "50",       "N",          "Y",
    "60",   "217-555-1212", "SPRINGFIELD", "01/01/70", "3",          "2",
    "2400", "9600",         "TEXT15",      "Y",        "MARBLE BBS", "JOHN SYSOP",
};

CallRecord Parsed(const std::vector<std::string>& lines) {
  CallRecord call;
  call.SysopFirstName = "CONFIG";
  call.SysopLastName = "NAME";
  call.SysopName = "CONFIG NAME";
  ParseTribbsSys(Crlf(lines), kNow, call);
  return call;
}

std::string Written(CallRecord call) {
  call.TimeLeft = call.TimeLeftAtEntry;
  return FormatTribbsSys(call);
}

TEST(TribbsSysTest, ReadsEveryField) {
  CallRecord call = Parsed(kTribbs);
  EXPECT_EQ(call.DropFileKind, kTribbsSys);
  EXPECT_EQ(call.UserRecordNumber, 12);
  EXPECT_EQ(call.UserName, "JOHN SMITH");
  EXPECT_EQ(call.FirstName, "JOHN");
  EXPECT_EQ(call.Password, "SECRET");
  EXPECT_EQ(call.SecurityLevel, 50);
  EXPECT_EQ(call.ExpertMode, "N");
  EXPECT_EQ(call.AnsiTerminal, -1);
  EXPECT_EQ(call.TimeLeftAtEntry, 60);
  EXPECT_EQ(call.HomePhone, "217-555-1212");
  EXPECT_EQ(call.City, "SPRINGFIELD");
  EXPECT_EQ(call.BirthDate, "01/01/70");
  EXPECT_EQ(call.NodeNumber, 3);
  EXPECT_EQ(call.ComPort, 2);
  EXPECT_EQ(call.BaudText, "2400");
  EXPECT_EQ(call.DteRateText, "9600");
  EXPECT_EQ(call.ErrorCorrected, -1);
  EXPECT_EQ(call.DropBbsName, "MARBLE BBS");
  EXPECT_EQ(call.SysopName, "JOHN SYSOP");
  EXPECT_EQ(call.SysopFirstName, "JOHN");
  EXPECT_EQ(call.SysopLastName, "SYSOP");
  EXPECT_EQ(call.ColorMode, 0);  // not changed by TRIBBS.SYS
  EXPECT_EQ(call.LocalScreen, -1);
  EXPECT_EQ(call.LogonTime, "10:10");
  EXPECT_EQ(call.LogonMinutes, 610);
  EXPECT_EQ(call.TimesOn, 1);
  EXPECT_EQ(call.LastCallDate, "01-01-80");
}

TEST(TribbsSysTest, WritesTheSameFileBack) {
  EXPECT_EQ(Written(Parsed(kTribbs)), Crlf(kTribbs));
  CallRecord call = Parsed(kTribbs);
  call.TimeLeft = 5;
  call.AnsiTerminal = 0;
  call.ErrorCorrected = 0;
  EXPECT_EQ(FormatTribbsSys(call), Crlf(With(kTribbs, {{6, "N"}, {7, "5"}, {16, "N"}})));
}

struct SpeedCase {
  std::string line13, line14, baud, dte, written13, written14;
};

TEST(TribbsSysTest, SpeedZeroIsLocalOnlyWhenExactlyZero) {
  const SpeedCase cases[] = {
      {"0", "0", "LOCAL", "LOCAL", "0", "0"},
      {"2400", "0", "2400", "2400", "2400", "2400"},
      {"0 ", "0", "0 ", "0 ", "0 ", "0 "},  // lines are not trimmed
      {"38400", "115200", "38400", "115200", "38400", "115200"},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.line13);
    CallRecord call = Parsed(With(kTribbs, {{13, c.line13}, {14, c.line14}}));
    EXPECT_EQ(call.BaudText, c.baud);
    EXPECT_EQ(call.DteRateText, c.dte);
    EXPECT_EQ(Written(call), Crlf(With(kTribbs, {{13, c.written13}, {14, c.written14}})));
  }
}

TEST(TribbsSysTest, LinesAreNotTrimmedExceptWhereSaid) {
  CallRecord call = Parsed(
      With(kTribbs,
           {{2, "JOHN SMITH "}, {5, " Y "}, {6, " Y "}, {16, "N "}, {18, "  JANE  Q OPERATOR "}}));
  EXPECT_EQ(call.UserName, "JOHN SMITH ");
  EXPECT_EQ(call.ExpertMode, "Y");
  EXPECT_EQ(call.AnsiTerminal, -1);
  EXPECT_EQ(call.ErrorCorrected, 0);
  EXPECT_EQ(call.SysopName, "JANE  Q OPERATOR");
  EXPECT_EQ(call.SysopFirstName, "JANE");
  EXPECT_EQ(call.SysopLastName, " Q OPERATOR");

  // A one-word name leaves the first names as they were.
  CallRecord single = Parsed(With(kTribbs, {{2, "JOHN"}, {18, "SYSOP"}}));
  EXPECT_EQ(single.FirstName, "");
  EXPECT_EQ(single.SysopName, "SYSOP");
  EXPECT_EQ(single.SysopFirstName, "CONFIG");
  EXPECT_EQ(single.SysopLastName, "NAME");
}

TEST(TribbsSysTest, NumberTooLargeIsOverflowAtCode73) {
  try {
    Parsed(With(kTribbs, {{11, "70000"}}));
    FAIL() << "no failure";
  } catch (const machine::Failure& failure) {
    EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
    EXPECT_EQ(failure.location(), 73);
  }
}

}  // namespace
}  // namespace mq::dropfile
