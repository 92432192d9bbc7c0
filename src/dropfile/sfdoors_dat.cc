/*
 * Turns the text lines of SFDOORS.DAT into a call record and back. The kFields table drives both
 * directions: ReadFields and WriteFields move the plain lines themselves and call ReadLine or
 * WriteLine for the Custom ones. Parsing keeps the lines in DropLines, and formatting needs them
 * there to give back what the door only carries. ReadSfdoorsDat and WriteSfdoorsDat put the file
 * access around this pair.
 */
#include "dropfile/sfdoors_dat.h"

#include "dropfile/check_drop_file.h"
#include "dropfile/text_drop_io.h"
#include "dropfile/text_fields.h"
#include "dropfile/text_rules.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using C = CallRecord;

// The position in the table is the line number, so an entry added or removed shifts every line
// after it, and the case numbers in ReadLine and WriteLine must follow. Minutes left are read into
// TimeLeftAtEntry but written from TimeLeft.
constexpr TextField kFields[kSfdoorsDatLines] = {
    PassText(),                                // 1 user record number
    Text(&C::UserName),                        // 2
    Text(&C::Password),                        // 3
    Text(&C::FirstName),                       // 4
    Custom(),                                  // 5 connect speed, 0 for local
    Int16(&C::ComPort),                        // 6
    Int16(&C::TimeLeftAtEntry, &C::TimeLeft),  // 7 minutes left
    PassText(),                                // 8
    PassText(),                                // 9
    Custom(),                                  // 10 ANSI: TRUE or FALSE
    Int32(&C::SecurityLevel),                  // 11
    Int32(&C::Uploads),                        // 12
    Int32(&C::Downloads),                      // 13
    PassText(),                                // 14 minutes allowed
    Custom(),                                  // 15 logon time in seconds since midnight
    PassText(),                                // 16 a count of minutes
    PassText(),                                // 17
    PassText(),                                // 18
    PassText(),                                // 19
    PassText(),                                // 20
    Custom(),                                  // 21 error-correcting connection TRUE/FALSE
    PassText(),                                // 22
    PassText(),                                // 23
    Int16(&C::NodeNumber),                     // 24
    PassText(),                                // 25
    PassText(),                                // 26 files downloaded today
    PassText(),                                // 27 daily download limit
    PassText(),                                // 28 kilobytes downloaded today
    PassText(),                                // 29 total kilobytes uploaded
    PassText(),                                // 30 total kilobytes downloaded
    Text(&C::HomePhone),                       // 31
    Text(&C::City),                            // 32
    PassText(),                                // 33 optional
};

// Seconds since midnight as hours ":" minutes, without leading zeros (32700 gives 9:5).
std::string HoursColonMinutes(int32_t seconds) {
  // 32700 / 3600 is 9; the remaining 300 seconds / 60 are 5. Odd seconds are dropped.
  return DecimalText(seconds / 3600) + ":" + DecimalText(seconds % 3600 / 60);
}

void ReadLine(int number, const std::string& line, CallRecord& call) {
  switch (number) {
    case 5:
      // Text without a leading number also has the value 0, so an empty line means LOCAL too.
      call.BaudText = NumericValue(line) == 0 ? "LOCAL" : line;
      break;
    case 10:
      // Anything but TRUE leaves both fields as they were before the parse.
      if (EqualsIgnoreCase(line, "TRUE")) call.AnsiTerminal = call.ColorMode = -1;
      break;
    case 15:
      // Replaces the clock time that ParseSfdoorsDat put there beforehand; LogonMinutes keeps the
      // clock's value. An empty line counts as 0 seconds and gives 0:0.
      call.LogonTime = HoursColonMinutes(Int32Value(line));
      break;
    case 21:
      if (EqualsIgnoreCase(line, "TRUE")) call.ErrorCorrected = 1;
      break;
    default:
      break;
  }
}

std::string WriteLine(int number, const CallRecord& call, const std::vector<std::string>& held) {
  const std::string& line = LineAt(held, number);
  switch (number) {
    case 5:
      return call.BaudText == "LOCAL" ? "0" : call.BaudText;
    case 15:
      // Taken from the held line because LogonTime has lost the seconds. Going through the number
      // tidies the text: an empty line is written as 0.
      return DecimalText(Int32Value(line));
    case 21:
      return call.ErrorCorrected == 1 ? "TRUE" : "FALSE";
    default:
      return line;  // line 10, given back as read
  }
}

constexpr TextLayout kLayout{"SFDOORS.DAT", kFields, ReadLine, WriteLine};

// mm-dd-yy of a date.
std::string ShortDate(const machine::DateTime& now) {
  std::string date = machine::FormatDate(now);  // mm-dd-yyyy
  // For 12-21-2026 this joins "12-21-" and "26".
  return date.substr(0, 6) + date.substr(date.size() - 2);
}

}  // namespace

void ParseSfdoorsDat(std::string_view bytes, const machine::DateTime& now, CallRecord& call) {
  call.DropFileKind = kSfdoorsDat;
  call.LocalScreen = -1;
  call.LastCallDate = ShortDate(now);
  call.LogonTime = machine::FormatHourMinute(now);
  call.LogonMinutes = machine::MinutesOfDay(now);
  call.TimesOn = 1;
  machine::AtLocation(kSfdoorsDatCode, [&] {
    // Asks for at least 33 entries, trimmed; lines past the 33rd are kept untrimmed.
    std::vector<std::string> lines = ReadLines(bytes, kSfdoorsDatLines, true);
    ReadFields(kLayout, lines, call);
    call.DropLines = std::move(lines);
  });
}

std::string FormatSfdoorsDat(const CallRecord& call) {
  std::vector<std::string> lines = WriteFields(kLayout, call, call.DropLines);
  // The optional last line keeps its place before lines the door does not know.
  if (lines.back().empty() && LinesPast(kLayout, call.DropLines).empty()) lines.pop_back();
  return JoinWithLinesPast(std::move(lines), kLayout, call.DropLines);
}

DropFileOutcome ReadSfdoorsDat(DropContext& ctx) {
  return ReadTextDropFile(ctx, ctx.call.DropFilePath, kSfdoorsDat, kSfdoorsDatCode,
                          ParseSfdoorsDat);
}

void WriteSfdoorsDat(DropContext& ctx) {
  WriteTextDropFile(ctx.call.DropFilePath, kSfdoorsDatCode, FormatSfdoorsDat(ctx.call));
}

}  // namespace mq::dropfile
