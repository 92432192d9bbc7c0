/*
 * Moves the lines of a text drop file between their text and the call record by walking a
 * TextLayout, one table entry per line. ReadFields converts the lines in order and hands kCustom
 * ones to the format's reader; WriteFields goes the other way and takes pass-through lines from
 * the held ones. JoinWithLinesPast then adds the held lines beyond the table and builds the file's
 * text. The remaining functions are value rules that a format's own code can call.
 */
#include "dropfile/text_fields.h"

#include <algorithm>

#include "dropfile/text_rules.h"
#include "machine/failure.h"

namespace mq::dropfile {

using Kind = TextField::Kind;

namespace {

// The entry's member pointer selects the field in the call. Each kind may use only the pointer its
// maker function sets, as the others are null.
void ReadField(const TextLayout& layout, int number, const std::string& line, CallRecord& call) {
  const TextField& field = layout.fields[static_cast<size_t>(number - 1)];
  switch (field.kind) {
    case Kind::kText:
      call.*field.text = line;
      break;
    case Kind::kInt16:
      call.*field.int16_in = Int16Value(line);
      break;
    case Kind::kInt32:
      call.*field.int32 = Int32Value(line);
      break;
    case Kind::kPassText:
      break;
    case Kind::kCustom:
      layout.read_custom(number, line, call);
      break;
  }
}

}  // namespace

void ReadFields(const TextLayout& layout, const std::vector<std::string>& lines, CallRecord& call) {
  for (int number = 1; number <= static_cast<int>(layout.fields.size()); ++number) {
    const std::string& line = LineAt(lines, number);
    try {
      ReadField(layout, number, line, call);
    } catch (const machine::Failure& failure) {
      // Only an overflow is reworded with the line's number and text; other failures pass through
      // unchanged. Fields read before the bad line keep their new values.
      if (failure.error_number() != machine::err::kOverflow) throw;
      constexpr size_t kShown = 40;  // enough of the line to find it
      throw machine::Failure(machine::err::kOverflow, failure.location(),
                             std::string(layout.name) + " line " + std::to_string(number) + ": \"" +
                                 line.substr(0, kShown) + "\" is too large for its field");
    }
  }
}

std::vector<std::string> WriteFields(const TextLayout& layout, const CallRecord& call,
                                     const std::vector<std::string>& held) {
  std::vector<std::string> out;
  out.reserve(layout.fields.size());
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const TextField& field = layout.fields[i];
    int number = static_cast<int>(i + 1);
    const std::string& line = LineAt(held, number);
    switch (field.kind) {
      case Kind::kText:
        out.push_back(call.*field.text);
        break;
      case Kind::kInt16:
        out.push_back(DecimalText(call.*field.int16_out));
        break;
      case Kind::kInt32:
        out.push_back(DecimalText(call.*field.int32));
        break;
      case Kind::kPassText:
        out.push_back(line);
        break;
      case Kind::kCustom:
        out.push_back(layout.write_custom(number, call, held));
        break;
    }
  }
  return out;
}

std::vector<std::string> LinesPast(const TextLayout& layout, const std::vector<std::string>& held) {
  if (held.size() <= layout.fields.size()) return {};
  return {held.begin() + static_cast<std::ptrdiff_t>(layout.fields.size()), held.end()};
}

std::string JoinWithLinesPast(std::vector<std::string> lines, const TextLayout& layout,
                              const std::vector<std::string>& held) {
  std::vector<std::string> past = LinesPast(layout, held);
  lines.insert(lines.end(), past.begin(), past.end());
  return JoinCrLf(lines);
}

const std::string& LineAt(const std::vector<std::string>& lines, int number) {
  // Static, so that the returned reference outlives the call. The other return points into the
  // caller's vector and is valid only while that stays unchanged.
  static const std::string kEmpty;
  if (number < 1 || static_cast<size_t>(number) > lines.size()) return kEmpty;
  return lines[static_cast<size_t>(number - 1)];
}

int16_t YesFlag(std::string_view text) {
  return text == "Y" ? -1 : 0;
}

std::string YesNo(bool yes) {
  return yes ? "Y" : "N";
}

int16_t HourMinuteValue(std::string_view hh_mm) {
  // "9:05" gives 545: "9:" reads as 9 because parsing stops at the colon, and "05" as 5. A text of
  // one or two characters serves as both parts, so "7" gives 427.
  std::string_view last_two = hh_mm.size() > 2 ? hh_mm.substr(hh_mm.size() - 2) : hh_mm;
  return FitInt16(int64_t{Int16Value(hh_mm.substr(0, 2))} * 60 + Int16Value(last_two));
}

int16_t ComPortNumber(std::string_view com_text, int16_t code) {
  bool bare = !com_text.empty() && com_text[0] >= '0' && com_text[0] <= '9';
  // Exactly three characters pass: "COM" leaves nothing after the cut and gives port 0.
  if (!bare && com_text.size() < 3) {
    throw machine::Failure(
        machine::err::kIllegalFunctionCall, code,
        "port line too short to hold a port number: \"" + std::string(com_text) + "\"");
  }
  // Every port outside 1-15 makes the call local, so a number past 16 bits needs no more room.
  double number = NumericValue(bare ? com_text : com_text.substr(3));
  // Clamped before the cast, because converting a double outside the target's range is undefined.
  // "COM99999" gives 32767.
  return static_cast<int16_t>(std::clamp(number, -32768.0, 32767.0));
}

void SetValuesNotCarried(CallRecord& call, const machine::DateTime& now) {
  call.LocalScreen = -1;
  call.LogonTime = machine::FormatHourMinute(now);
  call.LogonMinutes = machine::MinutesOfDay(now);
  call.TimesOn = 1;
  call.LastCallDate = "01-01-80";
}

}  // namespace mq::dropfile
