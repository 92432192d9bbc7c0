/*
 * Holds the lexical rules of packet lines: cutting a line into words, writing and reading quoted
 * texts, and checking numbers, hex, dates and times. Input that breaks a rule gives nullopt or
 * false and is not repaired.
 */
#include "league/packet_fields.h"

#include <algorithm>

namespace mq::league {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool IsPrintable(char c) {
  return c >= 0x20 && c <= 0x7E;
}

bool Travels(char c) {
  // The quote and the backslash are escaped too, so the next quote after an opening one always
  // closes the text, which LineWords relies on.
  return IsPrintable(c) && c != '"' && c != '\\';
}

std::optional<int> HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

// The number of `digits` decimal digits at `at`, within [low, high].
bool DigitsIn(std::string_view text, size_t at, size_t digits, int low, int high) {
  if (at + digits > text.size()) return false;
  int value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return value >= low && value <= high;
}

// `text` holds `shape` where the shape has a letter; every other character of the shape stands.
bool Punctuated(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    bool digit = shape[i] == 'd';
    // A digit must stand exactly where the shape has a d, so the ? takes any character but a
    // digit.
    if (digit != (text[i] >= '0' && text[i] <= '9')) return false;
    if (!digit && shape[i] != '?' && text[i] != shape[i]) return false;
  }
  return true;
}

}  // namespace

std::string QuotedText(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (Travels(c)) {
      quoted += c;
    } else {
      // Unsigned, so that the shift gives an index from 0 to 15: byte 0x94 becomes \x94.
      auto byte = static_cast<unsigned char>(c);
      quoted += "\\x";
      quoted += kHexDigits[byte >> 4];
      quoted += kHexDigits[byte & 0xF];
    }
  }
  return quoted + "\"";
}

// The words are views into the line and keep their quotes: row "John Smith" 12 gives three words.
// An empty line gives an empty list, not nullopt.
std::optional<std::vector<std::string_view>> LineWords(std::string_view line) {
  if (!std::all_of(line.begin(), line.end(), IsPrintable)) return std::nullopt;
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    size_t end = 0;
    if (line[at] == '"') {
      size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) return std::nullopt;
      end = close + 1;
      if (end < line.size() && line[end] != ' ') return std::nullopt;
    } else {
      end = std::min(line.find(' ', at), line.size());
      if (end == at) return std::nullopt;  // a blank at the start or after another
    }
    words.push_back(line.substr(at, end - at));
    if (end == line.size()) break;
    at = end + 1;
    // Without this the loop would simply end and the trailing blank would pass.
    if (at == line.size()) return std::nullopt;  // a blank at the end
  }
  return words;
}

std::optional<std::string> UnquotedText(std::string_view word) {
  if (word.size() < 2 || word.front() != '"' || word.back() != '"') return std::nullopt;
  std::string text;
  for (size_t i = 1; i + 1 < word.size(); ++i) {
    char c = word[i];
    if (c == '"') return std::nullopt;
    if (c != '\\') {
      text += c;
      continue;
    }
    // Bounds the reads below. An escape one digit short, as in "\x4", reads the closing quote as
    // its second digit and is refused there.
    if (i + 3 >= word.size() || word[i + 1] != 'x') return std::nullopt;
    std::optional<int> high = HexValue(word[i + 2]), low = HexValue(word[i + 3]);
    if (!high || !low) return std::nullopt;
    text += static_cast<char>(*high * 16 + *low);
    i += 3;
  }
  return text;
}

std::optional<uint64_t> WholeNumber(std::string_view word, size_t most_digits) {
  // No leading zeros: 0 passes, 007 does not. The digit limit is also the overflow guard, so
  // callers must keep it at 19 or less.
  if (word.empty() || word.size() > most_digits || (word.size() > 1 && word[0] == '0')) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

bool IsLowerHex(std::string_view word, size_t digits) {
  return word.size() == digits &&
         std::all_of(word.begin(), word.end(), [](char c) { return HexValue(c).has_value(); });
}

bool IsGameDate(std::string_view word) {
  // Month first, then day. Each is checked on its own range, not against the calendar.
  return Punctuated(word, "dd-dd-dddd") && DigitsIn(word, 0, 2, 1, 12) &&
         DigitsIn(word, 3, 2, 1, 31);
}

bool IsPacketTime(std::string_view word) {
  // The shape test comes first and fixes the length, so word[19], the sign of the zone offset,
  // exists. Second 60 admits a leap second.
  return Punctuated(word, "dddd-dd-ddTdd:dd:dd?dd:dd") && (word[19] == '+' || word[19] == '-') &&
         DigitsIn(word, 5, 2, 1, 12) && DigitsIn(word, 8, 2, 1, 31) &&
         DigitsIn(word, 11, 2, 0, 23) && DigitsIn(word, 14, 2, 0, 59) &&
         DigitsIn(word, 17, 2, 0, 60) && DigitsIn(word, 20, 2, 0, 14) &&
         DigitsIn(word, 23, 2, 0, 59);
}

}  // namespace mq::league
