/*
 * Feeds BBSDEV.DRP contents built in memory to ParseBbsdevDrp and checks the CallRecord or the
 * machine::Failure that comes out, then tests the RFC 3339 time functions on their own. Cases
 * start from the 19 lines of kSocket: With swaps lines by their number counted from 1, Crlf or Lf
 * joins them to bytes, and Parsed hands those over with the fixed clock kNow. Changing a line of
 * kSocket or the clock therefore shifts expectations in several tests at once.
 */
#include "dropfile/bbsdev_drp.h"

#include <gtest/gtest.h>

#include "dropfile/drop_test_lines.h"
#include "dropfile/rfc3339_time.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using testing::Crlf;
using testing::kNow;
using testing::With;

// A socket call as ENiGMA½ writes it; the door's clock (10:10 local) is UTC here.
const std::vector<std::string> kSocket = {
    "1.0",
    "socket",
    "7",
    "Gl\xC3\xA4ssy",
    "u-4711",
    "80",
    "25",
    "Y",
    "N",
    "",
    "2026-12-21T10:55:30Z",
    "UTF-8",
    "en-GB",
    "ENiGMA 1/2 0.3.0",
    "Marble Hall",
    "Ada Quarry",
    "50",
    "3",
    "N",
};

// Starts from a fresh record, so no field carries over from one case to the next. A
// machine::Failure from the parser passes through to the test, which the refusal cases rely on.
// The offset counts minutes ahead of UTC.
CallRecord Parsed(const std::string& bytes, int utc_offset_minutes = 0) {
  CallRecord call;
  ParseBbsdevDrp(bytes, kNow, utc_offset_minutes, call);
  return call;
}

TEST(BbsdevDrpTest, SocketCallOfAUtf8Terminal) {
  CallRecord call = Parsed(Crlf(kSocket));
  EXPECT_EQ(call.DropFileKind, kBbsdevDrp);
  EXPECT_EQ(call.BbsdevCommType, "socket");
  EXPECT_EQ(call.BbsdevCommParameters, "7");
  EXPECT_EQ(call.UserName, "Gl\x84ssy") << "the alias, in CP437";
  EXPECT_EQ(call.AliasName, "Gl\x84ssy");
  EXPECT_EQ(call.LocalMode, 0);
  // A socket has neither port nor speed, so the record gets port 1 and 38400; port 0 and LOCAL
  // would mark a local call.
  EXPECT_EQ(call.ComPort, 1);
  EXPECT_EQ(call.BaudText, "38400");
  EXPECT_EQ(call.PageLength, 25);
  EXPECT_EQ(call.ColorMode, -1);
  // Of the 45 and a half minutes the half is dropped, not rounded up.
  EXPECT_EQ(call.TimeLeftAtEntry, 45) << "10:10:00 to 10:55:30";
  EXPECT_EQ(call.CallerCharset, NamedCharset::kUtf8);
  EXPECT_EQ(call.DropBbsName, "Marble Hall");
  EXPECT_EQ(call.SecurityLevel, 50);
  EXPECT_EQ(call.NodeNumber, 3);
  EXPECT_FALSE(call.SysopScreenWanted());
  EXPECT_EQ(call.LocalScreen, -1);
  // No line of the file holds a logon time, so this is the hour and minute of kNow.
  EXPECT_EQ(call.LogonTime, "10:10");
  EXPECT_EQ(call.DropLines.size(), 19u);
}

TEST(BbsdevDrpTest, LinesAsTodaysBoardsWriteThem) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CR LF", Crlf(kSocket)},
      {"LF", testing::Lf(kSocket)},
      {"no final line end", testing::Lf(kSocket).substr(0, testing::Lf(kSocket).size() - 1)},
      {"a byte-order mark after all", "\xEF\xBB\xBF" + Crlf(kSocket)},
      {"a later 1.x with a line more", Crlf(With(kSocket, {{1, "1.2"}})) + "new line\r\n"},
  };
  for (const Case& c : cases) {
    CallRecord call = Parsed(c.bytes);
    EXPECT_EQ(call.UserName, "Gl\x84ssy") << c.name;
    EXPECT_EQ(call.NodeNumber, 3) << c.name;
    EXPECT_EQ(call.DropLines.size(), 19u) << c.name;
  }
}

TEST(BbsdevDrpTest, CommunicationsTypesInWords) {
  struct Case {
    const char* type;
    const char* parameters;
    int16_t local_mode;
    int16_t port;
    const char* baud;
  } cases[] = {
      {"local", "", 1, 0, "LOCAL"},    {"stdio", "", 0, 1, "38400"},
      {"Socket", "12", 0, 1, "38400"}, {"uart", "COM2", 0, 2, "38400"},
      {"fossil", "3", 0, 3, "38400"},  {"uart", "/dev/ttyUSB0", 0, 1, "38400"},
  };
  for (const Case& c : cases) {
    CallRecord call = Parsed(Crlf(With(kSocket, {{2, c.type}, {3, c.parameters}})));
    EXPECT_EQ(call.LocalMode, c.local_mode) << c.type;
    EXPECT_EQ(call.ComPort, c.port) << c.type << c.parameters;
    EXPECT_EQ(call.BaudText, c.baud) << c.type;
    EXPECT_EQ(call.BbsdevCommParameters, c.parameters);
  }
  // The type is stored in lower case, so later comparisons need one spelling only.
  EXPECT_EQ(Parsed(Crlf(With(kSocket, {{2, "STDIO"}}))).BbsdevCommType, "stdio");
}

// Minutes left are the logoff instant minus the door's clock, cut to whole minutes and held within
// 0 to 1440. A logoff at 10:40:59.999 gives 30, and one at 10:09 has passed and gives 0, not -1.
// With an offset of 60 the 10:10 of kNow is 09:10 UTC, so 09:40Z is again 30 minutes away.
TEST(BbsdevDrpTest, TimeLeftRunsToTheForcedLogoff) {
  struct Case {
    const char* logoff;
    int utc_offset_minutes;
    int16_t minutes;
  } cases[] = {
      {"", 0, 1440},  // no forced logoff: the DOOR32.SYS cap
      {"2026-12-21T10:40:00Z", 0, 30},
      {"2026-12-21t10:40:59.999z", 0, 30},
      {"2026-12-21 10:40:00+00:00", 0, 30},
      {"2026-12-21T11:40:00+01:00", 0, 30},
      {"2026-12-21T09:40:00Z", 60, 30},  // the door's clock is an hour ahead of UTC
      {"2026-12-21T06:40:00-04:00", 0, 30},
      {"2026-12-21T10:09:00Z", 0, 0},
      {"2026-12-22T10:10:00Z", 0, 1440},
      {"2027-03-01T00:00:00Z", 0, 1440},
  };
  for (const Case& c : cases) {
    CallRecord call = Parsed(Crlf(With(kSocket, {{11, c.logoff}})), c.utc_offset_minutes);
    EXPECT_EQ(call.TimeLeftAtEntry, c.minutes) << c.logoff << " at " << c.utc_offset_minutes;
  }
}

TEST(BbsdevDrpTest, CharsetsAccessLevelsAndFlags) {
  EXPECT_EQ(Parsed(Crlf(With(kSocket, {{12, "IBM437"}}))).CallerCharset, NamedCharset::kCp437);
  EXPECT_EQ(Parsed(Crlf(With(kSocket, {{12, "cp437"}}))).CallerCharset, NamedCharset::kCp437);
  EXPECT_EQ(Parsed(Crlf(With(kSocket, {{12, "utf-8"}}))).CallerCharset, NamedCharset::kUtf8);
  // The two words stand for fixed levels whatever their letter case. Numbers pass unchanged: 1000
  // is not cut to 255, and -1 stays negative.
  const std::pair<const char*, int32_t> levels[] = {{"sysop", 255}, {"COSYSOP", 254}, {"10", 10},
                                                    {"255", 255},   {"1000", 1000},   {"-1", -1}};
  for (const auto& [line, level] : levels)
    EXPECT_EQ(Parsed(Crlf(With(kSocket, {{17, line}}))).SecurityLevel, level) << line;
  CallRecord wanted = Parsed(Crlf(With(kSocket, {{8, "n"}, {19, "Y"}, {18, "0"}})));
  EXPECT_TRUE(wanted.SysopScreenWanted());
  EXPECT_EQ(wanted.ColorMode, 0);
  EXPECT_EQ(wanted.NodeNumber, 1) << "node 0 is node 1";
  // The literal is split because D is a hexadecimal digit and would otherwise be read as part of
  // the \xAC escape.
  EXPECT_EQ(Parsed(Crlf(With(kSocket, {{4,
                                        "\xE2\x82\xAC"
                                        "Dollar"}})))
                .UserName,
            "?Dollar")
      << "a character CP437 has not";
}

TEST(BbsdevDrpTest, BadFilesAreRefusedSayingWhichLine) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"too few lines", Crlf(testing::FirstLines(kSocket, 18)), "BBSDEV.DRP has 18 lines, not 19"},
      {"too many lines for 1.0", Crlf(kSocket) + "extra\r\n", "BBSDEV.DRP has 20 lines, not 19"},
      {"empty", "", "BBSDEV.DRP line 1 (format version) is empty"},
      {"a version and nothing else", "01", "BBSDEV.DRP has 1 lines, not 19"},
      {"another major version", Crlf(With(kSocket, {{1, "2.0"}})),
       "BBSDEV.DRP format version 2.0 is not one this door reads (1.x)"},
      {"no version", Crlf(With(kSocket, {{1, "one"}})),
       "BBSDEV.DRP line 1 (format version) is \"one\", no version number"},
      {"unknown comm type", Crlf(With(kSocket, {{2, "modem"}})),
       "BBSDEV.DRP line 2 (communications type) is \"modem\", not local, stdio, socket, fossil or "
       "uart"},
      {"socket without descriptor", Crlf(With(kSocket, {{3, ""}})),
       "BBSDEV.DRP line 3 (communications parameters) is empty"},
      {"socket with a name", Crlf(With(kSocket, {{3, "sock7"}})),
       "BBSDEV.DRP line 3 (communications parameters) is \"sock7\", no socket descriptor"},
      {"no alias", Crlf(With(kSocket, {{4, " "}})), "BBSDEV.DRP line 4 (user's alias) is empty"},
      {"ANSI neither Y nor N", Crlf(With(kSocket, {{8, "yes"}})),
       "BBSDEV.DRP line 8 (ANSI) is \"yes\", not Y or N"},
      {"bad logoff", Crlf(With(kSocket, {{11, "2026-12-21 10:40"}})),
       "BBSDEV.DRP line 11 (forced logoff) is \"2026-12-21 10:40\", no RFC 3339 time"},
      {"no charset", Crlf(With(kSocket, {{12, ""}})),
       "BBSDEV.DRP line 12 (character set) is empty"},
      {"charset the door cannot serve", Crlf(With(kSocket, {{12, "ISO-8859-1"}})),
       "BBSDEV.DRP line 12 (character set) is \"ISO-8859-1\", a character set this door cannot "
       "serve (IBM437 or UTF-8)"},
      {"access level in words", Crlf(With(kSocket, {{17, "admin"}})),
       "BBSDEV.DRP line 17 (access level) is \"admin\", neither a number nor sysop or cosysop"},
      {"no node", Crlf(With(kSocket, {{18, ""}})), "BBSDEV.DRP line 18 (node number) is empty"},
      {"no operator display", Crlf(With(kSocket, {{19, ""}})),
       "BBSDEV.DRP line 19 (operator display) is empty"},
  };
  for (const Case& c : cases) {
    try {
      Parsed(c.bytes);
      // Reached only when the parser took the bytes; the loop still goes on to the remaining
      // cases.
      ADD_FAILURE() << c.name << " taken";
    } catch (const machine::Failure& failure) {
      // Number and location are the same for every refusal, so only the message tells which rule
      // was broken.
      EXPECT_EQ(failure.error_number(), machine::err::kIllegalFunctionCall) << c.name;
      EXPECT_EQ(failure.location(), 34) << c.name;
      EXPECT_STREQ(failure.what(), c.message) << c.name;
    }
  }
}

TEST(Rfc3339TimeTest, DatesAndTimesOfTheStandardOnly) {
  EXPECT_EQ(Rfc3339Seconds("1970-01-01T00:00:00Z"), 0);
  EXPECT_EQ(Rfc3339Seconds("2026-12-21T10:10:00Z"), 1797847800);
  EXPECT_EQ(Rfc3339Seconds("2026-12-21T11:10:00+01:00"), 1797847800);
  EXPECT_EQ(Rfc3339Seconds("2024-02-29T00:00:00Z"), 1709164800);
  // Second 60 runs into the next day: 1798761600 is also 2027-01-01T00:00:00Z.
  EXPECT_EQ(Rfc3339Seconds("2026-12-31T23:59:60Z"), 1798761600) << "a leap second";
  for (const char* bad :
       {"", "2026-12-21", "2026-12-21T10:10Z", "2026-12-21T10:10:00", "2026-13-01T00:00:00Z",
        "2026-02-29T00:00:00Z", "2026-12-21T24:00:00Z", "2026-12-21T10:10:00.Z",
        "2026-12-21T10:10:00+0100", "2026-12-21T10:10:00Z ", "26-12-21T10:10:00Z"})
    EXPECT_EQ(Rfc3339Seconds(bad), std::nullopt) << bad;
  // The offset is subtracted: 10:10 on a clock one hour ahead is 09:10 UTC, 3600 seconds earlier.
  EXPECT_EQ(LocalSeconds(kNow, 0), 1797847800);
  EXPECT_EQ(LocalSeconds(kNow, 60), 1797847800 - 3600);
}

}  // namespace
}  // namespace mq::dropfile
