// Boards that listen for their door on a port and wait for it to connect back (ENiGMA½'s socket
// mode): the door connects, the test takes the connection and plays the caller on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/game_call.h"
#include "support/loopback_listener.h"

namespace mq::testing {
namespace {

// The line named by QLWORK_COM1 (tcp:, with and without telnet handling) or by --connect.
TEST(ConnectBackTest, CallIsPlayedOnTheConnectionTheDoorMakes) {
  struct Row {
    const char* name;
    bool by_switch;
    bool raw;
    std::string first;  // typed before QUIT: a telnet command where telnet is handled
  } rows[] = {
      {"QLWORK_COM1=tcp:HOST:PORT", false, false, "\xff\xf1"},
      {"QLWORK_COM1=tcp:HOST:PORT:raw", false, true, ""},
      {"--connect HOST:PORT", true, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GameDir dir;
    UseKnownQuestions(dir);
    dir.DropFile("DOOR.SYS");
    const std::string before = dir.Read("DOOR.SYS").value();
    LoopbackListener board;
    ASSERT_NE(board.port(), 0);
    std::vector<std::string> args = {"MARBLEQ.CFG", "/FD"};
    if (row.by_switch) args = {"MARBLEQ.CFG", "--connect", board.Address(), "/FD"};
    CallerOptions options = dir.Door(args);
    options.line = CallerLine::kConnectBack;
    options.listener = board.fd();
    options.raw_socket = row.raw;
    options.name_line = !row.by_switch;
    GameCall call(options);
    call.Open();
    call.AwaitQuestion(1);
    call.caller().Type(row.first + "QUIT\r");
    call.Finish();
    EXPECT_EQ(dir.Lines("PLAYER.DAT").at(0), "\"Nora Glassby\"");
    EXPECT_NE(dir.Read("DOOR.SYS").value(), before) << "written back";
    EXPECT_FALSE(dir.Read("QLWORK.ERR").has_value()) << dir.Read("QLWORK.ERR").value_or("");
  }
}

// Nobody listens where the door is told to connect: the call ends in the error path with the
// reason in QLWORK.ERR, instead of a call played to no one; the drop file stays as it was.
TEST(ConnectBackTest, RefusedConnectionEndsInTheErrorPathWithItsReason) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  const std::string before = dir.Read("DOOR.SYS").value();
  LoopbackListener nobody(/*listening=*/false);
  ASSERT_NE(nobody.port(), 0);
  CallerOptions options = dir.Door({"MARBLEQ.CFG", "--connect", nobody.Address(), "/FD"});
  options.name_line = false;
  PtyCaller program(options);
  EXPECT_EQ(program.WaitForExit(), 0);
  std::vector<std::string> log = dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].substr(0, 53), "Quillwork: ERROR #  68  in Line 60  ON 12-21-2026 AT ");
  EXPECT_EQ(log[1], "  cannot connect to " + nobody.Address() + ": Connection refused");
  EXPECT_EQ(dir.Read("DOOR.SYS").value(), before);
  EXPECT_FALSE(dir.Read("PLAYER.DAT").has_value());
}

}  // namespace
}  // namespace mq::testing
