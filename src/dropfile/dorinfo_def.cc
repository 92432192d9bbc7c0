#include "dropfile/dorinfo_def.h"

#include "dropfile/check_drop_file.h"
#include "dropfile/text_drop_io.h"
#include "dropfile/text_fields.h"
#include "dropfile/text_rules.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using C = CallRecord;

constexpr TextField kFields[kDorinfoDefLines] = {
    Custom(),             // 1 board name
    PassText(),           // 2 sysop's first name
    PassText(),           // 3 sysop's last name
    Custom(),             // 4 COM port, COM0 for local
    Custom(),             // 5 speed and line settings
    PassText(),           // 6 network flag
    Text(&C::FirstName),  // 7
    Custom(),             // 8 caller's last name
    Text(&C::City),       // 9
    Custom(),             // 10 graphics code
    Custom(),             // 11 security level
    Custom(),             // 12 minutes left
    PassText(),           // 13 optional
};

// "2400 BAUD,N,8,1" gives 2400; a bare speed such as 57600 is the speed itself.
std::string SpeedOf(const std::string& line) {
  // Only the part before the first blank is kept, so a line that starts with a blank gives an
  // empty speed.
  size_t blank = line.find(' ');
  return blank == std::string::npos ? line : line.substr(0, blank);
}

void ReadLine(int number, const std::string& line, CallRecord& call) {
  switch (number) {
    case 1:
      call.DropBbsName = line;
      break;
    case 4:
      call.ComPortText = line;
      call.ComPort = ComPortNumber(line, kDorinfoDefCode);
      break;
    case 5:
      call.BaudText = SpeedOf(line);
      if (call.ComPort >= 1 && call.ComPort <= 15) {
        call.LocalMode = 0;
      } else {
        call.LocalMode = 1;
        call.ComPort = 0;
        call.BaudText = "LOCAL";
      }
      break;
    case 8:
      call.LastName = line;
      call.UserName = call.FirstName + " " + call.LastName;
      break;
    case 10:
      call.GraphicsText = line;
      // Leading blanks are ignored, so " 0" also turns colour off; -1 is the record's value for
      // on.
      call.ColorMode = TrimLeft(line) == "0" ? 0 : -1;
      break;
    case 11:
      call.SecurityLevel = Int32Value(line);
      break;
    case 12:
      call.TimeLeftAtEntry = Int16Value(line);
      break;
    default:
      break;
  }
}

// Numbers on lines 11 and 12 have one blank before them when not negative.
std::string SignedNumber(int64_t value) {
  // 30 becomes " 30" and -5 becomes "-5", so the sign takes the place of the blank.
  return (value < 0 ? "" : " ") + DecimalText(value);
}

std::string WriteLine(int number, const CallRecord& call, const std::vector<std::string>& held) {
  switch (number) {
    case 1:
      return Trim(call.DropBbsName);
    case 4:
      return call.LocalMode == 1 ? "COM0" : call.ComPortText;
    case 5:
      // BaudText has lost the line settings or become "LOCAL", so the full line comes from the
      // held lines.
      return LineAt(held, 5);
    case 8:
      return call.LastName;
    case 10:
      return call.GraphicsText;
    case 11:
      return SignedNumber(call.SecurityLevel);
    case 12:
      // Reading fills TimeLeftAtEntry, but the value handed back is TimeLeft.
      return SignedNumber(call.TimeLeft);
    default:
      return {};
  }
}

constexpr TextLayout kLayout{"DORINFOx.DEF", kFields, ReadLine, WriteLine};

// The 8th of the last 12 characters of the path: the digit of DORINFO1.DEF.
int16_t NodeFromPath(const std::string& path) {
  // For C:\BBS\DORINFO3.DEF the tail is DORINFO3.DEF and index 7 holds "3". A path under 8
  // characters has no such position and ends up as node 1, as does a digit 0.
  std::string tail = path.size() > 12 ? path.substr(path.size() - 12) : path;
  int16_t node = tail.size() >= 8 ? Int16Value(tail.substr(7, 1)) : 0;
  return node < 1 ? int16_t{1} : node;
}

}  // namespace

void ParseDorinfoDef(std::string_view bytes, const machine::DateTime& now, CallRecord& call) {
  call.DropFileKind = kDorinfoDef;
  machine::AtLocation(kDorinfoDefCode, [&] {
    std::vector<std::string> lines = ReadLines(bytes, kDorinfoDefLines, true);
    ReadFields(kLayout, lines, call);
    call.NodeNumber = NodeFromPath(call.DropFilePath);
    call.DteRateText = call.BaudText;
    SetValuesNotCarried(call, now);
    call.DropLines = std::move(lines);
  });
}

std::string FormatDorinfoDef(const CallRecord& call) {
  std::vector<std::string> lines = WriteFields(kLayout, call, call.DropLines);
  // The optional last line keeps its place before lines the door does not know.
  if (lines.back().empty() && LinesPast(kLayout, call.DropLines).empty()) lines.pop_back();
  return JoinWithLinesPast(std::move(lines), kLayout, call.DropLines);
}

DropFileOutcome ReadDorinfoDef(DropContext& ctx) {
  return ReadTextDropFile(ctx, ctx.call.DropFilePath, kDorinfoDef, kDorinfoDefCode,
                          ParseDorinfoDef);
}

void WriteDorinfoDef(DropContext& ctx) {
  WriteTextDropFile(ctx.call.DropFilePath, kDorinfoDefCode, FormatDorinfoDef(ctx.call));
}

}  // namespace mq::dropfile
