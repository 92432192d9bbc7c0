// The fields of the sysop's status and help lines.
#include "screen/status_fields.h"

#include <algorithm>

#include "dropfile/text_rules.h"

namespace mq::screen {
namespace {

constexpr int kMinutesPerDay = 1440;
constexpr int kTitleSpan = 79;

bool PcboardKind(const dropfile::CallRecord& call) {
  return call.DropFileKind == dropfile::kPcboardSys || call.DropFileKind == dropfile::kUsersSys;
}

// Text already wider than `width` comes back whole, never cut.
std::string RightAligned(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Thousands separated by a comma, as in 1,000 and 12,345.
std::string WithComma(int value) {
  // The remainder loses its leading zeros as a number, so they are put back: 1005 gives "1", ","
  // and "005". The value must not be negative.
  std::string low = std::to_string(value % 1000);
  return std::to_string(value / 1000) + "," + std::string(3 - low.size(), '0') + low;
}

// Row 25's marks of the three BBS toggles on the help line.
struct ToggleMark {
  // The column between the brackets of the matching key in kHelpKeys; changing that text means
  // moving these columns too.
  int col;
  int16_t dropfile::CallRecord::*flag;
};
constexpr ToggleMark kToggleMarks[] = {{12, &dropfile::CallRecord::PrinterOn},
                                       {24, &dropfile::CallRecord::PageBell},
                                       {47, &dropfile::CallRecord::CallerAlarm}};

// Characters 24-27 are the arrows up, down, right and left of the PC character set.
constexpr std::string_view kPcboardHelp =
    "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = Level-";
constexpr std::string_view kOtherHelp =
    " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level ";
constexpr std::string_view kHelpKeys =
    "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat";

}  // namespace

// The row builders read MinutesUsed and TimeLeft from the record, so this has to run before them
// for current figures.
void UpdateTimeCounters(dropfile::CallRecord& call, const machine::DateTime& now) {
  int clock = machine::MinutesOfDay(now);
  // With a door start of 1430, a clock of 10 becomes 1450 and gives 20 minutes in the door.
  // ClockMinutes keeps this value above 1439.
  if (clock < call.DoorStartMinutes) clock += kMinutesPerDay;  // midnight has passed
  const int in_door = clock - call.DoorStartMinutes;
  int used = clock - call.LogonMinutes;
  // Needed when the logon was before midnight but the door started after it: logon 1430, start 5
  // and clock 10 give -1420, corrected to 20.
  if (used < 0) used += kMinutesPerDay;
  // A positive TimeAdjust shortens the time left; the result stops at 0.
  const int left = std::max(call.TimeLeftAtEntry - call.TimeAdjust - in_door, 0);
  call.ClockMinutes = dropfile::FitInt16(clock);
  call.MinutesInDoor = dropfile::FitInt16(in_door);
  call.MinutesUsed = dropfile::FitInt16(used);
  call.TimeLeft = dropfile::FitInt16(left);
}

// Nodes 1-99 take two columns, so what follows starts at column 3; a three-digit node moves it to
// 4.
std::string NodeText(int16_t NodeNumber) {
  std::string text = std::to_string(NodeNumber);
  if (NodeNumber < 10) text += ' ';
  return text;
}

std::string TimesOnText(int16_t TimesOn) {
  if (TimesOn > 9999) return RightAligned(WithComma(TimesOn), 6);
  if (TimesOn >= 1000) return RightAligned(WithComma(TimesOn), 5);
  if (TimesOn >= 10) return std::to_string(TimesOn);
  return " " + std::to_string(TimesOn) + " ";
}

// Both forms end at column 73: four characters from 70 or three from 71. This leaves 74 for the
// flag on row 24.
Field MinutesField(int16_t minutes) {
  if (minutes > 999) return {70, RightAligned(std::to_string(minutes), 4), kBarAttr};
  return {71, RightAligned(std::to_string(minutes), 3), kBarAttr};
}

Fields StatusRow24(const dropfile::CallRecord& call, std::string_view title) {
  Fields row;
  row.push_back({1, NodeText(call.NodeNumber), kNodeAttr});
  std::string who = "(" + call.BaudText;
  if (call.RemoteCall() && call.ErrorCorrected != 0) who += 'E';
  who += ") " + call.UserName;
  // row.back() is still the node field here, so this must come before the next push_back.
  const int who_col = 1 + static_cast<int>(row.back().text.size());
  row.push_back({who_col, who, kBarAttr});
  const int after_name = who_col + static_cast<int>(who.size());
  // A title of 21 characters starts at column 29, unless the name runs past that: a name ending at
  // column 34 moves it to 37.
  int title_col = (kTitleSpan - static_cast<int>(title.size())) / 2;
  if (after_name > title_col) title_col = after_name + 2;  // two blank columns after the name
  row.push_back({title_col, std::string(title), kBarAttr});
  row.push_back(MinutesField(call.MinutesUsed));
  // Only one character fits between the minutes and the logon time at column 75.
  if (PcboardKind(call) && !call.SysopNextFlag.empty()) {
    row.push_back({74, call.SysopNextFlag.substr(0, 1), kFlagAttr});
  }
  row.push_back({75, call.LogonTime, kBarAttr});
  return row;
}

Fields StatusRow25(const dropfile::CallRecord& call, const machine::DateTime& now) {
  // The number in "Sec(0)=" is always 0; the security level follows it.
  return {
      {1, call.AnsiTerminal == -1 ? "G" : "A", kBarAttr},
      {3, "(" + call.LastCallDate + ")  ", kBarAttr},
      {15, "Sec(0)=" + std::to_string(call.SecurityLevel), kBarAttr},
      {27,
       "Times On=" + TimesOnText(call.TimesOn) + "  Up:Dn=" + std::to_string(call.Uploads) + ":" +
           std::to_string(call.Downloads),
       kBarAttr},
      {60, "HOME=Help", kBarAttr},
      MinutesField(call.TimeLeft),
      {75, machine::FormatHourMinute(now), kBarAttr},
  };
}

Fields HelpRow24(const dropfile::CallRecord& call) {
  const std::string node = NodeText(call.NodeNumber);
  // Both help texts are 77 characters long, so after a two-column node they end at column 79.
  const int keys_col = 1 + static_cast<int>(node.size());
  return {{1, node, kNodeAttr},
          {keys_col, std::string(PcboardKind(call) ? kPcboardHelp : kOtherHelp), kBarAttr}};
}

Fields HelpRow25(const dropfile::CallRecord& call) {
  Fields row{{1, std::string(kHelpKeys), kBarAttr}};
  for (const ToggleMark& mark : kToggleMarks) {
    // Only -1 counts as on; any other value shows "N". The marks follow the key text in the list,
    // since they belong inside its brackets.
    row.push_back({mark.col, call.*mark.flag == -1 ? "Y" : "N", kBarAttr});
  }
  return row;
}

}  // namespace mq::screen
