/*
 * Checks the conversion between the bytes of PCBOARD.SYS and a CallRecord, in memory and without
 * files. ParsePcboardSys fills the call and keeps the record's bytes in PcboardSysImage;
 * ApplyPcboardSys lays the call's fields over that image, so a parse has to come first. Both take
 * a PcboardSysUse, since fewer fields are taken when the file stands beside a USERS.SYS. Images
 * come from the fixture's field table over a fill pattern, which makes a change to an uncovered
 * byte visible. The last tests cover the flag text and the paths of the companion files.
 */
#include "dropfile/pcboard_sys.h"

#include <gtest/gtest.h>

#include <functional>

#include "dropfile/expected_caller.h"
#include "dropfile/pcboard_fixtures.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using namespace fixtures;
using testing::ExpectFields;
using testing::FieldRow;
using C = CallRecord;

// A change replaces the table's row at the same offset. The fill pattern has a fixed seed, so two
// images with the same changes are equal byte for byte and can serve as input and as expected
// output.
std::vector<uint8_t> SysImage(const std::vector<Field>& changes = {}) {
  return Bytes(Record(kPcboardSysSize, With(PcboardSysFields(), changes)));
}

// Expects a caller to be found, so tests of a blank speed call ParsePcboardSys themselves.
CallRecord Parsed(const std::vector<uint8_t>& image, PcboardSysUse use = PcboardSysUse::kDropFile) {
  CallRecord call;
  EXPECT_EQ(ParsePcboardSys(image, use, call), DropFileStatus::kRead);
  return call;
}

// Rows without a value take the sample caller's. Some fields change form on the way in: the text
// -1 at offset 9 becomes ErrorCorrected 1, the 50 K at offset 63 becomes 50 * 1024 = 51200 bytes,
// and byte 65 becomes a string of one character.
TEST(PcboardSysTest, ReadsEveryFieldTheDoorUses) {
  CallRecord call = Parsed(SysImage());
  const std::vector<FieldRow> expected = {
      {"LocalScreen", &C::LocalScreen},
      {"PrinterOn", &C::PrinterOn, 0},
      {"PageBell", &C::PageBell, -1},
      {"CallerAlarm", &C::CallerAlarm, 0},
      {"SysopNextFlag", &C::SysopNextFlag, ""},
      {"ErrorCorrected", &C::ErrorCorrected},
      {"GraphicsText", &C::GraphicsText, "Y"},
      {"ColorMode", &C::ColorMode},
      {"NodeChatStatus", &C::NodeChatStatus, "U"},
      {"DteRateText", &C::DteRateText, "38400"},
      {"BaudText", &C::BaudText, "14400"},
      {"UserRecordNumber", &C::UserRecordNumber, 3},
      {"FirstName", &C::FirstName},
      {"Password", &C::Password},
      {"LogonMinutes", &C::LogonMinutes, 600},
      {"MinutesUsed", &C::MinutesUsed, 12},
      {"LogonTime", &C::LogonTime, "10:00"},
      {"TimeAllowed", &C::TimeAllowed, 60},
      {"DownloadBytesAllowed", &C::DownloadBytesAllowed, 51200},
      {"CurrentConference", &C::CurrentConference, "\x02"},
      {"LanguageExt", &C::LanguageExt, ".FRE"},
      {"UserName", &C::UserName},
      {"TimeLeftAtEntry", &C::TimeLeftAtEntry, 45},
      {"NodeNumber", &C::NodeNumber, 2},
      {"ComPort", &C::ComPort},
  };
  ExpectFields(call, expected);
  // The image must hold the whole record, the bytes no field covers included, because the exit
  // builds its output from it.
  EXPECT_EQ(call.PcboardSysImage, SysImage());
}

// Each case changes one field of the normal image. The allowance is a signed 16-bit count of K, so
// -1 gives -1024 and 32767 gives 33553408, which needs the 32-bit member. The node is an unsigned
// byte: read as signed, 200 would be -56.
TEST(PcboardSysTest, FieldRules) {
  struct Case {
    Field field;
    std::string what;
    std::function<bool(const CallRecord&)> holds;
  } cases[] = {
      {Text(0, 2, " 0"), "display off", [](auto& c) { return c.LocalScreen == 0; }},
      {Text(0, 2, "1 "), "only -1 is on", [](auto& c) { return c.LocalScreen == 0; }},
      {Text(9, 2, " 0"), "not error-corrected", [](auto& c) { return c.ErrorCorrected == 0; }},
      {Text(8, 1, "N"), "sysop flag N", [](auto& c) { return c.SysopNextFlag == "N"; }},
      {Text(8, 1, "X"), "sysop flag X", [](auto& c) { return c.SysopNextFlag == "X"; }},
      {Text(11, 1, "7"), "graphics 7",
       [](auto& c) { return c.GraphicsText == "N" && c.ColorMode == 0; }},
      {Text(11, 1, "y"), "graphics y",
       [](auto& c) { return c.GraphicsText == "N" && c.ColorMode == 0; }},
      {Text(18, 5, "Local"), "local call", [](auto& c) { return c.BaudText == "LOCAL"; }},
      {Text(18, 5, " 2400"), "speed trimmed", [](auto& c) { return c.BaudText == "2400"; }},
      {Text(125, 1, "0"), "COM 0", [](auto& c) { return c.ComPort == 0; }},
      {Text(125, 1, " "), "COM blank", [](auto& c) { return c.ComPort == 0; }},
      {Text(125, 1, "A"), "COM not a digit", [](auto& c) { return c.ComPort == 0; }},
      {Int16(63, -1), "negative allowance",
       [](auto& c) { return c.DownloadBytesAllowed == -1024; }},
      {Int16(63, 32767), "largest allowance",
       [](auto& c) { return c.DownloadBytesAllowed == 32767 * 1024; }},
      {Byte(111, 200), "node as a byte", [](auto& c) { return c.NodeNumber == 200; }},
      {Text(80, 4, " FR "), "language as read", [](auto& c) { return c.LanguageExt == " FR "; }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds(Parsed(SysImage({c.field})))) << c.what;
}

// WWIV pads the texts with NULs: each text ends at its first NUL, and the exit of a call that
// changed none of them gives the bytes back as read.
std::vector<Field> NulPadded() {
  // The rows keep the offsets and widths of the fixture's own, so With replaces those rows instead
  // of adding overlapping ones.
  return {Byte(8, 0),         Nul(18, 5, "3840"), Nul(25, 15, "MARY"),      Nul(40, 12, "XXX"),
          Nul(56, 5, "0:21"), Nul(80, 4, "En"),   Nul(84, 25, "MARBLEMARY")};
}

TEST(PcboardSysTest, TextsPaddedWithNulsEndAtTheirFirstNul) {
  CallRecord call = Parsed(SysImage(NulPadded()));
  const std::vector<FieldRow> expected = {
      {"SysopNextFlag", &C::SysopNextFlag, ""}, {"BaudText", &C::BaudText, "3840"},
      {"FirstName", &C::FirstName, "MARY"},     {"Password", &C::Password, "XXX"},
      {"LogonTime", &C::LogonTime, "0:21"},     {"LanguageExt", &C::LanguageExt, "En"},
      {"UserName", &C::UserName, "MARBLEMARY"},
  };
  ExpectFields(call, expected);
  // The speed decides whether there is a caller, so five NULs must count as blank just as five
  // spaces do.
  CallRecord blank;
  EXPECT_EQ(ParsePcboardSys(SysImage({Nul(18, 5, "")}), PcboardSysUse::kDropFile, blank),
            DropFileStatus::kNoCaller)
      << "a speed of NULs is blank";
}

TEST(PcboardSysTest, BlankConnectSpeedIsNoCaller) {
  CallRecord call;
  EXPECT_EQ(ParsePcboardSys(SysImage({Text(18, 5, "")}), PcboardSysUse::kDropFile, call),
            DropFileStatus::kNoCaller);
  // The image stays empty without a caller, and ApplyPcboardSys throws on an empty image, so such
  // a call cannot be written back by mistake.
  EXPECT_TRUE(call.PcboardSysImage.empty());
}

// The image does hold these four values, for example 12 minutes at offset 54, yet the call's
// members keep their defaults. First name and time left are still taken from it.
TEST(PcboardSysTest, BesideUsersSysTakesNoNamePasswordMinutesOrLanguage) {
  CallRecord call = Parsed(SysImage(), PcboardSysUse::kBesideUsersSys);
  EXPECT_EQ(call.Password, "");
  EXPECT_EQ(call.UserName, "");
  EXPECT_EQ(call.MinutesUsed, 0);
  EXPECT_EQ(call.LanguageExt, "");
  EXPECT_EQ(call.FirstName, "JOHN");
  EXPECT_EQ(call.TimeLeftAtEntry, 45);
}

TEST(PcboardSysTest, EveryShortLengthIsAnErrorAndLongerFilesKeepTheRecord) {
  std::vector<uint8_t> whole = SysImage();
  // Tries each length from 0 up to one byte short of the record, so no cut, wherever it falls
  // between fields, passes as a call.
  for (size_t length = 0; length < kPcboardSysSize; ++length) {
    CallRecord call;
    std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(length));
    try {
      (void)ParsePcboardSys(part, PcboardSysUse::kDropFile, call);
      ADD_FAILURE() << length;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kInputPastEnd) << length;
    }
  }
  std::vector<uint8_t> longer = whole;
  longer.push_back('!');
  // The extra byte is accepted but does not enter the image, which stays exactly one record long.
  EXPECT_EQ(Parsed(longer).PcboardSysImage, whole);
}

// The exit as it goes when nothing changed in the door: the same time left, the same toggles.
CallRecord UnchangedCall(const std::vector<uint8_t>& image,
                         PcboardSysUse use = PcboardSysUse::kDropFile) {
  CallRecord call = Parsed(image, use);
  // The exit writes TimeLeft at the offset TimeLeftAtEntry was read from, so they must agree for
  // the bytes to come back the same.
  call.TimeLeft = call.TimeLeftAtEntry;
  return call;
}

TEST(PcboardSysTest, AnUnchangedCallGivesBackTheSameBytes) {
  EXPECT_EQ(ApplyPcboardSys(UnchangedCall(SysImage()), PcboardSysUse::kDropFile), SysImage());
  std::vector<uint8_t> beside = SysImage();
  CallRecord call = UnchangedCall(beside, PcboardSysUse::kBesideUsersSys);
  // The read beside USERS.SYS leaves MinutesUsed at 0. The test supplies the 12 that the image
  // holds, or an exit writing the minutes would put 0 there.
  call.MinutesUsed = 12;
  EXPECT_EQ(ApplyPcboardSys(call, PcboardSysUse::kBesideUsersSys), beside);
}

// The NUL padding survives only where the text is unchanged. A changed text is padded with spaces:
// Fr goes back as Fr and two spaces, while the name and password beside it keep their NULs.
TEST(PcboardSysTest, TextsTheCallDidNotChangeKeepTheirBytes) {
  EXPECT_EQ(ApplyPcboardSys(UnchangedCall(SysImage(NulPadded())), PcboardSysUse::kDropFile),
            SysImage(NulPadded()));
  CallRecord changed = UnchangedCall(SysImage(NulPadded()));
  changed.SysopNextFlag = "N";
  changed.LanguageExt = "Fr";
  EXPECT_EQ(ApplyPcboardSys(changed, PcboardSysUse::kDropFile),
            SysImage(With(NulPadded(), {Text(8, 1, "N"), Text(80, 4, "Fr")})));
}

// Flags go back as two characters, -1 for on and a space and 0 for off. Fields not set here must
// keep the bytes of the image.
TEST(PcboardSysTest, WritesTheDoorsFieldsBack) {
  CallRecord call = UnchangedCall(SysImage());
  call.LocalScreen = 0;
  call.PrinterOn = -1;
  call.PageBell = 0;
  call.CallerAlarm = -1;
  call.SysopNextFlag = "X";
  call.TimeLeft = 30;
  call.MinutesUsed = 27;
  // 52223 bytes are 50 whole K and 1023 over. The division drops the rest, so the file still gets
  // 50.
  call.DownloadBytesAllowed = 51200 + 1023;
  call.NodeChatStatus = "A";
  // The leading space is trimmed before the text is padded to four again, so the file gets SPA and
  // one space.
  call.LanguageExt = " SPA";
  EXPECT_EQ(ApplyPcboardSys(call, PcboardSysUse::kDropFile),
            SysImage({Text(0, 2, " 0"), Text(2, 2, "-1"), Text(4, 2, " 0"), Text(6, 2, "-1"),
                      Text(8, 1, "X"), Int16(109, 30), Int16(54, 27), Int16(63, 50),
                      Text(12, 1, "A"), Text(80, 4, "SPA")}));
}

// The call is unchanged in each case, but the bytes need not be: a value the parse maps to another
// comes back in the mapped form. Graphics 7 is read as N and written as N; the flag 1 and a space
// is read as off and written as a space and 0.
TEST(PcboardSysTest, EdgeCasesOfTheWriteBack) {
  struct Case {
    Field in;
    Field out;
    std::string what;
  } cases[] = {
      {Text(11, 1, "7"), Text(11, 1, "N"), "graphics 7 goes back as N"},
      {Text(8, 1, "N"), Text(8, 1, "N"), "sysop flag N stays N"},
      {Text(8, 1, " "), Text(8, 1, " "), "a blank sysop flag stays blank"},
      {Int16(63, 50), Int16(63, 50), "50 K is held as 51200 and goes back as 50"},
      {Text(80, 4, "    "), Text(80, 4, "    "), "no language"},
      {Text(0, 2, "1 "), Text(0, 2, " 0"), "an odd flag goes back in the flag's form"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyPcboardSys(UnchangedCall(SysImage({c.in})), PcboardSysUse::kDropFile),
              SysImage({c.out}))
        << c.what;
  }
}

TEST(PcboardSysTest, BesideUsersSysTheLanguageIsNotRewritten) {
  CallRecord call = UnchangedCall(SysImage({Text(80, 4, " FR ")}), PcboardSysUse::kBesideUsersSys);
  call.MinutesUsed = 12;
  // Beside USERS.SYS the language is neither read nor written, so a value set in the call must not
  // reach the image, and the spaces around FR stay.
  call.LanguageExt = "XX";
  EXPECT_EQ(ApplyPcboardSys(call, PcboardSysUse::kBesideUsersSys), SysImage({Text(80, 4, " FR ")}));
}

// A call that was never parsed has an empty image, and a record made from the call's fields alone
// would lack the bytes no field covers.
TEST(PcboardSysTest, NoImageIsAnErrorNotAWrite) {
  CallRecord call;
  EXPECT_THROW(ApplyPcboardSys(call, PcboardSysUse::kDropFile), machine::Failure);
}

// A number that is not negative keeps a space where the minus would stand, so these values fill a
// two-byte flag field exactly.
TEST(PcboardSysTest, FlagTextIsTheSignedDecimalForm) {
  EXPECT_EQ(FlagText(-1), "-1");
  EXPECT_EQ(FlagText(0), " 0");
  EXPECT_EQ(FlagText(1), " 1");
}

TEST(PcboardSysTest, PathsOfTheCompanionFiles) {
  CallRecord call;
  call.DropFilePath = "C:\\PCB\\PCBOARD.SYS";
  call.DropFileKind = kPcboardSys;
  EXPECT_EQ(PcboardSysPath(call), "C:\\PCB\\PCBOARD.SYS");
  call.DropFilePath = "C:\\PCB\\USERS.SYS";
  call.DropFileKind = kUsersSys;
  // For a USERS.SYS call the drop file's path names the other file, so the path of PCBOARD.SYS is
  // derived from it.
  EXPECT_EQ(PcboardSysPath(call), "C:\\PCB\\PCBOARD.SYS");
  EXPECT_EQ(BesideUsersSys("USERS.SYS", "PCBOARD.DAT"), "PCBOARD.DAT");
  // Just the ending USERS.SYS is exchanged, and what stands before it stays, the PCB in front of
  // the name as well as the directory. An empty path gives the bare name.
  EXPECT_EQ(BesideUsersSys("C:\\PCB\\PCBUSERS.SYS", "PCBOARD.SYS"), "C:\\PCB\\PCBPCBOARD.SYS");
  EXPECT_EQ(BesideUsersSys("", "PCBOARD.SYS"), "PCBOARD.SYS");
}

}  // namespace
}  // namespace mq::dropfile
