/*
 * Tests the USERS.SYS record as bytes in memory, without files. UsersImage builds a record,
 * ParseUsersSys fills a CallRecord from it and keeps the raw bytes in UsersSysImage, and
 * ApplyUsersSys puts the call's values into those kept bytes. A call must therefore be parsed
 * before it can be applied. Most write tests compare the whole result with an image built from the
 * expected fields, so a byte changed by mistake fails them too.
 */
#include "dropfile/users_sys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dropfile/expected_caller.h"
#include "dropfile/pcboard_fixtures.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using namespace fixtures;
using testing::ExpectFields;
using testing::FieldRow;
using C = CallRecord;

// Later fields win over earlier ones, so a case can replace the QUIZMASTER alias that version 1500
// gets here.
std::vector<Field> UsersFields(int version, const std::vector<Field>& changes = {}) {
  std::vector<Field> fields = UsersSysFields(version);
  if (version >= 1500) fields = With(fields, AliasFields(1, "QUIZMASTER"));
  return With(fields, changes);
}

std::vector<uint8_t> UsersImage(int version, const std::vector<Field>& changes = {}) {
  return Bytes(
      Record(UsersSysSizeFor(static_cast<int16_t>(version)), UsersFields(version, changes), 5));
}

CallRecord Parsed(const std::vector<uint8_t>& image) {
  CallRecord call;
  ParseUsersSys(image, call);
  return call;
}

// The 10:07 of this clock is the time the expected records carry at offset 134.
const machine::DateTime kNow{2026, 12, 21, 10, 7, 0, 0};

TEST(UsersSysTest, DayNumbers) {
  // Day 1 is 1900-01-01. A month outside 1 to 12 counts as January, so months 13 and 0 of 1994
  // both give 34334, the number of 1994-01-01.
  struct Case {
    int year, month, day, number;
  } cases[] = {
      {1993, 12, 24, 34326}, {1994, 1, 1, 34334},  {2000, 3, 1, 36585}, {1994, 12, 31, 34698},
      {1900, 1, 1, 1},       {1994, 13, 1, 34334}, {1994, 0, 1, 34334},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.number) << c.year << "-" << c.month;
  }
  EXPECT_EQ(DayNumber(2027, 12, 31), 46751);
  // 2079-06-06 is day 65536, one more than 16 bits hold, hence 0.
  EXPECT_EQ(DayNumber(2079, 6, 6), 0);  // the count wraps after 65535 days
}

TEST(UsersSysTest, ExpiryDayNumbers) {
  // Zeros, blanks and an empty text all give day 0. 991231 is read as 1999 and 000301 as 2000.
  struct Case {
    std::string yymmdd;
    int number;
  } cases[] = {
      {"941231", 34698}, {"931224", 34326}, {"000000", 0},     {"      ", 0},
      {"", 0},           {"991231", 36524}, {"000301", 36585},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpiryDayNumber(c.yymmdd), c.number) << c.yymmdd;
  // Two-digit years below 80 are this century's.
  EXPECT_EQ(ExpiryDayNumber("271231"), 46751);
}

TEST(UsersSysTest, RecordSizeFollowsTheVersion) {
  EXPECT_EQ(UsersSysSizeFor(1499), 258u);
  EXPECT_EQ(UsersSysSizeFor(1500), 285u);
  // The version is compared as a signed number: taken as unsigned, -1 would be 65535 and ask for
  // the long form.
  EXPECT_EQ(UsersSysSizeFor(-1), 258u);
  EXPECT_EQ(Parsed(UsersImage(1499)).UsersSysImage.size(), 258u);
  EXPECT_EQ(Parsed(UsersImage(1500)).UsersSysImage.size(), 285u);
}

TEST(UsersSysTest, ReadsTheCallersEntry) {
  CallRecord call = Parsed(UsersImage(1500));
  // The phones keep their NUL padding, so their expected strings are given a length of 14; a plain
  // literal would end at the first NUL.
  const std::vector<FieldRow> expected = {
      {"UsersSysVersion", &C::UsersSysVersion, 1500},
      {"UserName", &C::UserName},
      {"City", &C::City, "HOMETOWN, ST"},
      {"Password", &C::Password},
      {"DataPhone", &C::DataPhone, std::string("555-123-4567\0\0", 14)},
      {"HomePhone", &C::HomePhone, std::string("555-765-4321\0\0", 14)},
      {"ExpertMode", &C::ExpertMode, "Y"},
      {"Protocol", &C::Protocol},
      {"SecurityLevel", &C::SecurityLevel, 20},
      {"TimesOn", &C::TimesOn, 42},
      {"PageLength", &C::PageLength, 23},
      {"Uploads", &C::Uploads, 7},
      {"Downloads", &C::Downloads, 9},
      {"DailyDownloadBytes", &C::DailyDownloadBytes, 102400},
      {"Comment", &C::Comment, "LIKES TRIVIA"},
      {"ElapsedTimeOn", &C::ElapsedTimeOn, 100},
      {"LastConference", &C::LastConference, 3},
      {"TotalDownloadBytes", &C::TotalDownloadBytes, 5000000},
      {"TotalUploadBytes", &C::TotalUploadBytes, 250000},
      {"DeleteFlag", &C::DeleteFlag, 0},
      {"MessagesRead", &C::MessagesRead, 120},
      {"MessagesLeft", &C::MessagesLeft, 11},
      {"AliasName", &C::AliasName, "QUIZMASTER"},
  };
  ExpectFields(call, expected);
}

TEST(UsersSysTest, FieldRules) {
  // Each case changes at most one field of a good record. For the alias only the character '0'
  // (byte 48) hides it, while bytes 0 and 1 both let it through. For the expert flag only byte 1
  // counts, so even 'Y' reads as "N". The delete flag is an unsigned byte (200 stays 200), the
  // security level a signed 16-bit number (-3 stays -3). Names lose NULs and blanks at their ends.
  struct Case {
    int version;
    std::vector<Field> fields;
    std::string what;
    std::function<bool(const CallRecord&)> holds;
  } cases[] = {
      {1500,
       {Byte(258, '0')},
       "flag character 0: no alias",
       [](auto& c) { return c.AliasName.empty(); }},
      {1500,
       {Byte(258, 0)},
       "flag byte 0 reads the alias",
       [](auto& c) { return c.AliasName == "QUIZMASTER"; }},
      {1500,
       {Byte(258, 1)},
       "flag byte 1 reads the alias",
       [](auto& c) { return c.AliasName == "QUIZMASTER"; }},
      {1499, {}, "no alias in the short form", [](auto& c) { return c.AliasName.empty(); }},
      {1499,
       {Nul(40, 26, "JOHN SMITH")},
       "name with NULs",
       [](auto& c) { return c.UserName == "JOHN SMITH"; }},
      {1499,
       {Text(40, 26, "  JOHN SMITH")},
       "name with blanks",
       [](auto& c) { return c.UserName == "JOHN SMITH"; }},
      {1499, {Byte(140, 0)}, "not expert", [](auto& c) { return c.ExpertMode == "N"; }},
      {1499,
       {Byte(140, 'Y')},
       "only byte 1 is expert",
       [](auto& c) { return c.ExpertMode == "N"; }},
      {1499,
       {Text(104, 14, " 555")},
       "phone trimmed of blanks",
       [](auto& c) { return c.DataPhone == "555"; }},
      {1499, {Byte(236, 200)}, "delete flag byte", [](auto& c) { return c.DeleteFlag == 200; }},
      {1499, {Int16(145, -3)}, "security int16", [](auto& c) { return c.SecurityLevel == -3; }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.holds(Parsed(UsersImage(c.version, c.fields)))) << c.what;
  }
}

// Synchronet writes version 1530 in the 258 bytes of the short form: the file's length says
// there is no alias, and the record goes back in its 258 bytes.
TEST(UsersSysTest, AVersionOfTheLongFormInTheShortLengthIsTheShortForm) {
  std::vector<uint8_t> image = UsersImage(1530);
  // Cuts off the last 27 bytes, the alias flag and the alias, while the version in the record
  // still says 1530.
  image.resize(kUsersSysShortSize);
  CallRecord call = Parsed(image);
  EXPECT_EQ(call.UsersSysVersion, 1530);
  EXPECT_EQ(call.UserName, "JOHN SMITH");
  EXPECT_EQ(call.AliasName, "");
  EXPECT_EQ(call.UsersSysImage, image);
  std::vector<uint8_t> expected = image;
  expected[39] = 1;
  // The field is six characters wide, so the time needs its closing blank.
  std::copy_n("10:07 ", 6, expected.begin() + 134);
  EXPECT_EQ(ApplyUsersSys(call, kNow), expected);
  EXPECT_EQ(UsersSysSizeOf(1530, 258), 258u);
  // Only a length of exactly 258 selects the short form. With 259 bytes the size asked for is 285,
  // so such a file counts as cut off rather than as short form with one byte over.
  EXPECT_EQ(UsersSysSizeOf(1530, 259), 285u);
  EXPECT_EQ(UsersSysSizeOf(1530, 300), 285u);
  // A version below 1500 has 258 bytes however long the file is.
  EXPECT_EQ(UsersSysSizeOf(1499, 285), 258u);
}

// A file of the short length is read in its short form (above); every other length short of the
// version's record is an error.
TEST(UsersSysTest, EveryShortLengthIsAnError) {
  for (int version : {1499, 1500}) {
    std::vector<uint8_t> whole = UsersImage(version);
    for (size_t length = 0; length < whole.size(); ++length) {
      // The skip matters for version 1500 alone, since the loop for 1499 stops at 257 anyway.
      if (length == kUsersSysShortSize) continue;
      CallRecord call;
      std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(length));
      try {
        ParseUsersSys(part, call);
        ADD_FAILURE() << version << " " << length;
      } catch (const machine::Failure& failure) {
        EXPECT_EQ(failure.error_number(), machine::err::kInputPastEnd);
      }
      // The image is kept only after a complete parse, so a record cut short cannot later be
      // written back.
      EXPECT_TRUE(call.UsersSysImage.empty());
    }
  }
}

// Fields the door rewrites at exit when nothing changed during the call: the updated flag and the
// last time on (the alias goes back as read).
std::vector<Field> ExitChanges(int /*version*/) {
  return {Byte(39, 1), Text(134, 6, "10:07")};
}

// A call with PCBoard's user file, which gives the expiry date.
CallRecord WithUserFile(CallRecord call) {
  // The expiry 941231 becomes day 34698, the number the fixture's USERS.SYS already holds. This is
  // why the unchanged call below shows no difference at offset 222.
  call.PcbDatPath = "C:\\PCB\\PCBOARD.DAT";
  call.ExpirationDate = "941231";
  return call;
}

CallRecord UnchangedCall(int version) {
  return WithUserFile(Parsed(UsersImage(version)));
}

TEST(UsersSysTest, AnUnchangedCallRewritesOnlyTheExitFields) {
  for (int version : {1499, 1500}) {
    EXPECT_EQ(ApplyUsersSys(UnchangedCall(version), kNow),
              UsersImage(version, ExitChanges(version)))
        << version;
  }
}

// The alias goes back byte for byte as the board stored it, whether the flag hid it from the door
// or not; one the call changed is padded with blanks.
TEST(UsersSysTest, AliasTheCallDidNotChangeGoesBackAsRead) {
  struct Case {
    std::string what;
    std::vector<Field> alias;
  } cases[] = {
      {"flag character 0 hides it", AliasFields('0', "SECRET AGENT")},
      {"flag byte 1, NUL padding", AliasFields(1, "QUIZMASTER")},
      {"flag byte 0, blank padding", {Byte(258, 0), Text(259, 26, "QUIZMASTER")}},
      {"no alias", {Byte(258, '0'), Nul(259, 26, "")}},
  };
  for (const Case& c : cases) {
    CallRecord call = WithUserFile(Parsed(UsersImage(1500, c.alias)));
    std::vector<Field> expected = ExitChanges(1500);
    // The stored alias fields come last and so replace the QUIZMASTER default in the expected
    // image, padding included.
    expected.insert(expected.end(), c.alias.begin(), c.alias.end());
    EXPECT_EQ(ApplyUsersSys(call, kNow), UsersImage(1500, expected)) << c.what;
  }
  // The flag character '0' makes AliasName empty on reading, so any name set here counts as a
  // change.
  CallRecord renamed = Parsed(UsersImage(1500, AliasFields('0', "SECRET AGENT")));
  renamed.AliasName = "GLASSY";
  // The 27 bytes are the flag and the alias: the flag stays '0', and GLASSY takes 6 of the 26
  // characters, leaving 20 blanks.
  EXPECT_EQ(GetText(ApplyUsersSys(renamed, kNow), 258, 27), "0GLASSY" + std::string(20, ' '));
}

// Without a user record the door knows no expiry date: the day number goes back as read.
TEST(UsersSysTest, WithoutAUserFileTheExpiryStaysAsRead) {
  // 12345 is no day the fixture or the user file would give, so a rewritten expiry could not pass
  // as the old one.
  CallRecord call = Parsed(UsersImage(1499, {Int16(222, 12345)}));
  EXPECT_EQ(ApplyUsersSys(call, kNow),
            UsersImage(1499, With(ExitChanges(1499), {Int16(222, 12345)})));
}

TEST(UsersSysTest, WritesTheCallersNewStatistics) {
  CallRecord call = UnchangedCall(1500);
  call.TimeAdjust = -5;
  call.ExpirationDate = "000000";
  // The level is cut to its low 16 bits and not refused: 70000 - 65536 = 4464. Downloads of 65546
  // become 10 in the same way.
  call.SecurityLevel = 70000;
  call.PageLength = 255;
  call.Uploads = 8;
  call.Downloads = 65536 + 10;
  call.DailyDownloadBytes = -1;
  // 28 characters for a field of 26, so the last two are dropped.
  call.AliasName = "THE QUIZ MASTER OF THE BOARD";
  call.Protocol = "X";
  call.LastConference = 9;
  call.TotalDownloadBytes = 6000000;
  call.TotalUploadBytes = 1;
  call.DeleteFlag = 255;
  call.MessagesRead = 121;
  call.MessagesLeft = 12;
  // Fields the door never writes, changed in the call record, stay as the file had them.
  call.UserName = "SOMEONE ELSE";
  call.TimesOn = 1;
  call.ExpertMode = "N";
  call.Comment = "CHANGED";
  call.City = call.Password = call.DataPhone = call.HomePhone = "CHANGED";
  std::vector<Field> expected = ExitChanges(1500);
  // Only the fields the exit may write are listed. The minutes on-line are 100 - 5 = 95, the zero
  // expiry date becomes day 0, and 255 is the largest value the page length and delete flag bytes
  // can take.
  for (const Field& field :
       {Int16(220, 95), Int16(222, 0), Int16(145, 70000 - 65536), Byte(149, 255), Int16(150, 8),
        Int16(152, 10), Int32(154, -1), Text(259, 26, "THE QUIZ MASTER OF THE BOA"),
        Text(141, 1, "X"), Int16(226, 9), Int32(228, 6000000), Int32(232, 1), Byte(236, 255),
        Int32(250, 121), Int32(254, 12)}) {
    expected.push_back(field);
  }
  EXPECT_EQ(ApplyUsersSys(call, kNow), UsersImage(1500, expected));
}

TEST(UsersSysTest, ValuesThatDoNotFitStopTheWrite) {
  // These three fields are refused when out of range, where the security level and the downloads
  // above wrap. 256 and -1 lie just outside a byte, and 32767 + 1 = 32768 just outside a signed
  // 16-bit number.
  struct Case {
    std::function<void(CallRecord&)> change;
    std::string what;
  } cases[] = {
      {[](CallRecord& c) { c.PageLength = 256; }, "page length"},
      {[](CallRecord& c) { c.DeleteFlag = -1; }, "delete flag"},
      {[](CallRecord& c) { c.ElapsedTimeOn = 32767, c.TimeAdjust = 1; }, "minutes on-line"},
  };
  for (const Case& c : cases) {
    CallRecord call = UnchangedCall(1499);
    c.change(call);
    try {
      ApplyUsersSys(call, kNow);
      ADD_FAILURE() << c.what;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kOverflow) << c.what;
    }
  }
  // A record that was never parsed has no image to put values into, so applying it throws.
  CallRecord none;
  EXPECT_THROW(ApplyUsersSys(none, kNow), machine::Failure);
}

}  // namespace
}  // namespace mq::dropfile
