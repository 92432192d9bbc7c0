#pragma once
// DOOR32.SYS names the caller's line by a comm type and a handle, and boards disagree on both:
// they are taken as hints.
#include <string>

#include "door/door_context.h"

namespace mq::door {

// Picks the caller's line from what the DOOR32.SYS reader found:
// - QLWORK_COM<n> set for the port: that mapping, whatever the file says;
// - the handle is an open socket of this process: that socket, with telnet handling unless
//   QLWORK_TELNET is "off" (for boards that strip telnet themselves);
// - otherwise (a handle of -1, 0 or no socket), whatever the comm type: standard I/O. Boards on
//   Unix write comm type 0 for their standard-I/O doors, and a caller left at a blank screen is
//   worse than a sysop's local logon shown on standard I/O.
// Returns the line it named for the caller.
std::string ChooseDoor32Line(DoorContext& ctx);

}  // namespace mq::door
