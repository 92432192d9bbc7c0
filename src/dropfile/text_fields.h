#pragma once
// Table-driven lines of the text drop files. Most lines move one field of the call record in and
// out; lines the door only carries back to the board are held as text, whatever they hold (boards
// write numbers far past 16 bits there, such as 4294967295 for "unlimited"); lines whose rule is
// the format's own are marked kCustom and handled by the format's code, in line order, so that the
// first bad line is the one reported.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/call_record.h"
#include "machine/clock.h"

namespace mq::dropfile {

struct TextField {
  enum class Kind : uint8_t { kText, kInt16, kInt32, kPassText, kCustom };
  Kind kind = Kind::kCustom;
  std::string CallRecord::*text = nullptr;
  int16_t CallRecord::*int16_in = nullptr;
  int16_t CallRecord::*int16_out = nullptr;  // usually the same field; TimeLeft for minutes left
  int32_t CallRecord::*int32 = nullptr;
};

constexpr TextField Text(std::string CallRecord::*field) {
  return {TextField::Kind::kText, field, nullptr, nullptr, nullptr};
}
constexpr TextField Int16(int16_t CallRecord::*field) {
  return {TextField::Kind::kInt16, nullptr, field, field, nullptr};
}
constexpr TextField Int16(int16_t CallRecord::*in, int16_t CallRecord::*out) {
  return {TextField::Kind::kInt16, nullptr, in, out, nullptr};
}
constexpr TextField Int32(int32_t CallRecord::*field) {
  return {TextField::Kind::kInt32, nullptr, nullptr, nullptr, field};
}
// Held only to be given back as read.
constexpr TextField PassText() {
  return {TextField::Kind::kPassText};
}
constexpr TextField Custom() {
  return {TextField::Kind::kCustom};
}

// The format's own lines: reading one line (1-based number) into the record, and the text of one
// line to write back.
using CustomReader = void (*)(int number, const std::string& line, CallRecord& call);
using CustomWriter = std::string (*)(int number, const CallRecord& call,
                                     const std::vector<std::string>& held);

struct TextLayout {
  std::string_view name;              // the format, as errors name it
  std::span<const TextField> fields;  // line n is fields[n - 1]
  CustomReader read_custom;
  CustomWriter write_custom;
};

// Reads every line of the layout from lines (which has at least as many entries). A number that
// does not fit its field is Failure(err::kOverflow) naming the format and the line.
void ReadFields(const TextLayout& layout, const std::vector<std::string>& lines, CallRecord& call);
// The lines to write back; held are the lines as the reader kept them.
std::vector<std::string> WriteFields(const TextLayout& layout, const CallRecord& call,
                                     const std::vector<std::string>& held);
// The held lines past the layout's: lines a board writes that the door does not know, to go back
// as read after the door's own.
std::vector<std::string> LinesPast(const TextLayout& layout, const std::vector<std::string>& held);
// The lines, then the held lines past the layout's, each ended by CR LF.
std::string JoinWithLinesPast(std::vector<std::string> lines, const TextLayout& layout,
                              const std::vector<std::string>& held);

// Line `number` (1-based) of the held lines, empty when there is none.
const std::string& LineAt(const std::vector<std::string>& lines, int number);
// -1 when the text is exactly "Y", else 0.
int16_t YesFlag(std::string_view text);
// "Y" or "N".
std::string YesNo(bool yes);
// Minutes since midnight from an hh:mm text: its first two characters times 60 plus its last two.
int16_t HourMinuteValue(std::string_view hh_mm);
// The port number of a COM line: the number after its first three characters ("COM2:" gives 2),
// or the line's own when it begins with a digit (WWIV writes "1" where "COM1" belongs); held in
// 16 bits, a larger number as the largest. A line too short to cut the three characters off is
// Failure(err::kIllegalFunctionCall, code).
int16_t ComPortNumber(std::string_view com_text, int16_t code);
// What the short formats do not carry: the call shows locally, it logged on now, first call,
// last call "01-01-80".
void SetValuesNotCarried(CallRecord& call, const machine::DateTime& now);

}  // namespace mq::dropfile
