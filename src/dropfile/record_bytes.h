#pragma once
// Field access for the fixed-record drop files of PCBoard: little-endian two's-complement numbers
// and fixed-width text at byte offsets of a record image. Every access is checked against the
// image's size, so a short record gives Failure (err::kInputPastEnd), never a read past its end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mq::dropfile {

using ConstBytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

// The record sizes of the formats.
inline constexpr size_t kPcboardSysSize = 128;
inline constexpr size_t kPcboardUserRecordSize = 400;
inline constexpr size_t kUsersSysShortSize = 258;  // version below 1500
inline constexpr size_t kUsersSysLongSize = 285;   // version 1500 and above: adds the alias

uint8_t GetByte(ConstBytes record, size_t offset);
int16_t GetInt16(ConstBytes record, size_t offset);
int32_t GetInt32(ConstBytes record, size_t offset);
// The field's bytes as they stand (blanks and NULs included).
std::string GetText(ConstBytes record, size_t offset, size_t width);
// The field's text: its bytes up to the first NUL, since boards of today pad with NULs where
// PCBoard padded with blanks.
std::string GetFieldText(ConstBytes record, size_t offset, size_t width);

void PutByte(MutableBytes record, size_t offset, uint8_t value);
void PutInt16(MutableBytes record, size_t offset, int16_t value);
void PutInt32(MutableBytes record, size_t offset, int32_t value);
// The text cut to the width or padded on the right with blanks.
void PutText(MutableBytes record, size_t offset, size_t width, std::string_view text);

// A NUL-terminated field made readable: every NUL becomes a blank, then blanks are trimmed.
std::string CleanText(std::string_view raw);

// Characters first..first+count-1 of the text (1-based), as many of them as it has.
std::string Mid(std::string_view text, size_t first, size_t count);

// The low 16 bits of a wider number, as the files store counters that outgrew their field.
inline int16_t Low16(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// A value for a one-byte field; outside 0-255 it throws Failure (err::kOverflow) naming the field.
uint8_t FitByte(int64_t value, std::string_view field);

}  // namespace mq::dropfile
