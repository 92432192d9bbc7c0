#include "dropfile/door_sys.h"

#include "dropfile/check_drop_file.h"
#include "dropfile/text_drop_io.h"
#include "dropfile/text_fields.h"
#include "dropfile/text_rules.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using C = CallRecord;

constexpr TextField kFields[kDoorSysLines] = {
    Custom(),                                  // 1 COM port or LOCAL
    Custom(),                                  // 2 connect speed
    PassText(),                                // 3 data bits or parity
    Int16(&C::NodeNumber),                     // 4
    Text(&C::DteRateText),                     // 5
    Custom(),                                  // 6 screen display Y/N
    Custom(),                                  // 7 printer Y/N
    Custom(),                                  // 8 page bell Y/N
    Custom(),                                  // 9 caller alarm Y/N
    Text(&C::UserName),                        // 10
    Text(&C::City),                            // 11
    Text(&C::HomePhone),                       // 12
    Text(&C::DataPhone),                       // 13
    Text(&C::Password),                        // 14
    Int32(&C::SecurityLevel),                  // 15
    Int16(&C::TimesOn),                        // 16
    Custom(),                                  // 17 date of last call mm/dd/yy
    PassText(),                                // 18 seconds left
    Int16(&C::TimeLeftAtEntry, &C::TimeLeft),  // 19 minutes left
    Custom(),                                  // 20 graphics mode
    PassText(),                                // 21 page length
    Text(&C::ExpertMode),                      // 22
    Text(&C::ConferencesText),                 // 23
    Custom(),                                  // 24 conference the caller came from
    Text(&C::ExpirationDate),                  // 25
    PassText(),                                // 26 user record number
    Text(&C::Protocol),                        // 27
    Int32(&C::Uploads),                        // 28
    Int32(&C::Downloads),                      // 29
    PassText(),                                // 30 kilobytes downloaded today
    PassText(),                                // 31 daily download limit
    Text(&C::BirthDate),                       // 32
    PassText(),                                // 33 main directory
    PassText(),                                // 34 general directory
    PassText(),                                // 35 sysop's name
    Text(&C::AliasName),                       // 36
    PassText(),                                // 37 event time
    Custom(),                                  // 38 error-correcting connection Y/N
    PassText(),                                // 39 ANSI in NG mode
    PassText(),                                // 40 record locking
    PassText(),                                // 41 default colour
    PassText(),                                // 42 time credits
    Text(&C::LastFileScanDate),                // 43
    Custom(),                                  // 44 time of this call hh:mm
    PassText(),                                // 45 time of the last call
    PassText(),                                // 46 maximum files per day
    PassText(),                                // 47 files downloaded today
    PassText(),                                // 48 total kilobytes uploaded
    PassText(),                                // 49 total kilobytes downloaded
    Text(&C::Comment),                         // 50
    PassText(),                                // 51 doors opened
    PassText(),                                // 52 messages left
};

// Line 1 names the port; LOCAL or a number outside 1-15 (read after the speed) makes the call
// local.
void ReadPort(const std::string& line, CallRecord& call) {
  // "LOCAL" in either case is turned into a port name with number 0, which ReadSpeed then treats
  // as local. The writer gives back ComPortText, so such a line goes out as "COM0:".
  call.ComPortText = EqualsIgnoreCase(line, "LOCAL") ? "COM0:" : line;
  call.ComPort = ComPortNumber(call.ComPortText, kDoorSysCode);
}

void ReadSpeed(const std::string& line, CallRecord& call) {
  call.BaudText = line;
  if (call.ComPort < 1 || call.ComPort > 15) {
    call.ComPort = 0;
    call.LocalMode = 1;
    call.BaudText = "LOCAL";
  }
}

// mm/dd/yy (or mm/dd/yyyy) becomes mm-dd-yy.
std::string DashedDate(const std::string& line) {
  // Works by position: the first two characters, the fourth and fifth, and the last two, so
  // "03/14/1995" gives "03-14-95".
  std::string month = line.substr(0, 2);
  // The size tests keep substr from starting past the end, which would throw; an empty line gives
  // "--".
  std::string day = line.size() > 3 ? line.substr(3, 2) : "";
  std::string year = line.size() > 2 ? line.substr(line.size() - 2) : line;
  return month + "-" + day + "-" + year;
}

void ReadLine(int number, const std::string& line, CallRecord& call) {
  switch (number) {
    case 1:
      ReadPort(line, call);
      break;
    case 2:
      ReadSpeed(line, call);
      break;
    case 6:
      // This flag and the three below are tested for -1 when written back.
      call.LocalScreen = YesFlag(line);
      break;
    case 7:
      call.PrinterOn = YesFlag(line);
      break;
    case 8:
      call.PageBell = YesFlag(line);
      break;
    case 9:
      call.CallerAlarm = YesFlag(line);
      break;
    case 17:
      call.LastCallDate = DashedDate(line);
      break;
    case 20:
      // Put in capitals first, so "gr" also turns colour on; the writer then gives back the
      // capitals.
      call.GraphicsText = UpperCase(line);
      call.ColorMode = call.GraphicsText == "GR" || call.GraphicsText == "RIP" ? -1 : 0;
      break;
    case 24:
      call.CurrentConference = line;
      break;
    case 38:
      // On is 1 here, and WriteLine tests for 1, so the two must change together. Only a capital
      // "Y" counts.
      call.ErrorCorrected = line == "Y" ? 1 : 0;
      break;
    case 44:
      call.LogonTime = line;
      // "14:05" gives 845 minutes since midnight.
      call.LogonMinutes = HourMinuteValue(line);
      break;
    default:
      break;
  }
}

std::string WriteLine(int number, const CallRecord& call, const std::vector<std::string>& held) {
  switch (number) {
    case 1:
      return call.ComPortText;
    case 2:
      // Taken from the held lines and not from BaudText, which ReadSpeed may have replaced with
      // "LOCAL".
      return LineAt(held, 2);
    case 6:
      // Any value but -1 is written as no.
      return YesNo(call.LocalScreen == -1);
    case 7:
      return YesNo(call.PrinterOn == -1);
    case 8:
      return YesNo(call.PageBell == -1);
    case 9:
      return YesNo(call.CallerAlarm == -1);
    case 17:
      // Written in the dashed form that DashedDate made, not with the slashes that were read.
      return call.LastCallDate;
    case 20:
      return call.GraphicsText;
    case 24:
      // Blanks before the conference are kept in the record and dropped only here.
      return TrimLeft(call.CurrentConference);
    case 38:
      return YesNo(call.ErrorCorrected == 1);
    case 44:
      return call.LogonTime;
    default:
      return {};
  }
}

constexpr TextLayout kLayout{"DOOR.SYS", kFields, ReadLine, WriteLine};

}  // namespace

void ParseDoorSys(std::string_view bytes, const machine::DateTime& now, CallRecord& call) {
  call.DropFileKind = kDoorSys;
  machine::AtLocation(kDoorSysCode, [&] {
    std::vector<std::string> lines = ReadLines(bytes, kDoorSysLines, true);
    ReadFields(kLayout, lines, call);
    if (call.LogonTime.empty()) {
      call.LogonTime = machine::FormatHourMinute(now);
      call.LogonMinutes = HourMinuteValue(call.LogonTime);
    }
    // The lines are moved only after ReadFields is done with them; FormatDoorSys depends on
    // finding them here.
    call.DropLines = std::move(lines);
  });
}

std::string FormatDoorSys(const CallRecord& call) {
  std::vector<std::string> lines = WriteFields(kLayout, call, call.DropLines);
  // The short forms end early; lines past 52 need the full form before them.
  bool lines_past = !LinesPast(kLayout, call.DropLines).empty();
  if (!lines_past && LineAt(call.DropLines, 33).empty()) {
    lines.resize(32);
  } else if (!lines_past && LineAt(call.DropLines, 34).empty()) {
    lines.resize(33);
  }
  return JoinWithLinesPast(std::move(lines), kLayout, call.DropLines);
}

// Takes the path from the context's record and fills that same record.
DropFileOutcome ReadDoorSys(DropContext& ctx) {
  return ReadTextDropFile(ctx, ctx.call.DropFilePath, kDoorSys, kDoorSysCode, ParseDoorSys);
}

// Formats the record as it stands now, so it belongs after the last change to the call's values.
void WriteDoorSys(DropContext& ctx) {
  WriteTextDropFile(ctx.call.DropFilePath, kDoorSysCode, FormatDoorSys(ctx.call));
}

}  // namespace mq::dropfile
