/*
 * Reads and writes little-endian integers and fixed-width text at byte offsets of a record image
 * in memory. The number accessors go through GetUnsigned and PutUnsigned, which, like the text
 * accessors, call RequireField before touching a byte, so a field that overruns the record throws
 * and leaves the image as it was. The caller owns the bytes behind the span, and nothing is kept
 * between calls.
 */
#include "dropfile/record_bytes.h"

#include <algorithm>

#include "dropfile/text_rules.h"
#include "machine/failure.h"

namespace mq::dropfile {

namespace {

void RequireField(size_t record_size, size_t offset, size_t width) {
  // Testing the offset first keeps the subtraction from wrapping, and offset + width is never
  // formed, so a huge width cannot slip through. In a 128-byte record, offset 126 passes with
  // width 2 and throws with width 3.
  if (offset > record_size || width > record_size - offset) {
    throw machine::Failure(machine::err::kInputPastEnd, 0,
                           "record of " + std::to_string(record_size) + " bytes has no field at " +
                               std::to_string(offset) + "+" + std::to_string(width));
  }
}

uint32_t GetUnsigned(ConstBytes record, size_t offset, size_t width) {
  RequireField(record.size(), offset, width);
  uint32_t value = 0;
  // Goes from the highest byte down: bytes 34 12 give 0x12, then 0x1234.
  for (size_t i = width; i-- > 0;) value = (value << 8) | record[offset + i];
  return value;
}

void PutUnsigned(MutableBytes record, size_t offset, size_t width, uint32_t value) {
  RequireField(record.size(), offset, width);
  for (size_t i = 0; i < width; ++i) record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

uint8_t GetByte(ConstBytes record, size_t offset) {
  return static_cast<uint8_t>(GetUnsigned(record, offset, 1));
}

int16_t GetInt16(ConstBytes record, size_t offset) {
  // The 16 bits are taken as signed, so bytes FF FF give -1, not 65535.
  return static_cast<int16_t>(static_cast<uint16_t>(GetUnsigned(record, offset, 2)));
}

int32_t GetInt32(ConstBytes record, size_t offset) {
  return static_cast<int32_t>(GetUnsigned(record, offset, 4));
}

std::string GetText(ConstBytes record, size_t offset, size_t width) {
  RequireField(record.size(), offset, width);
  return std::string(record.begin() + static_cast<std::ptrdiff_t>(offset),
                     record.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

std::string GetFieldText(ConstBytes record, size_t offset, size_t width) {
  std::string text = GetText(record, offset, width);
  return text.substr(0, text.find('\0'));
}

void PutByte(MutableBytes record, size_t offset, uint8_t value) {
  PutUnsigned(record, offset, 1, value);
}

void PutInt16(MutableBytes record, size_t offset, int16_t value) {
  PutUnsigned(record, offset, 2, static_cast<uint16_t>(value));
}

void PutInt32(MutableBytes record, size_t offset, int32_t value) {
  PutUnsigned(record, offset, 4, static_cast<uint32_t>(value));
}

void PutText(MutableBytes record, size_t offset, size_t width, std::string_view text) {
  RequireField(record.size(), offset, width);
  for (size_t i = 0; i < width; ++i) {
    record[offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{' '};
  }
}

std::string CleanText(std::string_view raw) {
  std::string text(raw);
  std::replace(text.begin(), text.end(), '\0', ' ');
  return Trim(text);
}

std::string Mid(std::string_view text, size_t first, size_t count) {
  // A first of 0 would wrap in first - 1. Mid("AB-12", 4, 9) gives "12".
  if (first < 1 || first > text.size()) return {};
  return std::string(text.substr(first - 1, count));
}

uint8_t FitByte(int64_t value, std::string_view field) {
  // Checked at full width before narrowing; otherwise 256 would be stored as 0.
  if (value < 0 || value > 255) {
    throw machine::Failure(
        machine::err::kOverflow, 0,
        std::string(field) + " " + std::to_string(value) + " does not fit its one-byte field");
  }
  return static_cast<uint8_t>(value);
}

}  // namespace mq::dropfile
