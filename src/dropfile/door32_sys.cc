#include "dropfile/door32_sys.h"

#include <limits>

#include "dropfile/check_drop_file.h"
#include "dropfile/text_drop_io.h"
#include "dropfile/text_fields.h"
#include "dropfile/text_rules.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using C = CallRecord;

constexpr TextField kFields[kDoor32SysLines] = {
    Int16(&C::Door32CommType),  // 1
    Int32(&C::Door32Handle),    // 2
    Custom(),                   // 3 baud rate
    PassText(),                 // 4 BBS software
    Custom(),                   // 5 user record number
    Text(&C::UserName),         // 6 real name
    Text(&C::AliasName),        // 7
    Int32(&C::SecurityLevel),   // 8
    Custom(),                   // 9 minutes left
    Custom(),                   // 10 emulation
    Custom(),                   // 11 node number
};

// Needs Door32CommType already set: in a fresh record it is 0, and every call would look local.
// With comm type 2, "38400" is kept as the speed and the port is 1.
void ReadSpeed(const std::string& line, CallRecord& call) {
  if (call.Door32CommType == 0) {
    call.BaudText = "LOCAL";
    call.LocalMode = 1;
    call.ComPort = 0;
  } else {
    call.BaudText = line;
    call.LocalMode = 0;
    call.ComPort = 1;
  }
  call.DteRateText = call.BaudText;
}

// Today's boards count their users past 32767. The door never uses the number (DOOR32.SYS is
// not written back), so one beyond the record's 16 bits is left out rather than refused.
void ReadUserRecordNumber(const std::string& line, CallRecord& call) {
  int32_t number = Int32Value(line);
  // Tested in 32 bits before the cast, which would otherwise turn 40000 into a negative number.
  bool fits = number >= std::numeric_limits<int16_t>::min() &&
              number <= std::numeric_limits<int16_t>::max();
  call.UserRecordNumber = fits ? static_cast<int16_t>(number) : int16_t{0};
}

void ReadLine(int number, const std::string& line, CallRecord& call) {
  switch (number) {
    case 3:
      ReadSpeed(line, call);
      break;
    case 5:
      ReadUserRecordNumber(line, call);
      break;
    case 9: {
      int32_t minutes = Int32Value(line);
      // The cap is tested on the 32-bit value, so 100000 gives 1440 and FitInt16 sees only values
      // up to 1440.
      call.TimeLeftAtEntry =
          static_cast<int16_t>(minutes > kMostMinutesLeft ? kMostMinutesLeft : FitInt16(minutes));
      break;
    }
    case 10:
      // Emulation 0 is plain text; 1 and above count as colour.
      call.ColorMode = Int16Value(line) >= 1 ? -1 : 0;
      break;
    case 11: {
      int16_t node = Int16Value(line);
      call.NodeNumber = node < 1 ? int16_t{1} : node;
      break;
    }
    default:
      break;
  }
}

// Fills the writer's place in the layout.
std::string WriteNothing(int, const CallRecord&, const std::vector<std::string>&) {
  return {};
}

constexpr TextLayout kLayout{"DOOR32.SYS", kFields, ReadLine, WriteNothing};

}  // namespace

void ParseDoor32Sys(std::string_view bytes, const machine::DateTime& now, CallRecord& call) {
  call.DropFileKind = kDoor32Sys;
  machine::AtLocation(kDoor32SysCode, [&] {
    std::vector<std::string> lines = ReadLines(bytes, kDoor32SysLines, true);
    lines.resize(kDoor32SysLines);  // never written back: only the lines it knows are kept
    ReadFields(kLayout, lines, call);
    SetValuesNotCarried(call, now);
    call.DropLines = std::move(lines);
  });
}

DropFileOutcome ReadDoor32Sys(DropContext& ctx) {
  return ReadTextDropFile(ctx, ctx.call.DropFilePath, kDoor32Sys, kDoor32SysCode, ParseDoor32Sys);
}

}  // namespace mq::dropfile
