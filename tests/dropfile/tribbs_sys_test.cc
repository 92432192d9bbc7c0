#include "dropfile/tribbs_sys.h"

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

const std::vector<std::string> kTribbs = {
    "12",   "JOHN SMITH",   "SECRET",      "50",       "N",          "Y",
    "60",   "217-555-1212", "SPRINGFIELD", "01/01/70", "3",          "2",
    "2400", "9600",         "TEXT15",      "Y",        "MARBLE BBS", "JOHN SYSOP",
};

CallRecord Parsed(const std::vector<std::string>& lines) {
  CallRecord call;
  // Stand for the names known before the file is read, so a test can tell a field the parser set
  // from one it left alone.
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
  const std::vector<FieldRow> expected = {
      {"DropFileKind", &C::DropFileKind, kTribbsSys},
      {"UserName", &C::UserName},
      {"FirstName", &C::FirstName},
      {"Password", &C::Password},
      {"SecurityLevel", &C::SecurityLevel},
      {"ExpertMode", &C::ExpertMode},
      {"AnsiTerminal", &C::AnsiTerminal},
      {"TimeLeftAtEntry", &C::TimeLeftAtEntry},
      {"HomePhone", &C::HomePhone},
      {"City", &C::City},
      {"BirthDate", &C::BirthDate},
      {"NodeNumber", &C::NodeNumber},
      {"ComPort", &C::ComPort},
      {"BaudText", &C::BaudText, "2400"},
      {"DteRateText", &C::DteRateText},
      {"ErrorCorrected", &C::ErrorCorrected, -1},
      {"DropBbsName", &C::DropBbsName},
      {"SysopName", &C::SysopName, "JOHN SYSOP"},
      {"SysopFirstName", &C::SysopFirstName, "JOHN"},
      {"SysopLastName", &C::SysopLastName, "SYSOP"},
      {"ColorMode", &C::ColorMode, 0},  // not changed by TRIBBS.SYS
      {"LocalScreen", &C::LocalScreen},
      {"LogonTime", &C::LogonTime},
      {"LogonMinutes", &C::LogonMinutes},
      {"TimesOn", &C::TimesOn},
      {"LastCallDate", &C::LastCallDate},
  };
  ExpectFields(call, expected);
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
  // The name is split at its first blank after trimming: "JANE" comes before it, and the second of
  // the two blanks stays at the front of the last name.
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
