/*
 * Appends each item and its line end directly to the caller's string, so the calls build the text
 * in order.
 */
#include "game/item_writer.h"

#include <charconv>

namespace mq::game {

void ItemWriter::WriteText(std::string_view text) {
  out_ += '"';
  out_ += text;
  out_ += "\"\r\n";
}

void ItemWriter::WriteNumber(int64_t value) {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;  // 24 characters hold every 64-bit value
  out_.append(digits, end);
  out_ += "\r\n";
}

}  // namespace mq::game
