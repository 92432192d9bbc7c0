#pragma once
// marbleq-league: the door's league across boards, run in the game directory.
//   export    writes this board's standings packet and attaches it for the hub
//   toss      takes the packets the mailer brought (scores at the hub, standings at a member)
//   check     reports the faults of LEAGUE.CFG with their lines
// Exit codes: 0 done, 1 stopped by a fault (said on standard error, and in LEAGUE.LOG once the
// configuration is whole), 2 a command line it does not know.
#include <ostream>
#include <string>
#include <vector>

#include "machine/clock.h"

namespace mq::league {

inline constexpr int kLeagueStopped = 1;
inline constexpr int kLeagueUsage = 2;

int RunLeagueTool(const std::vector<std::string>& args, machine::Clock& clock, std::ostream& out,
                  std::ostream& err, const std::string& version);

}  // namespace mq::league
