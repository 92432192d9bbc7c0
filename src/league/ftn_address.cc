/*
 * Turns addresses into text and back. The parser works from left to right on a view that its two
 * helpers shorten as they accept a number or a separator, so whatever is left in the view is what
 * has not been read yet.
 */
#include "league/ftn_address.h"

namespace mq::league {

namespace {

// A decimal number from 0 to `highest` at the front of `text`, taken off it.
std::optional<int> TakeNumber(std::string_view& text, int highest) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // At most five digits keeps the value at 99999 or less, so the sum below cannot overflow before
  // it is compared with the limit. A lone "0" passes, "01" does not.
  if (digits == 0 || digits > 5 || (digits > 1 && text[0] == '0')) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < digits; ++i) value = value * 10 + (text[i] - '0');
  text.remove_prefix(digits);
  if (value > highest) return std::nullopt;
  return value;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  FtnAddress address;
  std::optional<int> zone = TakeNumber(text, kHighestZone);
  if (!zone || *zone == 0 || !TakeChar(text, ':')) return std::nullopt;
  std::optional<int> net = TakeNumber(text, kHighestNumber);
  if (!net || !TakeChar(text, '/')) return std::nullopt;
  std::optional<int> node = TakeNumber(text, kHighestNumber);
  if (!node) return std::nullopt;
  address = {*zone, *net, *node, 0};
  if (TakeChar(text, '.')) {
    std::optional<int> point = TakeNumber(text, kHighestNumber);
    // Point 0 stands for no point in the struct, so a written ".0" is refused rather than taken as
    // a second spelling of the node.
    if (!point || *point == 0) return std::nullopt;
    address.point = *point;
  }
  if (!text.empty()) return std::nullopt;
  return address;
}

std::string FormatFtnAddress(const FtnAddress& address) {
  std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                     std::to_string(address.node);
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text;
}

// The point is written even when it is 0, so the name has four numbers for every address.
std::string AddressInFileName(const FtnAddress& address) {
  return std::to_string(address.zone) + "-" + std::to_string(address.net) + "-" +
         std::to_string(address.node) + "-" + std::to_string(address.point);
}

}  // namespace mq::league
