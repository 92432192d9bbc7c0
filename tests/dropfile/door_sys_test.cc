/*
 * Checks how DOOR.SYS is read into a call record and written back. Tests build bytes from the
 * 52-line sample, parse them with a fixed clock and compare either the record's fields or the
 * formatted output. The writer mixes two sources: current values from the record for fields the
 * door may change, and the lines as read for those it only carries. Its output also depends on how
 * long a form was read, so several tests compare whole files.
 */
#include "dropfile/door_sys.h"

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

const std::vector<std::string> kFull = {
    "COM2:",
    "9600",
    "8",
    "1",
    "19200",
    "Y",
    "N",
    "Y",
    "N",
    "JOHN SMITH",
    "SPRINGFIELD",
    "217-555-1212",
    "217-555-1313",
    "SECRET",
    "100",
    "42",
    "12/24/93",
    "3600",
    "60",
    "GR",
    "24",
    "N",
    "1,2,3",
    "  4",
    "12/31/99",
    "007",
    "Z",
    "10",
    "20",
    "100",
    "1000",
    "01/01/70",
    "C:\\BBS",
    "C:\\BBS\\GEN",
    "SAM SYSOP",
    "JOHNNY",
    "00:00",
    "Y",
    "Y",
    "N",
    "07",
    "0",
    "12/20/93",
    "08:15",
    "07:00",
    "9999",
    "2",
    "300",
    "400",
    "A COMMENT",
    "05",
    "12",
};

// Takes raw bytes rather than lines, so that a test can choose its own line ends, leave the last
// one off or pass an empty file.
CallRecord Parsed(const std::string& bytes) {
  CallRecord call;
  ParseDoorSys(bytes, kNow, call);
  return call;
}

TEST(DoorSysTest, ReadsEveryField) {
  CallRecord call = Parsed(Crlf(kFull));
  const std::vector<FieldRow> expected = {
      {"DropFileKind", &C::DropFileKind, kDoorSys},
      {"ComPortText", &C::ComPortText, "COM2:"},
      {"ComPort", &C::ComPort},
      {"BaudText", &C::BaudText},
      {"LocalMode", &C::LocalMode},
      {"NodeNumber", &C::NodeNumber, 1},
      {"DteRateText", &C::DteRateText, "19200"},
      {"LocalScreen", &C::LocalScreen},
      {"PrinterOn", &C::PrinterOn, 0},
      {"PageBell", &C::PageBell, -1},
      {"CallerAlarm", &C::CallerAlarm, 0},
      {"UserName", &C::UserName},
      {"City", &C::City},
      {"HomePhone", &C::HomePhone},
      {"DataPhone", &C::DataPhone, "217-555-1313"},
      {"Password", &C::Password},
      {"SecurityLevel", &C::SecurityLevel, 100},
      {"TimesOn", &C::TimesOn, 42},
      {"LastCallDate", &C::LastCallDate, "12-24-93"},
      {"TimeLeftAtEntry", &C::TimeLeftAtEntry},
      {"GraphicsText", &C::GraphicsText, "GR"},
      {"ColorMode", &C::ColorMode},
      {"ExpertMode", &C::ExpertMode},
      {"ConferencesText", &C::ConferencesText, "1,2,3"},
      {"CurrentConference", &C::CurrentConference, "4"},
      {"ExpirationDate", &C::ExpirationDate, "12/31/99"},
      {"Protocol", &C::Protocol},
      {"Uploads", &C::Uploads},
      {"Downloads", &C::Downloads},
      {"BirthDate", &C::BirthDate},
      {"AliasName", &C::AliasName, "JOHNNY"},
      {"SysopName", &C::SysopName, ""},  // line 35 does not change it
      {"ErrorCorrected", &C::ErrorCorrected},
      {"LastFileScanDate", &C::LastFileScanDate},
      {"LogonTime", &C::LogonTime, "08:15"},
      {"LogonMinutes", &C::LogonMinutes, 8 * 60 + 15},
      {"Comment", &C::Comment, "A COMMENT"},
  };
  ExpectFields(call, expected);
  // The line end after the last line does not start an empty 53rd line.
  EXPECT_EQ(call.DropLines.size(), 52u);
}

TEST(DoorSysTest, WritesTheFullFormBack) {
  CallRecord call = Parsed(Crlf(kFull));
  call.TimeLeft = 45;
  // 17 dashes, 19 the minutes left now, 24 no leading blanks; the numbers the door only carries
  // back (26 "007", 41 "07", 51 "05") as read.
  std::vector<std::string> expected = With(kFull, {{17, "12-24-93"}, {19, "45"}, {24, "4"}});
  EXPECT_EQ(FormatDoorSys(call), Crlf(expected));
}

// `line1` and `line2` go into the file; the other members are what the record must hold. `baud`
// differs from `line2` when the port makes the call local.
struct PortCase {
  std::string line1, line2;
  std::string port_text;
  int16_t port;
  std::string baud;
  int16_t local_mode;
};

TEST(DoorSysTest, PortLineDecidesLocalOrRemote) {
  // Ports 1 to 15 are remote. Everything else gives port 0 and replaces the speed with LOCAL, so
  // "COM16:" with 9600 ends as a local call. The word LOCAL is stored as "COM0:", while other port
  // texts stay as read, even when their number is out of range.
  const PortCase cases[] = {
      {"LOCAL", "0", "COM0:", 0, "LOCAL", 1},
      {"local", "0", "COM0:", 0, "LOCAL", 1},
      {"Local", "9600", "COM0:", 0, "LOCAL", 1},
      {"COM0:", "9600", "COM0:", 0, "LOCAL", 1},
      {"COM16:", "9600", "COM16:", 0, "LOCAL", 1},
      {"COM2:", "9600", "COM2:", 2, "9600", 0},
      {"COM15:", "115200", "COM15:", 15, "115200", 0},
      {"COM", "2400", "COM", 0, "LOCAL", 1},
      // A bare port number is that port (WWIV writes one where COM1 belongs).
      {"1", "9600", "1", 1, "9600", 0},
      {"2:", "9600", "2:", 2, "9600", 0},
      {"0", "9600", "0", 0, "LOCAL", 1},
      {"16", "9600", "16", 0, "LOCAL", 1},
      // Outside 1-15 is local, however far.
      {"COM99999:", "9600", "COM99999:", 0, "LOCAL", 1},
      {"-99999", "9600", "-99999", 0, "LOCAL", 1},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.line1);
    CallRecord call = Parsed(Crlf(With(kFull, {{1, c.line1}, {2, c.line2}})));
    EXPECT_EQ(call.ComPortText, c.port_text);
    EXPECT_EQ(call.ComPort, c.port);
    EXPECT_EQ(call.BaudText, c.baud);
    EXPECT_EQ(call.LocalMode, c.local_mode);
    std::string written = FormatDoorSys(call);
    // Line 1 comes back as the port text, line 2 as read.
    EXPECT_EQ(written.substr(0, written.find("\r\n", written.find("\r\n") + 2)),
              c.port_text + "\r\n" + c.line2);
  }
}

// One character is enough for a bare port number such as "1", but these texts are neither a number
// nor the three letters of COM.
TEST(DoorSysTest, PortLineTooShortIsIllegalFunctionCall) {
  for (const std::string line1 : {"CO", "C", ""}) {
    SCOPED_TRACE(line1);
    try {
      Parsed(Crlf(With(kFull, {{1, line1}})));
      FAIL() << "no failure";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kIllegalFunctionCall);
      EXPECT_EQ(failure.location(), 30);
    }
  }
  EXPECT_THROW(Parsed(""), machine::Failure);
}

// One line of the sample replaced by `text`, and what the writer must put in its place.
struct LineCase {
  int line;
  std::string text;
  std::string written;  // the line as written back
};

TEST(DoorSysTest, LinesComeBackAsTheirRuleSays) {
  const LineCase cases[] = {
      {6, "y", "N"},  // only "Y" counts
      {6, "Y", "Y"},
      {7, "Y", "Y"},
      {9, "n", "N"},
      {17, "12/24/93", "12-24-93"},
      {17, "12/24/1993", "12-24-93"},
      {20, "gr", "GR"},
      {20, "rip", "RIP"},
      {20, "ng", "NG"},
      {26, "007", "007"},  // carried back as read
      {3, "08", "08"},
      {3, "", ""},
      {38, "y", "N"},
      {18, " 3600 ", "3600"},  // trimmed, else as read
      {46, "70000", "70000"},
      {4, "2.5", "2"},
      {4, "3.5", "4"},  // half to even
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": " + c.text);
    CallRecord call = Parsed(Crlf(With(kFull, {{c.line, c.text}})));
    call.TimeLeft = 60;
    EXPECT_EQ(FormatDoorSys(call),
              Crlf(With(kFull, {{17, "12-24-93"}, {24, "4"}, {c.line, c.written}})));
  }
}

// The mode is compared whole and in either case: "gr" gives colour, "GRX" does not.
TEST(DoorSysTest, GraphicsModeSetsColour) {
  EXPECT_EQ(Parsed(Crlf(With(kFull, {{20, "gr"}}))).ColorMode, -1);
  EXPECT_EQ(Parsed(Crlf(With(kFull, {{20, "RIP"}}))).ColorMode, -1);
  EXPECT_EQ(Parsed(Crlf(With(kFull, {{20, "NG"}}))).ColorMode, 0);
  EXPECT_EQ(Parsed(Crlf(With(kFull, {{20, "GRX"}}))).ColorMode, 0);
}

TEST(DoorSysTest, ShortFileIsRewrittenWith32LinesAndLogsOnNow) {
  CallRecord call = Parsed(Crlf(FirstLines(kFull, 31)));
  EXPECT_EQ(call.LogonTime, "10:10");
  EXPECT_EQ(call.LogonMinutes, 610);
  EXPECT_EQ(call.BirthDate, "");
  call.TimeLeft = 60;
  std::vector<std::string> expected = FirstLines(kFull, 32);
  expected = With(expected, {{17, "12-24-93"}, {24, "4"}, {32, ""}});
  EXPECT_EQ(FormatDoorSys(call), Crlf(expected));
}

TEST(DoorSysTest, WriterKeepsTheFormItRead) {
  const std::vector<std::string> fixed = With(kFull, {{17, "12-24-93"}, {24, "4"}});
  CallRecord with33 = Parsed(Crlf(With(kFull, {{34, ""}})));
  with33.TimeLeft = 60;
  EXPECT_EQ(FormatDoorSys(with33), Crlf(FirstLines(fixed, 33)));

  CallRecord without33 = Parsed(Crlf(With(kFull, {{33, ""}})));
  without33.TimeLeft = 60;
  EXPECT_EQ(FormatDoorSys(without33), Crlf(FirstLines(fixed, 32)));

  // Lines after 52 are not read, and go back as read after the full form.
  std::vector<std::string> longer = kFull;
  // The blanks at both ends show that lines past 52 are not trimmed.
  longer.push_back(" EXTRA LINE ");
  CallRecord full = Parsed(Crlf(longer));
  full.TimeLeft = 60;
  EXPECT_EQ(FormatDoorSys(full), Crlf(fixed) + " EXTRA LINE \r\n");
  CallRecord short_form = Parsed(Crlf(With(longer, {{33, ""}})));
  short_form.TimeLeft = 60;
  EXPECT_EQ(FormatDoorSys(short_form), Crlf(With(fixed, {{33, ""}})) + " EXTRA LINE \r\n");
}

TEST(DoorSysTest, WritesTheCurrentValuesOfChangedFields) {
  CallRecord call = Parsed(Crlf(kFull));
  call.TimeLeft = 12;
  call.SecurityLevel = -5;
  call.PrinterOn = -1;
  call.ErrorCorrected = 0;
  call.CurrentConference = "   9";
  std::string written = FormatDoorSys(call);
  EXPECT_EQ(written,
            Crlf(With(kFull,
                      {{7, "Y"}, {15, "-5"}, {17, "12-24-93"}, {19, "12"}, {24, "9"}, {38, "N"}})));
}

struct OverflowCase {
  int line;
  std::string text;
};

TEST(DoorSysTest, NumberTooLargeForItsFieldIsOverflow) {
  const OverflowCase cases[] = {
      {4, "40000"}, {4, "-32769"}, {19, "99999"}, {15, "3000000000"}, {28, "1E10"},
  };
  for (const OverflowCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": " + c.text);
    try {
      Parsed(Crlf(With(kFull, {{c.line, c.text}})));
      FAIL() << "no failure";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
      EXPECT_EQ(failure.location(), 30);
    }
  }
  // The largest values that fit must still be accepted, which pins the limits exactly.
  EXPECT_EQ(Parsed(Crlf(With(kFull, {{4, "32767"}}))).NodeNumber, 32767);
  EXPECT_EQ(Parsed(Crlf(With(kFull, {{15, "2147483647"}}))).SecurityLevel, 2147483647);
}

TEST(DoorSysTest, FilesFromTodaysBoardsReadTheSame) {
  CallRecord expected = Parsed(Crlf(kFull));
  std::string lf_only = testing::Lf(kFull);
  // The first 20 lines end in CR LF and the other 32 in a bare LF, so line ends have to be
  // recognised line by line.
  std::string mixed = Crlf(FirstLines(kFull, 20)) + testing::Lf({kFull.begin() + 20, kFull.end()});
  std::string no_final_end = Crlf(kFull).substr(0, Crlf(kFull).size() - 2);
  // Ctrl-Z ends the text as in DOS files: the line after it must not appear in DropLines or in the
  // output.
  std::string ctrl_z = Crlf(kFull) + "\x1a" + "GARBAGE\r\n";
  for (const std::string& bytes : {lf_only, mixed, no_final_end, ctrl_z}) {
    CallRecord call = Parsed(bytes);
    EXPECT_EQ(call.DropLines, expected.DropLines);
    EXPECT_EQ(FormatDoorSys(call), FormatDoorSys(expected));
  }
}

TEST(DoorSysTest, BinaryBytesAndLongLinesAreHeldAsText) {
  // The length is passed because the text contains a NUL byte, at which a plain C string would
  // end.
  std::string binary("J\0\xff\x80\x1b[2J", 8);
  std::string longline(100000, 'X');
  CallRecord call = Parsed(Crlf(With(kFull, {{10, binary}, {11, longline}})));
  EXPECT_EQ(call.UserName, binary);
  EXPECT_EQ(call.City, longline);
  call.TimeLeft = 60;
  // Searching for both lines joined by one line end also proves that neither was cut, split or
  // altered.
  EXPECT_NE(FormatDoorSys(call).find(binary + "\r\n" + longline + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace mq::dropfile
