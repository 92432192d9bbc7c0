#pragma once
// DOOR32.SYS names the caller's line by a comm type and a handle, and boards disagree on both:
// they are taken as hints.
#include "door/door_context.h"

namespace mq::door {

// Picks the caller's line from what the DOOR32.SYS reader found:
// - QLWORK_COM<n> set for the port: that mapping, whatever the file says;
// - the handle is an open socket of this process: that socket, with telnet handling unless
//   QLWORK_TELNET is "off" (for boards that strip telnet themselves);
// - comm type 0 otherwise: a local call;
// - comm type 1 or 2 otherwise (a handle of -1, 0 or no socket): standard I/O.
void ChooseDoor32Line(DoorContext& ctx);

}  // namespace mq::door
