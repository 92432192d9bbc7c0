#pragma once
// export: this board's standings packet for the hub.
#include <ostream>

#include "league/league_config.h"
#include "machine/clock.h"

namespace mq::league {

// Under the league's lock: takes the next sequence number, then, under the game's lock, reads
// the question file (its fingerprint and count) and the player file, one row per player (the
// first record of a name; a record whose name or date a packet cannot carry is left out and
// counted). The packet is written whole under its own name before it is handed on: a member
// attaches it to the hub in the outbound; the hub, when it plays itself, puts it in its own
// secure inbound for its next toss. The game's files are only read. Says on `out` what it did.
void ExportScores(const LeagueConfig& config, machine::Clock& clock, std::ostream& out);

}  // namespace mq::league
