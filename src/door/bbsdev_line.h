#pragma once
// BBSDEV.DRP names the caller's line in words: local, stdio, socket (with its descriptor),
// fossil or uart (a serial port).
#include <string>

#include "door/door_context.h"

namespace mq::door {

// Maps the call's port to the line the BBSDEV.DRP reader found:
// - QLWORK_COM<n> set for the port: that mapping, whatever the file says;
// - socket: the descriptor of line 3, which must be an open socket of this process (else
//   Failure(err::kDeviceUnavailable) at the file's location), with telnet handling unless
//   QLWORK_TELNET is "off";
// - stdio: standard I/O;
// - fossil, uart: the device path of line 3, or the port's own line (QLWORK_COM<n>,
//   /dev/ttyS<n-1>) for a port number;
// - local: no line.
// Returns the line it named for the caller, empty when it named none.
std::string ChooseBbsdevLine(DoorContext& ctx);

}  // namespace mq::door
