/*
 * Turns the bytes of a text drop file into a CallRecord, or throws a Failure that says what is
 * wrong with the file. ParseBbsdevDrp drops a byte order mark, splits the text, checks the version
 * and line count, cuts and trims the lines, checks that the required ones are filled and only then
 * fills the record. The helpers index the lines without a bounds check, so the count must be
 * settled before they run. ReadBbsdevDrp wraps the same parser for the shared file reader and adds
 * the UTC offset.
 */
#include "dropfile/bbsdev_drp.h"

#include <array>
#include <string>
#include <vector>

#include "dropfile/check_drop_file.h"
#include "dropfile/door32_sys.h"
#include "dropfile/rfc3339_time.h"
#include "dropfile/text_drop_io.h"
#include "dropfile/text_fields.h"
#include "dropfile/text_rules.h"
#include "machine/cp437_utf8.h"
#include "machine/dos_files.h"
#include "machine/failure.h"

namespace mq::dropfile {
namespace {

struct LineRule {
  const char* name;
  bool required;
};

// Indexed by line number less one, so the order here is the file's order. CheckRequired reads the
// flag and RefuseLine puts the name in its message.
constexpr std::array<LineRule, kBbsdevDrpLines> kLines = {{
    {"format version", true},
    {"communications type", true},
    {"communications parameters", false},  // required for a socket
    {"user's alias", true},
    {"user key", false},
    {"screen width", false},
    {"screen height", false},
    {"ANSI", true},
    {"RIP", false},
    {"CTerm version", false},
    {"forced logoff", false},
    {"character set", true},
    {"language", false},
    {"BBS software", false},
    {"board name", false},
    {"sysop's name", false},
    {"access level", true},
    {"node number", true},
    {"operator display", true},
}};

// ReadConnection stores the spelling found here, whatever case the file used, so later tests can
// compare exactly.
constexpr std::array<std::string_view, 5> kCommTypes = {"local", "stdio", "socket", "fossil",
                                                        "uart"};
// The file names no speed; the status line and a remote call want one.
constexpr std::string_view kNominalSpeed = "38400";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Throws and never returns, which lets YesNoLine end on a refusal without a return value.
[[noreturn]] void Refuse(const std::string& why) {
  throw machine::Failure(machine::err::kIllegalFunctionCall, kBbsdevDrpCode, "BBSDEV.DRP " + why);
}

[[noreturn]] void RefuseLine(int number, const std::string& why) {
  Refuse("line " + std::to_string(number) + " (" + kLines[number - 1].name + ") " + why);
}

// An empty text is false, and so is one with a sign, a blank or a point.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

struct Version {
  int major = 0, minor = 0;
};

// "1.0", "1.2", "1"; nullopt for anything else.
std::optional<Version> VersionOf(const std::string& text) {
  // The split is at the first point: "1.2.3" leaves the minor part "2.3", which is not all digits,
  // and "1." leaves an empty one, so both give nullopt. The limit of four digits keeps std::stoi
  // within range.
  size_t point = text.find('.');
  std::string major = text.substr(0, point);
  std::string minor = point == std::string::npos ? "0" : text.substr(point + 1);
  if (!AllDigits(major) || !AllDigits(minor) || major.size() > 4 || minor.size() > 4)
    return std::nullopt;
  return Version{std::stoi(major), std::stoi(minor)};
}

// Line 1, and the line count it allows: a later 1.x may add lines at the end.
void CheckVersionAndLength(const std::vector<std::string>& lines) {
  // Trimmed here because the lines as a whole are trimmed only after this check.
  std::string text = lines.empty() ? "" : Trim(lines[0]);
  if (text.empty()) RefuseLine(1, "is empty");
  std::optional<Version> version = VersionOf(text);
  if (!version) RefuseLine(1, "is \"" + text + "\", no version number");
  if (version->major != 1) Refuse("format version " + text + " is not one this door reads (1.x)");
  size_t count = lines.size();
  // Fewer than 19 lines are refused for every 1.x. With 20 lines, "1.0" and "1" are refused, since
  // both have minor 0, while "1.1" passes.
  if (count < kBbsdevDrpLines || (count > kBbsdevDrpLines && version->minor == 0)) {
    Refuse("has " + std::to_string(count) + " lines, not " + std::to_string(kBbsdevDrpLines));
  }
}

void CheckRequired(const std::vector<std::string>& lines) {
  for (int number = 1; number <= kBbsdevDrpLines; ++number) {
    bool socket_parameter = number == 3 && EqualsIgnoreCase(lines[1], "socket");
    if ((kLines[number - 1].required || socket_parameter) && lines[number - 1].empty())
      RefuseLine(number, "is empty");
  }
}

bool YesNoLine(const std::vector<std::string>& lines, int number) {
  const std::string& line = lines[number - 1];
  if (EqualsIgnoreCase(line, "Y")) return true;
  if (EqualsIgnoreCase(line, "N")) return false;
  RefuseLine(number, "is \"" + line + "\", not Y or N");
}

void ReadConnection(const std::vector<std::string>& lines, CallRecord& call) {
  std::string type;
  // The names are distinct, so at most one matches; an empty type after the loop means that none
  // did.
  for (std::string_view name : kCommTypes) {
    if (EqualsIgnoreCase(lines[1], name)) type = name;
  }
  if (type.empty())
    RefuseLine(2, "is \"" + lines[1] + "\", not local, stdio, socket, fossil or uart");
  const std::string& parameters = lines[2];
  // Nine digits at most keep the descriptor within 32 bits: 999999999 is below 2147483647.
  if (type == "socket" && (!AllDigits(parameters) || parameters.size() > 9))
    RefuseLine(3, "is \"" + parameters + "\", no socket descriptor");
  call.BbsdevCommType = type;
  call.BbsdevCommParameters = parameters;
  bool local = type == "local";
  call.LocalMode = local ? 1 : 0;
  call.BaudText = local ? "LOCAL" : std::string(kNominalSpeed);
  call.DteRateText = call.BaudText;
  // Port 1 stands for any call that is not local, unless a serial port number is found below.
  call.ComPort = local ? 0 : 1;
  // A serial port may be named by its number (2, COM2).
  std::string port = machine::UpperCase(parameters);
  if (port.rfind("COM", 0) == 0) port = port.substr(3);
  // Only fossil and uart get this far. "com2" gives "2" and port 2; "COM0" and "COM123" leave port
  // 1, the first for being below 1, the second for having three digits.
  if (!local && type != "socket" && type != "stdio" && AllDigits(port) && port.size() < 3) {
    int16_t number = Int16Value(port);
    if (number >= 1) call.ComPort = number;
  }
}

// Whole minutes from now to the forced logoff, rounded down: 90 seconds ahead gives 1, and a time
// already past gives 0. The cap is applied in 64 bits before the cast, because a logoff weeks away
// would not fit 16 bits.
void ReadTimeLeft(const std::string& logoff, const machine::DateTime& now, int utc_offset_minutes,
                  CallRecord& call) {
  if (logoff.empty()) {
    call.TimeLeftAtEntry = kMostMinutesLeft;
    return;
  }
  std::optional<int64_t> at = Rfc3339Seconds(logoff);
  if (!at) RefuseLine(11, "is \"" + logoff + "\", no RFC 3339 time");
  int64_t seconds = *at - LocalSeconds(now, utc_offset_minutes);
  int64_t minutes = seconds <= 0 ? 0 : seconds / 60;
  call.TimeLeftAtEntry =
      static_cast<int16_t>(minutes > kMostMinutesLeft ? kMostMinutesLeft : minutes);
}

// Compares the whole name in capitals, so "cp437" and "utf-8" match, and refuses the call for any
// other name.
void ReadCharset(const std::string& name, CallRecord& call) {
  std::string upper = machine::UpperCase(name);
  for (std::string_view cp437 : {"IBM437", "CP437", "437", "CSPC8CODEPAGE437"}) {
    if (upper == cp437) {
      call.CallerCharset = NamedCharset::kCp437;
      return;
    }
  }
  if (upper == "UTF-8" || upper == "CSUTF8") {
    call.CallerCharset = NamedCharset::kUtf8;
    return;
  }
  RefuseLine(12, "is \"" + name + "\", a character set this door cannot serve (IBM437 or UTF-8)");
}

void ReadAccessLevel(const std::string& level, CallRecord& call) {
  if (EqualsIgnoreCase(level, "sysop")) {
    call.SecurityLevel = 255;
  } else if (EqualsIgnoreCase(level, "cosysop")) {
    // One leading minus is skipped for the digit test, so "-5" is taken as a number; "-" alone
    // leaves nothing to test and is refused.
    call.SecurityLevel = 254;
  } else if (AllDigits(level.substr(level.rfind('-', 0) == 0 ? 1 : 0))) {
    call.SecurityLevel = Int32Value(level);
  } else {
    RefuseLine(17, "is \"" + level + "\", neither a number nor sysop or cosysop");
  }
}

// The UTF-8 texts in the PC's characters; one CP437 has not shows as "?".
std::string InCp437(const std::string& utf8) {
  // When the conversion yields no value the text becomes empty, and the file is still accepted.
  return machine::Cp437OfUtf8(utf8).value_or("");
}

void FillRecord(const std::vector<std::string>& lines, const machine::DateTime& now,
                int utc_offset_minutes, CallRecord& call) {
  ReadConnection(lines, call);
  call.UserName = InCp437(lines[3]);
  call.AliasName = call.UserName;
  call.PageLength = Int16Value(lines[6]);
  call.ColorMode = YesNoLine(lines, 8) ? -1 : 0;
  ReadTimeLeft(lines[10], now, utc_offset_minutes, call);
  ReadCharset(lines[11], call);
  call.DropBbsName = InCp437(lines[14]);
  ReadAccessLevel(lines[16], call);
  int16_t node = Int16Value(lines[17]);
  // A node number below 1 is read as node 1.
  call.NodeNumber = node < 1 ? int16_t{1} : node;
  // The flag is the reverse of the line: "Y" asks for the display and gives 0, "N" gives -1.
  call.SysopScreenRefused = YesNoLine(lines, 19) ? 0 : -1;
}

}  // namespace

// The kind is set before any check, so it stays set when the parse throws, as do fields filled
// before a bad line was met.
void ParseBbsdevDrp(std::string_view bytes, const machine::DateTime& now, int utc_offset_minutes,
                    CallRecord& call) {
  call.DropFileKind = kBbsdevDrp;
  machine::AtLocation(kBbsdevDrpCode, [&] {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
      bytes.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> lines = machine::SplitTextLines(bytes);
    CheckVersionAndLength(lines);
    // The count is at least 19 by now, so this only cuts the extra lines of a later 1.x.
    lines.resize(kBbsdevDrpLines);
    for (std::string& line : lines) line = Trim(line);
    CheckRequired(lines);
    FillRecord(lines, now, utc_offset_minutes, call);
    SetValuesNotCarried(call, now);
    // Moved last, since the steps above still read the lines.
    call.DropLines = std::move(lines);
  });
}

// The shared reader passes bytes, clock and record; the lambda works out the offset for that same
// clock reading.
DropFileOutcome ReadBbsdevDrp(DropContext& ctx) {
  return ReadTextDropFile(
      ctx, ctx.call.DropFilePath, kBbsdevDrp, kBbsdevDrpCode,
      [](std::string_view bytes, const machine::DateTime& now, CallRecord& call) {
        ParseBbsdevDrp(bytes, now, machine::UtcOffsetMinutes(now), call);
      });
}

}  // namespace mq::dropfile
