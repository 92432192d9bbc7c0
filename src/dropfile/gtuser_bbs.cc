/*
 * Turns the single line of GTUSER.BBS into a filled call record. ReadGtuserBbs first takes the
 * port and node from the configuration, then hands ParseGtuserBbs to the shared text reader as its
 * parser. The parser cuts the line at its blanks and works out the minutes left from the clock
 * value it is given.
 */
#include "dropfile/gtuser_bbs.h"

#include <algorithm>
#include <array>

#include "dropfile/check_drop_file.h"
#include "dropfile/text_drop_io.h"
#include "dropfile/text_fields.h"
#include "dropfile/text_rules.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

// The line is "c first last x speed term date minutes minutes ... hh:mm": the fields are found
// by nine blank positions. b7 skips one character after b6, so the date may start with a blank.
constexpr int kBlanks = 9;

std::array<size_t, kBlanks> BlankPositions(const std::string& line) {
  // With b[0] the blank after the first character, b[k - 1] and b[k] enclose field k.
  std::array<size_t, kBlanks> b{};
  size_t from = 0;
  for (int k = 0; k < kBlanks; ++k) {
    // In "ANSI  1/02/90 45" the second blank belongs to the date; starting at b[5] + 2 steps over
    // it, so b[6] is the blank after the date.
    if (k == 6) from = b[5] + 2;
    b[k] = from <= line.size() ? line.find(' ', from) : std::string::npos;
    if (b[k] == std::string::npos) {
      throw machine::Failure(machine::err::kIllegalFunctionCall, kGtuserBbsCode,
                             "GTUSER.BBS line has too few fields");
    }
    from = b[k] + 1;
  }
  return b;
}

// Field k (1-8): from blank k up to the character before blank k+1, trimmed.
std::string Field(const std::string& line, const std::array<size_t, kBlanks>& b, int k) {
  size_t start = b[k - 1];
  return Trim(line.substr(start, b[k] - start));
}

// "38400,2400" gives DteRateText "38400" and BaudText "2400"; without a comma DteRateText keeps
// its earlier value.
void ReadSpeed(const std::string& field, CallRecord& call) {
  size_t comma = field.find(',');
  if (comma == std::string::npos) {
    call.BaudText = field;
  } else {
    call.DteRateText = TrimLeft(field.substr(0, comma));
    call.BaudText = TrimRight(field.substr(comma + 1));
  }
  // Tested on the whole field and last, so LOCAL on either side of the comma replaces the BaudText
  // just taken.
  if (field.find("LOCAL") != std::string::npos) {
    call.BaudText = "LOCAL";
    call.LocalMode = 1;
  }
}

// Minutes from logon to now; a logon before midnight counts across it.
int MinutesSinceLogon(int16_t logon_minutes, const machine::DateTime& now) {
  // Logon at 23:50 (1430) and now 00:10 (10) give -1420, and adding 1440 makes 20 minutes.
  int elapsed = machine::MinutesOfDay(now) - logon_minutes;
  return elapsed < 0 ? elapsed + 1440 : elapsed;
}

void ReadLine(const std::string& line, const machine::DateTime& now, CallRecord& call) {
  if (line.empty()) {
    throw machine::Failure(machine::err::kIllegalFunctionCall, kGtuserBbsCode,
                           "GTUSER.BBS is empty");
  }
  // Set before the blanks are searched, so a line with too few fields fails with the level already
  // changed.
  call.SecurityLevel = GtuserSecurityLevel(line[0]);
  std::array<size_t, kBlanks> b = BlankPositions(line);
  call.FirstName = Field(line, b, 1);
  call.LastName = Field(line, b, 2);
  if (call.LastName == ";") call.LastName = " ";
  ReadSpeed(Field(line, b, 4), call);
  if (Field(line, b, 5) == "ANSI") call.ColorMode = -1;
  call.LastCallDate = Field(line, b, 6);
  int16_t first = Int16Value(Field(line, b, 7));
  int16_t second = Int16Value(Field(line, b, 8));
  call.UserName = call.FirstName + " " + call.LastName;
  call.LogonTime = line.substr(line.size() - std::min<size_t>(line.size(), 5));
  call.LogonMinutes = HourMinuteValue(call.LogonTime);
  // The smaller allowance counts: 60 and 45 with 20 minutes gone leave 25.
  call.TimeLeftAtEntry =
      FitInt16(int64_t{std::min(first, second)} - MinutesSinceLogon(call.LogonMinutes, now));
  call.LocalScreen = -1;
}

}  // namespace

int32_t GtuserSecurityLevel(char code) {
  // Each range counts down from its last character: 'c' is 24, 'C' is 50 and '5' is 57.
  if (code >= 'a' && code <= 'z') return 'z' - code + 1;
  if (code >= 'A' && code <= 'Z') return 'Z' - code + 27;
  if (code >= '0' && code <= '9') return '9' - code + 53;
  return 63;
}

void ApplyGtuserConfigLines(const std::vector<std::string>& config_rest, CallRecord& call) {
  if (!config_rest.empty()) {
    call.ComPortText = config_rest[0];
    call.ComPort = Int16Value(call.ComPortText);
  }
  if (config_rest.size() >= 2) call.NodeNumber = Int16Value(config_rest[1]);
  // Also covers absent configuration lines; ComPortText stays as typed even when the number is
  // raised to 1.
  if (call.ComPort < 1) call.ComPort = 1;
  if (call.NodeNumber < 1) call.NodeNumber = 1;
}

void ParseGtuserBbs(std::string_view bytes, const machine::DateTime& now, CallRecord& call) {
  call.DropFileKind = kGtuserBbs;
  machine::AtLocation(kGtuserBbsCode, [&] {
    std::vector<std::string> lines = ReadLines(bytes, 1, true);
    // Also guarantees that lines[0] exists: a file without lines becomes one empty line, which
    // ReadLine rejects.
    lines.resize(1);  // never written back: the first line is all the door keeps
    ReadLine(lines[0], now, call);
    call.DropLines = std::move(lines);
  });
}

DropFileOutcome ReadGtuserBbs(DropContext& ctx) {
  ctx.call.DropFileKind = kGtuserBbs;
  machine::AtLocation(kGtuserBbsCode, [&] { ApplyGtuserConfigLines(ctx.config_rest, ctx.call); });
  return ReadTextDropFile(ctx, ctx.call.DropFilePath, kGtuserBbs, kGtuserBbsCode, ParseGtuserBbs);
}

}  // namespace mq::dropfile
