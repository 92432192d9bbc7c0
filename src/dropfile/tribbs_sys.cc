/*
 * Converts between the text lines of TRIBBS.SYS and a CallRecord, driven by one table with an
 * entry per line. Entries marked Custom are converted by ReadLine on the way in and WriteLine on
 * the way out, so the two switches and the table must name the same line numbers. Parsing keeps
 * the raw lines in call.DropLines, and formatting takes them from there again, so a record has to
 * be parsed before it is written back.
 */
#include "dropfile/tribbs_sys.h"

#include "dropfile/check_drop_file.h"
#include "dropfile/text_drop_io.h"
#include "dropfile/text_fields.h"
#include "dropfile/text_rules.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using C = CallRecord;

constexpr TextField kFields[kTribbsSysLines] = {
    PassText(),                                // 1 user record number
    Custom(),                                  // 2 caller's full name
    Text(&C::Password),                        // 3
    Int32(&C::SecurityLevel),                  // 4
    Custom(),                                  // 5 expert mode
    Custom(),                                  // 6 ANSI Y/N
    Int16(&C::TimeLeftAtEntry, &C::TimeLeft),  // 7 minutes left
    Text(&C::HomePhone),                       // 8
    Text(&C::City),                            // 9
    Text(&C::BirthDate),                       // 10
    Int16(&C::NodeNumber),                     // 11
    Int16(&C::ComPort),                        // 12
    Custom(),                                  // 13 connect speed, 0 for local
    Custom(),                                  // 14 modem speed, 0 for local
    PassText(),                                // 15
    Custom(),                                  // 16 error-correcting connection Y/N
    Text(&C::DropBbsName),                     // 17
    Custom(),                                  // 18 sysop's name
};

// The name is trimmed first, so the blank found lies between words. The split is at the first one:
// "Ann Lee Roy" gives "Ann" and "Lee Roy".
void ReadSysopName(const std::string& line, CallRecord& call) {
  call.SysopName = Trim(line);
  size_t blank = call.SysopName.find(' ');
  if (blank == std::string::npos) return;
  call.SysopFirstName = call.SysopName.substr(0, blank);
  call.SysopLastName = call.SysopName.substr(blank + 1);
}

void ReadLine(int number, const std::string& line, CallRecord& call) {
  switch (number) {
    case 2: {
      call.UserName = line;
      size_t blank = line.find(' ');
      // A one-word name leaves FirstName as it was.
      if (blank != std::string::npos) call.FirstName = line.substr(0, blank);
      break;
    }
    case 5:
      call.ExpertMode = Trim(line);
      break;
    case 6:
      call.AnsiTerminal = YesFlag(Trim(line));
      break;
    // Exactly "0": a trailing blank is a speed, as the board wrote it.
    case 13:
      call.BaudText = line == "0" ? "LOCAL" : line;
      break;
    case 14:
      call.DteRateText = line == "0" ? call.BaudText : line;
      break;
    case 16:
      call.ErrorCorrected = YesFlag(Trim(line));
      break;
    case 18:
      ReadSysopName(line, call);
      break;
    default:
      break;
  }
}

std::string WriteLine(int number, const CallRecord& call, const std::vector<std::string>&) {
  switch (number) {
    case 2:
      return call.UserName;
    case 5:
      return call.ExpertMode;
    case 6:
      return YesNo(call.AnsiTerminal == -1);
    case 13:
      return call.BaudText == "LOCAL" ? "0" : call.BaudText;
    case 14:
      return call.DteRateText == "LOCAL" ? "0" : call.DteRateText;
    case 16:
      return YesNo(call.ErrorCorrected == -1);
    case 18:
      return call.SysopName;
    default:
      return {};
  }
}

constexpr TextLayout kLayout{"TRIBBS.SYS", kFields, ReadLine, WriteLine};

}  // namespace

void ParseTribbsSys(std::string_view bytes, const machine::DateTime& now, CallRecord& call) {
  call.DropFileKind = kTribbsSys;
  machine::AtLocation(kTribbsSysCode, [&] {
    std::vector<std::string> lines = ReadLines(bytes, kTribbsSysLines, false);
    ReadFields(kLayout, lines, call);
    SetValuesNotCarried(call, now);
    // Moved last, since ReadFields still needs the lines.
    call.DropLines = std::move(lines);
  });
}

std::string FormatTribbsSys(const CallRecord& call) {
  return JoinWithLinesPast(WriteFields(kLayout, call, call.DropLines), kLayout, call.DropLines);
}

DropFileOutcome ReadTribbsSys(DropContext& ctx) {
  return ReadTextDropFile(ctx, ctx.call.DropFilePath, kTribbsSys, kTribbsSysCode, ParseTribbsSys);
}

void WriteTribbsSys(DropContext& ctx) {
  // The whole text is built before the write starts, so a failure while formatting leaves the file
  // untouched.
  WriteTextDropFile(ctx.call.DropFilePath, kTribbsSysCode, FormatTribbsSys(ctx.call));
}

}  // namespace mq::dropfile
