#pragma once
// toss: takes the packets the mailer has put in the secure inbound.
//
// At the hub, a member's scores replace that board's rows when they are newer than the ones
// held; the merged standings (LEAGUE.DAT) are replaced in one step, their top ten goes to
// LEAGUE.TOP and, attached in the outbound, to every member. At a member, the hub's standings
// replace LEAGUE.TOP. On both, the league's two bulletins are written from LEAGUE.TOP.
//
// A packet that is not taken is moved aside to the refused directory (never deleted, never
// applied in part) with one line in LEAGUE.LOG giving its name and the reason; a packet taken
// is deleted from the inbound once what it brought is in place. A toss that dies at any moment
// leaves the standings as they were or as they will be: a packet still in the inbound is taken
// (or, once it is held, refused as a duplicate) by the next toss.
#include <ostream>

#include "league/league_config.h"
#include "machine/clock.h"

namespace mq::league {

void TossPackets(const LeagueConfig& config, machine::Clock& clock, std::ostream& out);

}  // namespace mq::league
