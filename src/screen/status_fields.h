#pragma once
// What rows 24 and 25 hold: the time counters of the call and the fields of the status and help
// lines as texts at columns. Pure: the record and the time in, fields out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/call_record.h"
#include "machine/clock.h"

namespace mq::screen {

struct Field {
  int col;  // 1-based start column
  std::string text;
  uint8_t attr;  // PC attribute: blink bit, background, foreground
  bool operator==(const Field&) const = default;
};
using Fields = std::vector<Field>;

inline constexpr uint8_t kBarAttr = 0x70;   // black on light grey
inline constexpr uint8_t kNodeAttr = 0x4E;  // yellow on red
inline constexpr uint8_t kFlagAttr = 0xF0;  // blinking black on light grey

// ClockMinutes, MinutesInDoor, MinutesUsed and TimeLeft for the time of day `now`.
void UpdateTimeCounters(dropfile::CallRecord& call, const machine::DateTime& now);

std::string NodeText(int16_t NodeNumber);  // a blank after a one-digit node
std::string TimesOnText(int16_t TimesOn);  // 7 -> " 7 ", 12345 -> "12,345"
Field MinutesField(int16_t minutes);       // right-aligned at column 71, or 70 above 999

Fields StatusRow24(const dropfile::CallRecord& call, std::string_view title);
Fields StatusRow25(const dropfile::CallRecord& call, const machine::DateTime& now);
Fields HelpRow24(const dropfile::CallRecord& call);
Fields HelpRow25(const dropfile::CallRecord& call);

}  // namespace mq::screen
