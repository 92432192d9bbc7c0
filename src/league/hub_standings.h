#pragma once
// The hub's LEAGUE.DAT: the packet last taken from every member, whole as it came, in the order
// of the members' addresses, then the league's standings made of all of them. It is read and
// written a packet at a time, rows streaming through: however many boards and players, only the
// top ten and one entry per board are held.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "league/ftn_address.h"
#include "league/league_config.h"
#include "league/packet.h"

namespace mq::league {

struct HeldBoard {
  FtnAddress board;
  uint64_t sequence = 0;
};

struct HeldStandings {
  std::vector<HeldBoard> boards;    // in the file's order
  uint64_t standings_sequence = 0;  // 0: no standings yet
  std::string standings;            // the standings packet's bytes
};

// LEAGUE.DAT read through, every packet checked; a missing file holds nothing. A damaged file
// throws Failure(err::kInputPastEnd) and is never written over.
HeldStandings ReadHeldStandings(const std::string& path);

struct NewStandings {
  PacketHeader header;
  std::string bytes;  // the standings packet
  std::vector<PacketRow> rows;
  size_t boards = 0;
};

// Writes the new LEAGUE.DAT in one replace: the newest packet of each board in `newest` (the
// address and the path of a packet already found whole) in place of the one held, the other
// members' packets as they were, boards that are no member any more left out (each told to
// `dropped`), and the standings of them all under `header`.
NewStandings WriteHeldStandings(const std::string& path, const HeldStandings& held,
                                const std::map<FtnAddress, std::string>& newest,
                                const LeagueConfig& config, PacketHeader header,
                                const std::function<void(const FtnAddress&)>& dropped);

}  // namespace mq::league
