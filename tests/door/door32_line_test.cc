/*
 * Checks Door32LineName with a table: each row pairs the facts known about a drop file's handle
 * with the line name they must give. The names take three shapes: stdio, fd:N for a socket handle,
 * and fd:N:raw when telnet_off is set. Comm type 0 uses its socket only when standard input is not
 * the line, while comm type 2 uses it either way.
 */
#include "door/door32_line.h"

#include <gtest/gtest.h>

namespace mq::door {
namespace {

// The line a DOOR32.SYS names, from its comm type and handle and what the door finds them to be.
TEST(Door32LineTest, CommTypeAndHandleNameTheLine) {
  // Facts that a row leaves out keep the defaults of Door32LineFacts, so changing a default there
  // changes what these rows test.
  struct Row {
    const char* name;
    Door32LineFacts facts;
    const char* line;
  } rows[] = {
      {"WWIV standard I/O: comm type 0, its socket on line 2, the caller's pty on standard input",
       {.comm_type = 0, .handle = 4, .handle_is_socket = true, .standard_input_is_line = true},
       "stdio"},
      {"WWIV socket door: comm type 0, the socket, standard input /dev/null",
       {.comm_type = 0, .handle = 4, .handle_is_socket = true, .standard_input_is_line = false},
       "fd:4"},
      {"Synchronet standard I/O: comm type 0, handle -1",
       {.comm_type = 0, .handle = -1, .standard_input_is_line = true},
       "stdio"},
      {"ENiGMA standard I/O: comm type 0, handle 0 on a pty",
       {.comm_type = 0, .handle = 0, .standard_input_is_line = true},
       "stdio"},
      {"socket door: comm type 2 and its socket",
       {.comm_type = 2, .handle = 15, .handle_is_socket = true, .standard_input_is_line = true},
       "fd:15"},
      {"socket door whose board strips telnet",
       {.comm_type = 2, .handle = 15, .handle_is_socket = true, .telnet_off = true},
       "fd:15:raw"},
      {"inetd: comm type 2, the socket on standard input",
       {.comm_type = 2, .handle = 0, .handle_is_socket = true, .standard_input_is_line = true},
       "fd:0"},
      {"comm type 2 with no socket behind the handle",
       {.comm_type = 2, .handle = 15, .handle_is_socket = false, .standard_input_is_line = true},
       "stdio"},
      {"comm type 2, handle -1",
       {.comm_type = 2, .handle = -1, .handle_is_socket = true, .standard_input_is_line = true},
       "stdio"},
      {"comm type 0, no socket, nothing on standard input",
       {.comm_type = 0, .handle = 4, .handle_is_socket = false},
       "stdio"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and row.name tells which of the rows failed.
  for (const Row& row : rows) EXPECT_EQ(Door32LineName(row.facts), row.line) << row.name;
}

}  // namespace
}  // namespace mq::door
