/*
 * Checks how USERINFO.DAT is laid over a call that DOOR.SYS has already filled, and how it is
 * written back. DoorSysCall makes the starting record, ParseUserinfoDat then replaces some of its
 * fields, and FormatUserinfoDat turns the record into lines again. The DOOR.SYS parse must come
 * first, or a test could not tell an overridden field from one left alone.
 */
#include "dropfile/userinfo_dat.h"

#include <gtest/gtest.h>

#include "dropfile/door_sys.h"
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

// Each TEXTn filler carries its own line number, so a line that has moved shows up in a
// comparison.
const std::vector<std::string> kUserinfo = {
    "JOHN Q SMITH", "14400", "TEXT3",    "Y",      "Y", "08:15 12/21/26", "TEXT7", "55",
    "TEXT9",        "010",   "-3",       "TEXT12", "7", "TEXT14",         "JQ",    "TEXT16",
    "70000",        "1",     "12/20/26",
};

CallRecord DoorSysCall() {
  CallRecord call;
  std::vector<std::string> door(52);
  door[0] = "COM1:";
  door[1] = "2400";
  door[3] = "3";
  door[9] = "JOHN SMITH";
  door[10] = "SPRINGFIELD";
  door[14] = "100";
  door[18] = "30";
  door[35] = "JS";
  door[37] = "N";
  door[43] = "07:00";
  ParseDoorSys(Crlf(door), kNow, call);
  return call;
}

TEST(UserinfoDatTest, OverridesWhatDoorSysGave) {
  CallRecord call = DoorSysCall();
  ParseUserinfoDat(Crlf(kUserinfo), kNow, call);
  // LogonMinutes counts from midnight: 8 * 60 + 15 = 495.
  const std::vector<FieldRow> expected = {
      {"DropFileKind", &C::DropFileKind, kUserinfoDat},
      {"UserName", &C::UserName, "JOHN Q SMITH"},
      {"BaudText", &C::BaudText, "14400"},
      {"ErrorCorrected", &C::ErrorCorrected},
      {"LogonTime", &C::LogonTime, "08:15"},  // the first five characters of line 6
      {"LogonMinutes", &C::LogonMinutes, 495},
      {"TimeLeftAtEntry", &C::TimeLeftAtEntry, 55},
      {"AliasName", &C::AliasName, "JQ"},
      {"LastFileScanDate", &C::LastFileScanDate, "12/20/26"},
      // What USERINFO.DAT does not carry stays as DOOR.SYS gave it.
      {"ComPort", &C::ComPort, 1},
      {"NodeNumber", &C::NodeNumber},
      {"City", &C::City},
      {"SecurityLevel", &C::SecurityLevel, 100},
  };
  ExpectFields(call, expected);
  EXPECT_EQ(call.DropLines.size(), 52u);  // DOOR.SYS lines are kept apart
  EXPECT_EQ(call.UserinfoLines.size(), 19u);
}

TEST(UserinfoDatTest, WritesItsLinesBack) {
  CallRecord call = DoorSysCall();
  ParseUserinfoDat(Crlf(kUserinfo), kNow, call);
  call.TimeLeft = 40;
  call.ErrorCorrected = 0;
  call.LastFileScanDate = " 12/20/26 ";
  EXPECT_EQ(FormatUserinfoDat(call), Crlf(With(kUserinfo, {{5, "N"}, {8, "40"}, {17, "70000"}})));
}

TEST(UserinfoDatTest, ShortLineSixAndMissingLines) {
  CallRecord call = DoorSysCall();
  ParseUserinfoDat(Crlf({"JANE DOE", "LOCAL", "", "", "N", " 9:05"}), kNow, call);
  EXPECT_EQ(call.LogonTime, "9:05");
  EXPECT_EQ(call.LogonMinutes, 9 * 60 + 5);
  EXPECT_EQ(call.ErrorCorrected, 0);
  EXPECT_EQ(call.TimeLeftAtEntry, 0);
  call.TimeLeft = 0;
  EXPECT_EQ(FormatUserinfoDat(call), Crlf({"JANE DOE", "LOCAL", "", "", "N", "9:05", "", "0", "",
                                           "", "", "", "", "", "", "", "", "", ""}));
}

TEST(UserinfoDatTest, NumberTooLargeIsOverflowAtItsCode) {
  CallRecord call = DoorSysCall();
  try {
    // 40000 is above 32767, the largest signed 16-bit number.
    ParseUserinfoDat(Crlf(With(kUserinfo, {{8, "40000"}})), kNow, call);
    FAIL() << "no failure";
  } catch (const machine::Failure& failure) {
    EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
    EXPECT_EQ(failure.location(), 75);
  }
}

}  // namespace
}  // namespace mq::dropfile
