/*
 * Reads a CALLINFO.BBS drop file into the CallRecord and builds the text that goes back to the
 * same path. Both directions use one table with an entry for each line; entries marked Custom are
 * worked out in ReadLine and WriteLine. Parsing keeps the file's lines in DropLines, and
 * formatting takes from there what the record does not hold in full, so parsing has to come first.
 * Several lines can make the call local, and none makes it remote again.
 */
#include "dropfile/callinfo_bbs.h"

#include <array>

#include "dropfile/check_drop_file.h"
#include "dropfile/text_drop_io.h"
#include "dropfile/text_fields.h"
#include "dropfile/text_rules.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

using C = CallRecord;

struct SpeedCode {
  std::string_view code, speed;
};

// Searched by code when reading and by speed when writing, so both columns must stay free of
// duplicates: the first match wins.
constexpr std::array<SpeedCode, 6> kSpeedCodes{{
    {"0", "2400"},
    {"1", "300"},
    {"2", "1200"},
    {"3", "9600"},
    {"4", "19200"},
    {"5", "LOCAL"},
}};

// An entry's position is its line number, so one left out would shift all those after it. A Custom
// entry without a case in ReadLine sets nothing.
constexpr TextField kFields[kCallinfoBbsLines] = {
    Text(&C::UserName),                        // 1
    Custom(),                                  // 2 speed code
    Text(&C::City),                            // 3
    Int32(&C::SecurityLevel),                  // 4
    Int16(&C::TimeLeftAtEntry, &C::TimeLeft),  // 5 minutes left
    Custom(),                                  // 6 COLOR or another word
    Text(&C::Password),                        // 7
    PassText(),                                // 8 user record number
    Int16(&C::MinutesUsed),                    // 9
    PassText(),                                // 10
    Custom(),                                  // 11 line beginning with the logon time
    Text(&C::ConferencesText),                 // 12
    PassText(),                                // 13 files downloaded today
    PassText(),                                // 14 daily download limit
    PassText(),                                // 15 kilobytes downloaded today
    PassText(),                                // 16
    Text(&C::HomePhone),                       // 17
    Custom(),                                  // 18 line beginning with the last call's date
    Text(&C::ExpertMode),                      // 19
    Text(&C::Protocol),                        // 20
    Text(&C::LastFileScanDate),                // 21
    Int16(&C::TimesOn),                        // 22
    PassText(),                                // 23 page length
    PassText(),                                // 24
    Int32(&C::Uploads),                        // 25
    Int32(&C::Downloads),                      // 26
    PassText(),                                // 27
    Custom(),                                  // 28 connection type, LOCAL for local
    Custom(),                                  // 29 COM port
    Text(&C::BirthDate),                       // 30
    Custom(),                                  // 31 modem speed, when given
    PassText(),                                // 32
    Custom(),                                  // 33 connection description
    PassText(),                                // 34
    Custom(),                                  // 35 node number, when given
    PassText(),                                // 36
};

void MakeLocal(CallRecord& call) {
  call.BaudText = "LOCAL";
  call.LocalMode = 1;
}

void ReadPort(const std::string& line, CallRecord& call) {
  call.ComPortText = line;
  call.ComPort = ComPortNumber(line, kCallinfoBbsCode);
  if (call.ComPort < 1 || call.ComPort > 15) {
    call.ComPort = 0;
    MakeLocal(call);
  }
}

void ReadLine(int number, const std::string& line, CallRecord& call) {
  switch (number) {
    case 2:
      // "3" becomes 9600; a line that matches no code is kept as it stands.
      call.BaudText = CallinfoSpeedForCode(line).value_or(line);
      if (call.BaudText == "LOCAL") call.LocalMode = 1;
      break;
    case 6:
      call.GraphicsText = line;
      call.ColorMode = line == "COLOR" ? -1 : 0;
      break;
    case 11:
      // Only the first five characters are the time; the writer gives back the whole held line.
      call.LogonTime = Trim(line.substr(0, 5));
      call.LogonMinutes = HourMinuteValue(call.LogonTime);
      break;
    // 03/15/94 becomes 03-15-94 in the record, while the file keeps its slashes.
    case 18: {
      std::string date = line.substr(0, 8);
      for (char& c : date) {
        if (c == '/') c = '-';
      }
      call.LastCallDate = date;
      break;
    }
    case 28:
      if (UpperCase(Trim(line)) == "LOCAL") MakeLocal(call);
      break;
    case 29:
      ReadPort(line, call);
      break;
    case 31:
      if (!line.empty()) call.DteRateText = line;
      break;
    case 33:
      if (line.find("MNP") != std::string::npos) call.ErrorCorrected = -1;
      break;
    case 35:  // below 1 is 1, however far below
      // The low bound is tested before the 16-bit conversion, so -40000 gives node 1 without
      // reaching it.
      call.NodeNumber = NumericValue(line) < 1 ? int16_t{1} : Int16Value(line);
      break;
    default:
      break;
  }
}

std::string WriteLine(int number, const CallRecord& call, const std::vector<std::string>& held) {
  switch (number) {
    case 2:
      return CallinfoCodeForSpeed(call.BaudText).value_or(call.BaudText);
    case 6:
      return call.GraphicsText;
    case 29:
      return call.ComPortText;
    case 31:
      return call.DteRateText;
    case 35:
      return DecimalText(call.NodeNumber);
    default:
      return LineAt(held, number);  // lines given back as read
  }
}

constexpr TextLayout kLayout{"CALLINFO.BBS", kFields, ReadLine, WriteLine};

}  // namespace

std::optional<std::string> CallinfoSpeedForCode(std::string_view code) {
  for (const SpeedCode& row : kSpeedCodes) {
    if (row.code == code) return std::string(row.speed);
  }
  return std::nullopt;
}

std::optional<std::string> CallinfoCodeForSpeed(std::string_view speed) {
  for (const SpeedCode& row : kSpeedCodes) {
    if (row.speed == speed) return std::string(row.code);
  }
  return std::nullopt;
}

void ParseCallinfoBbs(std::string_view bytes, const machine::DateTime&, CallRecord& call) {
  call.DropFileKind = kCallinfoBbs;
  machine::AtLocation(kCallinfoBbsCode, [&] {
    std::vector<std::string> lines = ReadLines(bytes, kCallinfoBbsLines, true);
    ReadFields(kLayout, lines, call);
    call.LocalScreen = -1;
    // Moved last, because ReadFields still needs the lines.
    call.DropLines = std::move(lines);
  });
}

std::string FormatCallinfoBbs(const CallRecord& call) {
  // Unlike DOOR.SYS, no short form is cut here: empty lines at the end stay.
  return JoinWithLinesPast(WriteFields(kLayout, call, call.DropLines), kLayout, call.DropLines);
}

DropFileOutcome ReadCallinfoBbs(DropContext& ctx) {
  return ReadTextDropFile(ctx, ctx.call.DropFilePath, kCallinfoBbs, kCallinfoBbsCode,
                          ParseCallinfoBbs);
}

void WriteCallinfoBbs(DropContext& ctx) {
  WriteTextDropFile(ctx.call.DropFilePath, kCallinfoBbsCode, FormatCallinfoBbs(ctx.call));
}

}  // namespace mq::dropfile
