/*
 * Checks the DORINFOn.DEF reader and writer with a twelve-line sample. This format differs from
 * its neighbours in taking the node number from the file's name, so `Parsed` puts a path in the
 * record before it parses. Tests compare the record's fields, or set the minutes left and compare
 * the file written back. The port line decides between a local and a remote call on reading, and
 * the record's LocalMode decides it on writing.
 */
#include "dropfile/dorinfo_def.h"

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

const std::vector<std::string> kDorinfo = {
    "MARBLE BBS",  "SAM", "SYSOP", "COM2", "9600 BAUD,N,8,1", "0", "JOHN", "SMITH",
    "SPRINGFIELD", "1",   "20",    "60",
};

CallRecord Parsed(const std::vector<std::string>& lines,
                  const std::string& path = "C:\\BBS\\DORINFO3.DEF") {
  CallRecord call;
  // Must come before the parse, which reads the node from this name: the default path gives node
  // 3.
  call.DropFilePath = path;
  ParseDorinfoDef(Crlf(lines), kNow, call);
  return call;
}

TEST(DorinfoDefTest, ReadsEveryField) {
  CallRecord call = Parsed(kDorinfo);
  const std::vector<FieldRow> expected = {
      {"DropFileKind", &C::DropFileKind, kDorinfoDef},
      {"DropBbsName", &C::DropBbsName},
      {"ComPortText", &C::ComPortText},
      {"ComPort", &C::ComPort},
      {"LocalMode", &C::LocalMode},
      {"BaudText", &C::BaudText},
      {"DteRateText", &C::DteRateText},
      {"FirstName", &C::FirstName},
      {"LastName", &C::LastName},
      {"UserName", &C::UserName},
      {"City", &C::City},
      {"GraphicsText", &C::GraphicsText, "1"},
      {"ColorMode", &C::ColorMode},
      {"SecurityLevel", &C::SecurityLevel, 20},
      {"TimeLeftAtEntry", &C::TimeLeftAtEntry},
      {"NodeNumber", &C::NodeNumber},
      {"LocalScreen", &C::LocalScreen},
      {"LogonTime", &C::LogonTime},
      {"LogonMinutes", &C::LogonMinutes},
      {"TimesOn", &C::TimesOn},
      {"LastCallDate", &C::LastCallDate},
  };
  ExpectFields(call, expected);
}

TEST(DorinfoDefTest, WritesTwelveLinesWithBlankBeforeNumbers) {
  CallRecord call = Parsed(kDorinfo);
  call.TimeLeft = 45;
  EXPECT_EQ(FormatDorinfoDef(call), Crlf(With(kDorinfo, {{11, " 20"}, {12, " 45"}})));
  call.TimeLeft = -3;  // a negative number has its sign instead of the blank
  call.SecurityLevel = -1;
  EXPECT_EQ(FormatDorinfoDef(call), Crlf(With(kDorinfo, {{11, "-1"}, {12, "-3"}})));

  // A line past the twelfth is carried back after them.
  std::vector<std::string> thirteen = kDorinfo;
  thirteen.push_back("EXTRA");
  CallRecord with13 = Parsed(thirteen);
  with13.TimeLeft = 60;
  EXPECT_EQ(FormatDorinfoDef(with13), Crlf(With(thirteen, {{11, " 20"}, {12, " 60"}})));
}

TEST(DorinfoDefTest, NodeComesFromTheFileName) {
  // A name without a digit and a name with 0 both give node 1.
  const std::pair<std::string, int16_t> cases[] = {
      {"C:\\BBS\\DORINFO3.DEF", 3}, {"DORINFO1.DEF", 1}, {"C:\\BBS\\DORINFO.DEF", 1},
      {"DORINFO.DEF", 1},           {"DORINFO0.DEF", 1}, {"/bbs/node9/DORINFO9.DEF", 9},
  };
  for (const auto& [path, node] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Parsed(kDorinfo, path).NodeNumber, node);
  }
}

// A bare "2" means the same as "COM2", and a bare "0" is a local call.
TEST(DorinfoDefTest, ABarePortNumberIsThatPort) {
  CallRecord call = Parsed(With(kDorinfo, {{4, "2"}}));
  EXPECT_EQ(call.ComPort, 2);
  EXPECT_EQ(call.LocalMode, 0);
  EXPECT_EQ(Parsed(With(kDorinfo, {{4, "0"}})).LocalMode, 1);
}

TEST(DorinfoDefTest, ComZeroIsLocalAndWrittenBackAsComZero) {
  CallRecord call = Parsed(With(kDorinfo, {{4, "COM0"}, {5, "0 BAUD,N,8,1"}}));
  EXPECT_EQ(call.ComPort, 0);
  EXPECT_EQ(call.LocalMode, 1);
  EXPECT_EQ(call.BaudText, "LOCAL");
  EXPECT_EQ(call.DteRateText, "LOCAL");
  call.TimeLeft = 60;
  EXPECT_EQ(FormatDorinfoDef(call),
            Crlf(With(kDorinfo, {{4, "COM0"}, {5, "0 BAUD,N,8,1"}, {11, " 20"}, {12, " 60"}})));

  // A remote call that the door turned local (carrier lost) is written back as COM0 too.
  CallRecord remote = Parsed(kDorinfo);
  // Only LocalMode changes here. The port read from the file was COM2, so this shows that the flag
  // alone makes the writer put out COM0.
  remote.LocalMode = 1;
  remote.TimeLeft = 60;
  EXPECT_EQ(FormatDorinfoDef(remote),
            Crlf(With(kDorinfo, {{4, "COM0"}, {11, " 20"}, {12, " 60"}})));
}

struct SpeedCase {
  std::string line5, baud;
};

TEST(DorinfoDefTest, SpeedIsTheLineUpToItsFirstBlank) {
  // Without a blank the whole line is the speed. An empty line gives an empty speed, not LOCAL,
  // because the port still makes the call remote.
  const SpeedCase cases[] = {
      {"9600 BAUD,N,8,1", "9600"},
      {"57600", "57600"},  // today's boards write the bare speed
      {"115200 BAUD", "115200"},
      {"", ""},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.line5);
    CallRecord call = Parsed(With(kDorinfo, {{5, c.line5}}));
    EXPECT_EQ(call.BaudText, c.baud);
    EXPECT_EQ(call.DteRateText, c.baud);
    call.TimeLeft = 60;
    EXPECT_EQ(FormatDorinfoDef(call),
              Crlf(With(kDorinfo, {{5, c.line5}, {11, " 20"}, {12, " 60"}})));
  }
}

TEST(DorinfoDefTest, GraphicsCodeGivesColour) {
  // Only "0" turns colour off; an empty line counts as colour.
  const std::pair<std::string, int16_t> cases[] = {{"0", 0}, {"1", -1}, {"2", -1}, {"", -1}};
  for (const auto& [code, colour] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Parsed(With(kDorinfo, {{10, code}})).ColorMode, colour);
  }
}

TEST(DorinfoDefTest, BadLinesFailAtCodeForty) {
  // 40000 is too large for the 16-bit minutes, and 9999999999 for the 32-bit security level.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {With(kDorinfo, {{4, "CO"}}), machine::err::kIllegalFunctionCall},
      {With(kDorinfo, {{4, ""}}), machine::err::kIllegalFunctionCall},
      {With(kDorinfo, {{12, "40000"}}), machine::err::kOverflow},
      {With(kDorinfo, {{11, "9999999999"}}), machine::err::kOverflow},
  };
  for (const auto& [lines, error] : cases) {
    try {
      Parsed(lines);
      ADD_FAILURE() << "no failure";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), error);
      EXPECT_EQ(failure.location(), 40);
    }
  }
}

TEST(DorinfoDefTest, LfOnlyFileWithoutLastLineEnd) {
  std::string bytes = testing::Lf(kDorinfo);
  // Removes the last LF, so one parse covers both bare LF ends and a missing final one.
  bytes.pop_back();
  CallRecord call;
  call.DropFilePath = "DORINFO3.DEF";
  ParseDorinfoDef(bytes, kNow, call);
  EXPECT_EQ(call.DropLines, Parsed(kDorinfo).DropLines);
}

}  // namespace
}  // namespace mq::dropfile
