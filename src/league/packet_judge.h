#pragma once
// Whether a whole packet is one this board takes: the league's own, of the kind its role takes,
// from a board it knows, asking the same questions, and newer than what it holds from there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "league/league_config.h"
#include "league/packet.h"
#include "machine/clock.h"

namespace mq::league {

// The reason to refuse the packet, or nullopt to take it. `questions` is the fingerprint of this
// board's question file; `held` the sequence held from the packet's sender (0 for none).
std::optional<std::string> RefusalOf(const PacketHeader& header, const LeagueConfig& config,
                                     std::string_view questions, uint64_t held);

// The reason to refuse a packet whose sequence is not above `held`: a replay or a duplicate.
std::string ReplayRefusal(const PacketHeader& header, uint64_t held);

// The reason for a packet found in the non-secure inbound.
inline constexpr char kUnsecureRefusal[] =
    "found in the non-secure inbound: only a session with the link's password is trusted";

// The local date and time a packet's time gives (its offset from UTC dropped).
machine::DateTime DateTimeOfPacketTime(std::string_view time);

}  // namespace mq::league
