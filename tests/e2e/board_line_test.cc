// The caller's line as real boards hand it over, with the drop files they wrote: WWIV's chains on
// standard I/O and on its socket, Synchronet's standard-I/O and socket doors.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/call_steps.h"
#include "machine/pty_pair.h"
#include "support/board_fixtures.h"
#include "support/game_dir.h"

namespace mq::testing {
namespace {

// What waits unread on a socket, without waiting.
std::string Pending(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

struct BoardLineCase {
  const char* name;
  const char* drop_file;  // under tests/data/boards
  CallerLine line;
  int socket_descriptor;        // kSocket: the handle the drop file names
  int board_socket_descriptor;  // the board's own socket also inherited (-1: none)
  const char* player;
  friend void PrintTo(const BoardLineCase& c, std::ostream* out) { *out << c.name; }
};

class BoardLineTest : public ::testing::TestWithParam<BoardLineCase> {};

// The game is played on the line the board gives the caller; a socket the board only names, while
// it feeds the caller's pty from it itself, is never read or written.
TEST_P(BoardLineTest, GameIsPlayedOnTheCallersLine) {
  const BoardLineCase& c = GetParam();
  GameDir dir;
  dir.Write("MARBLEQ.CFG", ConfigFor("DOOR32.SYS"));
  const std::string drop_file = BoardFileBytes(c.drop_file);
  dir.Write("door32.sys", drop_file);
  CallerOptions options = dir.Door();
  options.line = c.line;
  options.name_line = false;  // only the drop file tells where the caller is
  options.socket_descriptor = c.socket_descriptor;
  options.board_socket_descriptor = c.board_socket_descriptor;
  PtyCaller caller(options);
  const std::string from_board = "keys the board has for its own pty";
  if (c.board_socket_descriptor >= 0) {
    ASSERT_EQ(send(caller.BoardSocket(), from_board.data(), from_board.size(), 0),
              static_cast<ssize_t>(from_board.size()));
  }
  QuitAtTheFirstQuestion(caller, c.line == CallerLine::kSocket ? std::string("\r\0", 2) : "\r");
  if (c.board_socket_descriptor >= 0) {
    EXPECT_EQ(Pending(caller.BoardSocket()), "") << "the door wrote to the board's socket";
    EXPECT_EQ(Pending(caller.BoardSocketProgramSide()), from_board)
        << "the door read from the board's socket";
  }
  EXPECT_EQ(caller.Received().find("HOME=Help"), std::string::npos) << "the sysop's status rows";
  EXPECT_EQ(dir.Read("door32.sys"), drop_file) << "not written back";
  std::vector<std::string> player = dir.Lines("PLAYER.DAT");
  ASSERT_FALSE(player.empty()) << "nothing was played";
  EXPECT_EQ(player[0], "\"" + std::string(c.player) + "\"");
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardLineTest,
    ::testing::Values(
        // WWIV's STDIO chains: comm type 0 with the live telnet socket on line 2.
        BoardLineCase{"WwivStdioChain", "wwiv-5.9/mq1/door32.sys", CallerLine::kPtyStdio, -1, 4,
                      "Mary Marble"},
        BoardLineCase{"WwivStdioChainAgain", "wwiv-5.9/mq2/door32.sys", CallerLine::kPtyStdio, -1,
                      4, "Mary Marble"},
        // WWIV's DOOR32 (Socket) chain: comm type 0 as well, but standard input is /dev/null.
        BoardLineCase{"WwivSocketChain", "wwiv-5.9/mq3/door32.sys", CallerLine::kSocket, 4, -1,
                      "Mary Marble"},
        BoardLineCase{"SynchronetStandardIo", "synchronet-3.22a/MQAUTO/DOOR32.SYS",
                      CallerLine::kPtyStdio, -1, -1, "Patricia Caller"},
        BoardLineCase{"SynchronetSocket", "synchronet-3.22a/MQD32K/DOOR32.SYS", CallerLine::kSocket,
                      15, -1, "Patricia Caller"}),
    [](const ::testing::TestParamInfo<BoardLineCase>& param) { return param.param.name; });

// Synchronet's standard-I/O door with a DOOR.SYS that names COM1, and no QLWORK_COM1: the door's
// default for port 1, /dev/ttyS0, is a device with no UART behind it (here a pty the test holds).
// The call ends in the error path, saying which setting to give, instead of playing to the device
// while the caller looks at a blank screen.
void ExpectTheCallToEndNamingTheSetting(const std::vector<std::string>& args) {
  GameDir dir;
  const std::string door_sys = BoardFileBytes("synchronet-3.22a/MQNOCOM/DOOR.SYS");
  dir.Write("DOOR.SYS", door_sys);
  PtyPair no_uart;
  CallerOptions options = dir.Door(args);
  options.line = CallerLine::kPtyStdio;
  options.name_line = false;
  options.preload = MQ_SERIAL_PORT_PRELOAD;
  options.env.push_back({"MQ_FAKE_TTYS0", no_uart.name()});
  PtyCaller caller(options);
  EXPECT_EQ(caller.WaitForExit(10000), 0) << "the call ended at once";
  EXPECT_EQ(no_uart.Drain(), "") << "nothing was sent to the device";
  EXPECT_EQ(caller.Received(), "") << "nothing on the caller's screen either";
  const std::string cause =
      "no serial port with a caller at /dev/ttyS0 (its modem lines do not answer: Inappropriate "
      "ioctl for device): set QLWORK_COM1 to the caller's line (QLWORK_COM1=stdio for standard "
      "I/O)";
  std::vector<std::string> log = dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u) << dir.Read("QLWORK.ERR").value_or("no QLWORK.ERR");
  EXPECT_EQ(log[0].substr(0, 53), "Quillwork: ERROR #  68  in Line 60  ON 12-21-2026 AT ");
  EXPECT_EQ(log[1], "  " + cause);
  EXPECT_EQ(caller.ProgramOutput(), log[0] + ": " + cause + "\n");
  EXPECT_EQ(dir.Read("DOOR.SYS"), door_sys) << "the error path writes no drop file";
}

TEST(BoardLineTest, DefaultPortWithNoSerialPortBehindItEndsTheCallNamingTheSetting) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"MARBLEQ.CFG", "/FD"}, std::vector<std::string>{"MARBLEQ.CFG"}}) {
    SCOPED_TRACE(args.size() == 2 ? "FOSSIL" : "direct");
    ExpectTheCallToEndNamingTheSetting(args);
  }
}

}  // namespace
}  // namespace mq::testing
