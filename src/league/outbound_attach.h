#pragma once
// Hands a file to the mailer: a line in the .flo of the node it goes to, in the Binkley-style
// outbound (see bso_outbound.h). The node's busy flag is held meanwhile, as the mailer holds it
// in a session, so that the mailer never reads the list half written.
#include <string>

#include "league/ftn_address.h"
#include "league/league_config.h"
#include "machine/clock.h"

namespace mq::league {

// Seconds a hand-over waits for a mailer that is in a session with the node.
inline constexpr int kBusyWaitSeconds = 60;

// Attaches `path` (a full path) for `to`, to be deleted once sent. Throws
// Failure(err::kDeviceTimeout) when the node stays busy.
void AttachFile(const LeagueConfig& config, const FtnAddress& to, const std::string& path,
                machine::Clock& clock);

}  // namespace mq::league
