/*
 * Checks how the communication type and parameters of a BBSDEV.DRP record become the line that a
 * port is mapped to. Each case fills a fresh harness through ReadAs and calls ChooseBbsdevLine. It
 * then compares the returned text with what the fake opener was told. Environment variables can
 * change the result, so they are unset again after use.
 */
#include "door/bbsdev_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fakes/door_harness.h"
#include "machine/failure.h"

namespace mq::door {
namespace {

using fakes::DoorHarness;

// The record as the BBSDEV.DRP reader leaves it for a remote call on port `port`.
void ReadAs(DoorHarness& h, const std::string& type, const std::string& parameters,
            int16_t port = 1) {
  h.ctx.call.DropFileKind = dropfile::kBbsdevDrp;
  h.ctx.call.BbsdevCommType = type;
  h.ctx.call.BbsdevCommParameters = parameters;
  // A local call has no port, so ComPort is 0 whatever the caller passed.
  h.ctx.call.LocalMode = type == "local" ? 1 : 0;
  h.ctx.call.ComPort = type == "local" ? 0 : port;
}

TEST(BbsdevLineTest, LineNamedInWords) {
  int pair[2];
  // The descriptor must belong to a real socket, since others are refused.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  std::string socket = std::to_string(pair[1]);
  struct Case {
    std::string type, parameters;
    int16_t port;
    std::string line;  // what the port is mapped to; empty: nothing mapped
  } cases[] = {
      {"socket", socket, 1, "fd:" + socket},
      {"stdio", "", 1, "stdio"},
      {"uart", "/dev/ttyUSB0", 1, "/dev/ttyUSB0"},
      {"fossil", "2", 2, ""},  // the port's own line
      {"local", "", 0, ""},
  };
  for (const Case& c : cases) {
    DoorHarness h;
    ReadAs(h, c.type, c.parameters, c.port);
    EXPECT_EQ(ChooseBbsdevLine(h.ctx), c.line) << c.type;
    EXPECT_EQ(h.opener.mapped_spec, c.line) << c.type;
    // Without a mapping there is no port to compare.
    if (!c.line.empty()) {
      EXPECT_EQ(h.opener.mapped_port, c.port) << c.type;
    }
  }
  // With telnet handling off, the line gets the suffix ":raw".
  setenv("QLWORK_TELNET", "off", 1);
  DoorHarness raw;
  ReadAs(raw, "socket", socket);
  EXPECT_EQ(ChooseBbsdevLine(raw.ctx), "fd:" + socket + ":raw") << "the board strips telnet";
  unsetenv("QLWORK_TELNET");
  // The call is on port 1, so this variable takes precedence over the socket in the record.
  setenv("QLWORK_COM1", "/dev/pts/9", 1);
  DoorHarness mapped;
  ReadAs(mapped, "socket", socket);
  EXPECT_EQ(ChooseBbsdevLine(mapped.ctx), "/dev/pts/9") << "the sysop's mapping wins";
  unsetenv("QLWORK_COM1");
  close(pair[0]);
  close(pair[1]);
}

TEST(BbsdevLineTest, DescriptorThatIsNoSocketEndsTheCall) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // The pipe end is open but is no socket; 999 stands for a descriptor that is not open.
  for (int fd : {pipe_ends[0], 999}) {
    DoorHarness h;
    ReadAs(h, "socket", std::to_string(fd));
    try {
      ChooseBbsdevLine(h.ctx);
      ADD_FAILURE() << fd << " taken";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kDeviceUnavailable);
      EXPECT_EQ(failure.location(), 34);
      EXPECT_EQ(std::string(failure.what()), "BBSDEV.DRP line 3: descriptor " + std::to_string(fd) +
                                                 " is no open socket of the door");
    }
    // The failure must come before the opener is told anything.
    EXPECT_TRUE(h.opener.mapped_spec.empty());
  }
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

}  // namespace
}  // namespace mq::door
