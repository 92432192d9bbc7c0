#pragma once
// The fields of a league packet's lines: words separated by single blanks, each line printable
// ASCII only. A text is quoted, and every byte of it outside printable ASCII, and every double
// quote and backslash, is written as \x and two lower-case hex digits, so that CP437 names with
// commas, quotes and high bytes travel unchanged through any mailer and editor.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::league {

// The text in double quotes, escaped.
std::string QuotedText(std::string_view text);

// A line's words: a quoted one keeps its quotes. nullopt when the line holds a byte outside
// printable ASCII, two blanks in a row, a blank at an end, or a quote that is not closed just
// before a blank or the end.
std::optional<std::vector<std::string_view>> LineWords(std::string_view line);
// The text of a quoted word; nullopt for a word that is not one, or a bad escape.
std::optional<std::string> UnquotedText(std::string_view word);
// A whole number of at most `most_digits` digits without leading zeros.
std::optional<uint64_t> WholeNumber(std::string_view word, size_t most_digits);
// Exactly `digits` lower-case hex digits.
bool IsLowerHex(std::string_view word, size_t digits);
// mm-dd-yyyy with month 1-12 and day 1-31.
bool IsGameDate(std::string_view word);
// yyyy-mm-ddThh:mm:ss+hh:mm (or -hh:mm): the local time and its offset from UTC.
bool IsPacketTime(std::string_view word);

}  // namespace mq::league
