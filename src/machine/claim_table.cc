/*
 * Translates between claimed keys and the quoted text lines that record them. Parsing cuts the
 * bytes into lines and keeps the offset and width of each, including those whose record cannot be
 * read, so a line's index still matches its place in the table. Writing escapes just the bytes
 * that parsing must be able to tell apart.
 */
#include "machine/claim_table.h"

namespace mq::machine {
namespace {

constexpr char kQuote = '"';
constexpr char kEscape = '%';
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool Escaped(unsigned char c) {
  return c < 32 || c == 127 || c == kQuote || c == kEscape;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The key of one line's bytes (line end removed); none when they are no record.
std::optional<std::string> KeyOf(std::string_view line) {
  if (line.size() < 2 || line.front() != kQuote) return std::nullopt;
  // A quote inside a key is written escaped, so the next bare quote must be the closing one.
  size_t close = line.find(kQuote, 1);
  if (close == std::string_view::npos ||
      line.find_first_not_of(' ', close + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string key;
  for (size_t i = 1; i < close; ++i) {
    if (line[i] != kEscape) {
      key += line[i];
      continue;
    }
    // Both hex digits must lie before the closing quote. Lower-case digits are rejected, since
    // records are written with capitals.
    int high = i + 2 < close ? HexValue(line[i + 1]) : -1;
    int low = high >= 0 ? HexValue(line[i + 2]) : -1;
    if (low < 0) return std::nullopt;
    key += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return key;
}

}  // namespace

std::vector<ClaimLine> ParseClaimTable(std::string_view bytes) {
  std::vector<ClaimLine> lines;
  for (size_t start = 0; start < bytes.size();) {
    size_t newline = bytes.find('\n', start);
    bool ended = newline != std::string_view::npos;
    size_t end = ended ? newline : bytes.size();
    size_t next = ended ? newline + 1 : bytes.size();
    // The end > start test keeps an empty line from looking at the byte before its own start.
    if (ended && end > start && bytes[end - 1] == '\r') --end;  // CR LF, or a bare LF
    std::string_view line = bytes.substr(start, end - start);
    lines.push_back({static_cast<int64_t>(start), static_cast<int64_t>(line.size()), KeyOf(line)});
    start = next;
  }
  return lines;
}

std::string ClaimRecord(std::string_view key, size_t width) {
  std::string record(1, kQuote);
  for (char c : key) {
    auto byte = static_cast<unsigned char>(c);
    if (!Escaped(byte)) {
      record += c;
      continue;
    }
    record += kEscape;
    record += kHexDigits[byte >> 4];
    record += kHexDigits[byte & 15];
  }
  record += kQuote;
  // The key A% with width 8 becomes "A%25" and two blanks; a record longer than the width is left
  // uncut.
  if (record.size() < width) record.append(width - record.size(), ' ');
  return record;
}

}  // namespace mq::machine
