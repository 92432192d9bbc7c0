#pragma once
// FidoNet-style addresses, zone:net/node or zone:net/node.point ("21:1/101", "2:5020/999.1").
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq::league {

struct FtnAddress {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;

  auto operator<=>(const FtnAddress&) const = default;
};

// The highest zone: the outbound of another zone is named with three hex digits.
inline constexpr int kHighestZone = 0xFFF;
// The highest net, node and point: each takes four hex digits in the outbound's names.
inline constexpr int kHighestNumber = 0xFFFF;

// Zone 1 to 4095, net, node and point 0 to 65535, in decimal without signs or leading zeros;
// ".0" is no point. nullopt for anything else.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);
// "21:1/101", with ".point" only when there is one.
std::string FormatFtnAddress(const FtnAddress& address);
// The address in a file name: "21-1-101-0".
std::string AddressInFileName(const FtnAddress& address);

}  // namespace mq::league
