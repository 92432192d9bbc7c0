/*
 * Moves one position forward over the caller's bytes and returns items as views into them. A read
 * first calls ThrowIfAtEnd, which also leaves the position on the item's first character, then
 * takes the item and a comma behind it. Bounds tests go through More, which notes in ran_out_ when
 * a partial piece is used up. Number items come back as characters, for DecimalValue and then
 * WholeValue to convert or refuse.
 */
#include "game/item_reader.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "machine/failure.h"

namespace mq::game {

namespace {

constexpr char kCtrlZ = 26;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}
bool EndsText(char c) {
  return c == ',' || IsLineEnd(c);
}
bool EndsNumber(char c) {
  return EndsText(c) || IsBlank(c);
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view UpToCtrlZ(std::string_view bytes) {
  return bytes.substr(0, bytes.find(kCtrlZ));
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Counts the digits at `i` and moves past them.
size_t SkipDigits(std::string_view text, size_t& i) {
  size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i - start;
}

// True when the whole text is sign, digits, fraction, exponent.
bool IsDecimalNumber(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = SkipDigits(text, i);
  // The point is stepped over before the digits behind it are counted, so "2." and ".5" each count
  // one digit and "." alone counts none.
  if (i < text.size() && text[i] == '.') digits += SkipDigits(text, ++i);
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (SkipDigits(text, i) == 0) return false;
  }
  return i == text.size();
}

}  // namespace

// A Ctrl-Z makes text_ shorter than the bytes, and then nothing more follows, whatever the caller
// passed. This needs text_ to be declared before more_follows_.
ItemReader::ItemReader(std::string_view bytes, std::string file_name, bool more_follows)
    : text_(UpToCtrlZ(bytes)),
      file_name_(std::move(file_name)),
      more_follows_(more_follows && text_.size() == bytes.size()) {}

bool ItemReader::AtEnd() {
  SkipToItem();
  return !More();
}

std::string_view ItemReader::ReadText() {
  ThrowIfAtEnd();
  // A comma at this point is an empty item: A,,B reads as A, an empty text and B.
  if (Peek() != '"') {
    size_t start = position_;
    while (More() && !EndsText(Peek())) ++position_;
    std::string_view item = WithoutTrailingBlanks(text_.substr(start, position_ - start));
    SkipPastSeparator();
    return item;
  }
  size_t start = position_ + 1;
  size_t close = text_.find('"', start);
  quote_left_open_ = close == std::string_view::npos;
  if (quote_left_open_) {
    // The search for the quote does not go through More, so meeting the end of the piece is noted
    // here.
    close = text_.size();
    ran_out_ = ran_out_ || more_follows_;
  }
  std::string_view item = text_.substr(start, close - start);
  position_ = quote_left_open_ ? close : close + 1;
  while (More() && !EndsText(Peek())) ++position_;
  SkipPastSeparator();
  return item;
}

std::string_view ItemReader::ReadNumberText() {
  ThrowIfAtEnd();
  size_t start = position_;
  while (More() && !EndsNumber(Peek())) ++position_;
  std::string_view item = text_.substr(start, position_ - start);
  // Blanks go first so that the comma in "12 ,5" is consumed with the 12; left behind, it would
  // make the next read return an empty item.
  SkipBlanks();
  SkipPastSeparator();
  return item;
}

void ItemReader::SkipToItem() {
  while (More() && (IsBlank(Peek()) || IsLineEnd(Peek()))) ++position_;
}

void ItemReader::SkipBlanks() {
  while (More() && IsBlank(Peek())) ++position_;
}

// A line end stays where it is: the next read skips it in front of its item.
void ItemReader::SkipPastSeparator() {
  if (More() && Peek() == ',') ++position_;
}

void ItemReader::ThrowIfAtEnd() {
  if (AtEnd()) {
    std::string where = file_name_.empty() ? "" : " of " + file_name_;
    throw machine::Failure(machine::err::kInputPastEnd, 0, "Input past end" + where);
  }
}

std::optional<double> DecimalValue(std::string_view text) {
  if (!IsDecimalNumber(text)) return std::nullopt;
  // from_chars takes a leading minus but not a plus.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> WholeValue(double value) {
  constexpr double kLimit = 9007199254740992.0;  // 2^53: every whole double below is exact
  // These tests also keep the cast in range: 1000.0 gives 1000, while 2.5 differs from its floor 2
  // and is refused.
  if (!std::isfinite(value) || std::fabs(value) > kLimit || std::floor(value) != value) {
    return std::nullopt;
  }
  return static_cast<int64_t>(value);
}

}  // namespace mq::game
