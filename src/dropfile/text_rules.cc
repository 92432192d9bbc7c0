/*
 * Judges whether bytes are text, splits them into lines, turns text into numbers and joins lines
 * again. ReadTextDropFile runs WhyNotText on the raw bytes before a parser runs. NumericValue
 * rounds what LeadingNumber finds, and Int16Value and Int32Value add a range check that throws
 * instead of wrapping. Text without a number therefore counts as 0, and only a number out of range
 * fails.
 */
#include "dropfile/text_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "machine/dos_files.h"
#include "machine/failure.h"

namespace mq::dropfile {

namespace {

constexpr char kCtrlZ = 26;
constexpr size_t kLongestFirstLine = 4096;  // a path's longest: no field a board writes is longer

std::string NotTextAt(size_t offset, unsigned char byte) {
  return "is not text (byte " + std::to_string(byte) + " at offset " + std::to_string(offset) + ")";
}

}  // namespace

std::optional<std::string> WhyNotText(std::string_view bytes) {
  size_t end = bytes.find_last_not_of(kCtrlZ);  // DOS editors end a file with Ctrl-Z
  // Reached for no bytes at all and for nothing but Ctrl-Z.
  if (end == std::string_view::npos) return "is empty";
  std::string_view text = bytes.substr(0, end + 1);
  // No field holds a NUL, and a Ctrl-Z with text after it would cut the file short.
  size_t bad = text.find_first_of(std::string_view("\0\x1a", 2));
  if (bad != std::string_view::npos) return NotTextAt(bad, static_cast<unsigned char>(text[bad]));
  size_t first_end = text.find_first_of("\r\n");
  // With no line end, first_end is npos and the whole text's length is measured instead, so a
  // short single line passes.
  if (std::min(first_end, text.size()) > kLongestFirstLine) {
    return "has no line structure (no line end in its first " + std::to_string(kLongestFirstLine) +
           " bytes)";
  }
  return std::nullopt;
}

std::vector<std::string> ReadLines(std::string_view bytes, int max_lines, bool trim) {
  std::vector<std::string> lines = machine::SplitTextLines(bytes);
  auto known = static_cast<size_t>(max_lines);
  // Pads a short file with empty lines, which lets the trim loop index every known line; a longer
  // file keeps its extra lines.
  if (lines.size() < known) lines.resize(known);
  if (trim) {
    for (size_t i = 0; i < known; ++i) lines[i] = Trim(lines[i]);
  }
  return lines;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Parses sign, digits, an optional fraction and an optional exponent; stops at anything else.
double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) number += text[i++], ++digits;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && IsDigit(text[i])) number += text[i++], ++digits;
  }
  // A lone "-" or "." has no digits and counts as 0.
  if (digits == 0) return 0;
  // strtod does not know the D exponent, so it is rewritten as e: "1D3" gives 1000. A letter
  // without digits after it is ignored, so "12E" gives 12.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exponent = "e";
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
    size_t exponent_digits = 0;
    while (j < text.size() && IsDigit(text[j]) && exponent_digits < 4)
      exponent += text[j++], ++exponent_digits;
    if (exponent_digits > 0) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  // An infinite result becomes a huge finite one that still fails the range check in Fit.
  return std::isfinite(value) ? value : (value > 0 ? 1e300 : -1e300);
}

}  // namespace

double NumericValue(std::string_view text) {
  // Under the default rounding mode halves go to the even neighbour: "2.5" gives 2, "3.5" gives 4.
  return std::nearbyint(LeadingNumber(text));
}

namespace {

template <typename T>
T Fit(double value) {
  // Written as a negated range test so that NaN fails too. It must come before the cast, which is
  // undefined for values out of range.
  if (!(value >= static_cast<double>(std::numeric_limits<T>::min()) &&
        value <= static_cast<double>(std::numeric_limits<T>::max()))) {
    throw machine::Failure(machine::err::kOverflow, 0, "number too large for its field");
  }
  return static_cast<T>(value);
}

}  // namespace

int16_t Int16Value(std::string_view text) {
  return Fit<int16_t>(NumericValue(text));
}
int32_t Int32Value(std::string_view text) {
  return Fit<int32_t>(NumericValue(text));
}
int16_t FitInt16(int64_t value) {
  // A double cannot hold every 64-bit value exactly, but those it rounds are far outside 16 bits
  // and throw either way.
  return Fit<int16_t>(static_cast<double>(value));
}

std::string DecimalText(int64_t value) {
  return std::to_string(value);
}

// The last line gets its CR LF too; no lines give an empty text.
std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace mq::dropfile
