/*
 * Checks the way from a line's name to an open endpoint. A name is first parsed into a spec or
 * refused with an error text, then a spec's line is opened, and an opener picks the name for a
 * port from a run-time mapping, the port's environment variable or its own device. Failures come
 * back as a null result with the reason in the error string, except for a port whose line nobody
 * named, which throws. The port test changes the process's environment, so it clears its variables
 * at the end.
 */
#include "machine/serial_endpoint_spec.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "machine/failure.h"
#include "machine/serial_descriptor_kind.h"

namespace mq::machine {
namespace {

using Kind = EndpointSpec::Kind;

// Fields that a kind has no use for keep their resting values, an empty path and descriptor -1:
// "fd:17:raw" gives descriptor 17 and raw set, with the path still empty.
TEST(EndpointSpecTest, ParsesEveryKindOfLineName) {
  struct Case {
    const char* text;
    Kind kind;
    const char* path;
    int descriptor;
    bool raw;
  } cases[] = {
      {"stdio", Kind::kStdio, "", -1, false},
      {"fd:0", Kind::kDescriptor, "", 0, false},
      {"fd:5", Kind::kDescriptor, "", 5, false},
      {"fd:17:raw", Kind::kDescriptor, "", 17, true},
      {"/dev/ttyS0", Kind::kDevice, "/dev/ttyS0", -1, false},
      {"/dev/pts/7", Kind::kDevice, "/dev/pts/7", -1, false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto spec = ParseEndpointSpec(c.text, &error);
    ASSERT_TRUE(spec) << c.text << ": " << error;
    EXPECT_EQ(spec->kind, c.kind) << c.text;
    EXPECT_EQ(spec->path, c.path) << c.text;
    EXPECT_EQ(spec->descriptor, c.descriptor) << c.text;
    EXPECT_EQ(spec->raw, c.raw) << c.text;
  }
}

// The brackets keep the colons of an IPv6 host apart from the one before the port, and are dropped
// from the host: "[::1]:65535:raw" gives "::1", 65535 and raw. Ports 1 and 65535 are the ends of
// the range; 0 and 65536 are refused in the next test.
TEST(EndpointSpecTest, ParsesConnectionNames) {
  struct Case {
    const char* text;
    const char* host;
    int port;
    bool raw;
  } cases[] = {
      {"tcp:127.0.0.1:4000", "127.0.0.1", 4000, false},
      {"tcp:127.0.0.1:4000:raw", "127.0.0.1", 4000, true},
      {"tcp:localhost:1", "localhost", 1, false},
      {"tcp:[::1]:65535:raw", "::1", 65535, true},
  };
  for (const Case& c : cases) {
    std::string error;
    auto spec = ParseEndpointSpec(c.text, &error);
    ASSERT_TRUE(spec) << c.text << ": " << error;
    EXPECT_EQ(spec->kind, Kind::kTcp) << c.text;
    EXPECT_EQ(spec->host, c.host) << c.text;
    EXPECT_EQ(spec->tcp_port, c.port) << c.text;
    EXPECT_EQ(spec->raw, c.raw) << c.text;
    EXPECT_TRUE(NamesConnection(c.text)) << c.text;
  }
  // Only the start of the name decides, not whether it parses: a malformed "tcp:" name still names
  // a connection, while "tcp:" further along a path does not.
  EXPECT_TRUE(NamesConnection("tcp:nonsense"));
  EXPECT_FALSE(NamesConnection("fd:3"));
  EXPECT_FALSE(NamesConnection("/dev/tcp:1"));
}

TEST(EndpointSpecTest, RejectsNamesOfNoLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "no line named"},
      {"fd:", "bad descriptor line \"fd:\""},
      {"fd:-1", "bad descriptor line \"fd:-1\""},
      {"fd:3x", "bad descriptor line \"fd:3x\""},
      {"fd:3:telnet", "bad descriptor line \"fd:3:telnet\""},
      {"fd:99999999999", "bad descriptor line \"fd:99999999999\""},
      {"fd::raw", "bad descriptor line \"fd::raw\""},
      {"ttyS0", "a device line must be an absolute path: ttyS0"},
      {"COM1", "a device line must be an absolute path: COM1"},
      {"tcp:", "bad tcp line \"tcp:\" (tcp:HOST:PORT or tcp:HOST:PORT:raw)"},
      {"tcp:localhost", "bad tcp line \"tcp:localhost\" (tcp:HOST:PORT or tcp:HOST:PORT:raw)"},
      {"tcp::4000", "bad tcp line \"tcp::4000\" (tcp:HOST:PORT or tcp:HOST:PORT:raw)"},
      {"tcp:host:0", "bad tcp line \"tcp:host:0\" (tcp:HOST:PORT or tcp:HOST:PORT:raw)"},
      {"tcp:host:65536", "bad tcp line \"tcp:host:65536\" (tcp:HOST:PORT or tcp:HOST:PORT:raw)"},
      {"tcp:host:23:telnet",
       "bad tcp line \"tcp:host:23:telnet\" (tcp:HOST:PORT or tcp:HOST:PORT:raw)"},
      {"tcp:host:raw", "bad tcp line \"tcp:host:raw\" (tcp:HOST:PORT or tcp:HOST:PORT:raw)"},
  };
  for (const Case& c : cases) {
    // A fresh string for each row, so that a message left by the row before cannot pass for this
    // one's.
    std::string error;
    EXPECT_FALSE(ParseEndpointSpec(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(EndpointSpecTest, OpenFailuresSayWhy) {
  std::string error;
  EXPECT_EQ(OpenEndpoint("/nonexistent/tty", &error), nullptr);
  EXPECT_EQ(error, "/nonexistent/tty: No such file or directory");
  EXPECT_EQ(OpenEndpoint("/dev/null", &error), nullptr);
  // Only the start is compared, since the system's own reason follows it.
  EXPECT_EQ(error.rfind("/dev/null: not a terminal: ", 0), 0u) << error;
  EXPECT_EQ(OpenEndpoint("fd:900", &error), nullptr);
  EXPECT_EQ(error, "descriptor 900 is not open");
}

TEST(EndpointSpecTest, DescriptorKinds) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_TRUE(IsOpenDescriptor(pair[0]));
  EXPECT_TRUE(IsSocketDescriptor(pair[0]));
  EXPECT_TRUE(IsOpenDescriptor(pipe_ends[0]));
  EXPECT_FALSE(IsSocketDescriptor(pipe_ends[0]));
  // The numbers are kept after the close to stand for descriptors no longer open, so nothing may
  // be opened before the checks below.
  for (int fd : {pair[0], pair[1], pipe_ends[0], pipe_ends[1]}) close(fd);
  EXPECT_FALSE(IsOpenDescriptor(pair[0]));
  EXPECT_FALSE(IsSocketDescriptor(pair[0]));
  EXPECT_FALSE(IsOpenDescriptor(-1));
}

TEST(EndpointOpenerTest, PortsFollowTheEnvironmentAndRunTimeMappings) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  std::string spec = "fd:" + std::to_string(pair[0]);
  setenv("QLWORK_COM3", spec.c_str(), 1);
  setenv("QLWORK_COM4", "/nonexistent/modem", 1);
  // A value inherited from the shell that runs the tests would otherwise give these ports a line.
  unsetenv("QLWORK_COM9");
  unsetenv("QLWORK_COM0");
  auto opener = MakeSystemEndpointOpener();
  std::string error;

  EXPECT_NE(opener->Open(3, &error), nullptr) << error;
  EXPECT_EQ(opener->Open(4, &error), nullptr);
  EXPECT_EQ(error, "/nonexistent/modem: No such file or directory");
  try {
    // With no variable and no mapping the port falls to its own device, numbered one lower: port 9
    // is ttyS8.
    opener->Open(9, &error);
    ADD_FAILURE() << "port 9's own device is no serial port here";
  } catch (const Failure& failure) {  // a line nobody named: the call cannot go on
    EXPECT_EQ(std::string(failure.what()).rfind("no serial port with a caller at /dev/ttyS8 (", 0),
              0u)
        << failure.what();
  }
  EXPECT_EQ(opener->Open(0, &error), nullptr);
  EXPECT_EQ(error, "port 0 has no line");

  // A mapping wins over the environment: port 4 failed above on its variable's path and now opens.
  // A bad mapping wins too, so port 3 fails below although its variable still names a good line.
  opener->MapPort(4, spec + ":raw");
  EXPECT_NE(opener->Open(4, &error), nullptr) << error;
  opener->MapPort(3, "fd:bad");
  EXPECT_EQ(opener->Open(3, &error), nullptr);
  EXPECT_EQ(error, "bad descriptor line \"fd:bad\"");

  unsetenv("QLWORK_COM3");
  unsetenv("QLWORK_COM4");
  close(pair[0]);
  close(pair[1]);
}

}  // namespace
}  // namespace mq::machine
