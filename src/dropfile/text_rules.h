#pragma once
// The rules every text drop file shares: reading lines, trimming, numeric values that must fit
// their field, and writing lines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/text.h"

namespace mq::dropfile {

// Why the bytes cannot be a text drop file ("is empty", "is not text (byte 0 at offset 7)", "has
// no line structure (...)"), or nullopt when they can. Text is lines of CP437 characters: every
// byte but NUL is one (the control bytes are glyphs, a heart is byte 3), CR and LF end lines, and
// Ctrl-Z is allowed at the end only; a file that holds nothing before that Ctrl-Z is empty. The
// first line may hold 4096 bytes at most: a file without a line end so far is no drop file.
std::optional<std::string> WhyNotText(std::string_view bytes);

// The lines of the file's bytes (CR LF or LF, a missing last line end is fine): the format's
// max_lines first, trimmed when the format trims, those that are not present empty; then any
// lines past them, as they stand, so that a writer can give them back.
std::vector<std::string> ReadLines(std::string_view bytes, int max_lines, bool trim);

// The shared text rules, as every drop-file codec uses them.
using machine::EqualsIgnoreCase;
using machine::Trim;
using machine::TrimLeft;
using machine::TrimRight;
using machine::UpperCase;

// The decimal number at the start of the text (leading blanks skipped, what follows ignored; empty
// or not a number gives 0), rounded to the nearest whole number, half to even.
double NumericValue(std::string_view text);
// NumericValue stored in a 16- or 32-bit field; a value that does not fit throws
// Failure(err::kOverflow).
int16_t Int16Value(std::string_view text);
int32_t Int32Value(std::string_view text);
// A whole number that must fit 16 bits (for computed values).
int16_t FitInt16(int64_t value);

// Decimal, "-" when negative, no blanks.
std::string DecimalText(int64_t value);
// Lines joined with CR LF after each.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace mq::dropfile
