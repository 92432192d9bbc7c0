/*
 * Lays the lines of USERINFO.DAT over a CallRecord that may already be filled, and turns the
 * record back into those lines. A table gives the treatment of each line, with ReadLine and
 * WriteLine handling the Custom ones. The lines read are held in call.UserinfoLines, apart from
 * the DropLines of other formats, and writing draws on them for what the record does not hold.
 */
#include "dropfile/userinfo_dat.h"

#include "dropfile/check_drop_file.h"
#include "dropfile/text_drop_io.h"
#include "dropfile/text_fields.h"
#include "dropfile/text_rules.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using C = CallRecord;

constexpr TextField kFields[kUserinfoDatLines] = {
    Text(&C::UserName),                        // 1
    Text(&C::BaudText),                        // 2
    PassText(),                                // 3
    PassText(),                                // 4
    Custom(),                                  // 5 error-correcting connection Y/N
    Custom(),                                  // 6 line beginning with the logon time
    PassText(),                                // 7
    Int16(&C::TimeLeftAtEntry, &C::TimeLeft),  // 8 minutes left
    PassText(),                                // 9
    PassText(),                                // 10
    PassText(),                                // 11
    PassText(),                                // 12
    PassText(),                                // 13
    PassText(),                                // 14
    Text(&C::AliasName),                       // 15
    PassText(),                                // 16
    PassText(),                                // 17
    PassText(),                                // 18
    Custom(),                                  // 19 date of the last new-files scan
};

void ReadLine(int number, const std::string& line, CallRecord& call) {
  switch (number) {
    case 5:
      // The line arrives trimmed, and just a capital "Y" counts as yes. The value stored is 1,
      // which WriteLine tests for.
      call.ErrorCorrected = line == "Y" ? 1 : 0;
      break;
    case 6:
      // Takes the first five characters, so "9:30 " followed by more text gives "9:30". A shorter
      // or empty line is fine, as substr starts at 0.
      call.LogonTime = Trim(line.substr(0, 5));
      call.LogonMinutes = HourMinuteValue(call.LogonTime);
      break;
    case 19:
      call.LastFileScanDate = line;
      break;
    default:
      break;
  }
}

std::string WriteLine(int number, const CallRecord& call, const std::vector<std::string>& held) {
  switch (number) {
    case 5:
      return YesNo(call.ErrorCorrected == 1);
    case 6:
      // The record keeps just the time from this line, so the held line is returned to preserve
      // the rest of it.
      return LineAt(held, 6);
    case 19:
      return Trim(call.LastFileScanDate);
    default:
      return {};
  }
}

constexpr TextLayout kLayout{"USERINFO.DAT", kFields, ReadLine, WriteLine};

}  // namespace

// The date parameter is unused and is there to fit the parser signature that ReadTextDropFile is
// given. Nothing is filled in for values the file lacks, so those already in the record stay.
void ParseUserinfoDat(std::string_view bytes, const machine::DateTime&, CallRecord& call) {
  call.DropFileKind = kUserinfoDat;
  machine::AtLocation(kUserinfoDatCode, [&] {
    std::vector<std::string> lines = ReadLines(bytes, kUserinfoDatLines, true);
    ReadFields(kLayout, lines, call);
    call.UserinfoLines = std::move(lines);
  });
}

std::string FormatUserinfoDat(const CallRecord& call) {
  return JoinWithLinesPast(WriteFields(kLayout, call, call.UserinfoLines), kLayout,
                           call.UserinfoLines);
}

DropFileOutcome ReadUserinfoDat(DropContext& ctx) {
  return ReadTextDropFile(ctx, ctx.call.DropFilePath, kUserinfoDat, kUserinfoDatCode,
                          ParseUserinfoDat);
}

void WriteUserinfoDat(DropContext& ctx) {
  // Formatting finishes before the file is written, so a failure there leaves the old file in
  // place.
  WriteTextDropFile(ctx.call.DropFilePath, kUserinfoDatCode, FormatUserinfoDat(ctx.call));
}

}  // namespace mq::dropfile
