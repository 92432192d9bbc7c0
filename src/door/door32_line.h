#pragma once
// DOOR32.SYS names the caller's line by a comm type and a handle, and boards disagree on both:
// they are taken as hints.
#include <string>

#include "door/door_context.h"

namespace mq::door {

// What start-up finds out about the line before it names one.
struct Door32LineFacts {
  int16_t comm_type = 0;          // line 1: 0 local (standard I/O on Unix), 1 serial, 2 telnet
  int32_t handle = -1;            // line 2
  bool handle_is_socket = false;  // the handle is an open socket of this process
  bool standard_input_is_line = false;  // a terminal, socket or pipe, not /dev/null
  bool telnet_off = false;              // QLWORK_TELNET=off
};

// The line the facts name:
// - comm type 0: standard I/O. Boards on Unix write 0 for their standard-I/O doors, and WWIV
//   puts its own telnet socket on line 2 while it feeds the caller's pty from it: taking that
//   socket would steal the caller's keys. Only where standard input is no line at all (WWIV's
//   socket doors get /dev/null) is the socket the caller's;
// - any other comm type: the handle when it is an open socket, with telnet handling unless
//   telnet is off; otherwise standard I/O, since a caller left at a blank screen is worse than a
//   sysop's local logon shown on standard I/O.
std::string Door32LineName(const Door32LineFacts& facts);

// Maps the call's port to the line the DOOR32.SYS reader found: QLWORK_COM<n> when set for the
// port, whatever the file says, else Door32LineName. Returns the line it named for the caller.
std::string ChooseDoor32Line(DoorContext& ctx);

}  // namespace mq::door
