// The door as a plain telnet service, the way inetd, xinetd or a systemd socket unit runs it: the
// service takes a connection on loopback and starts the door with the socket inherited
// (QLWORK_COM1=fd:5); a real telnet client, in a real terminal, is the caller.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_call.h"
#include "support/loopback_listener.h"
#include "support/tmux_session.h"

namespace mq::testing {
namespace {

// The client starts in line mode with its own echo; the door's offer to echo and to suppress
// go-ahead turns it to character mode, so the terminal's answer to the cursor-position request,
// the answers and every Enter reach the door at once.
TEST(TelnetClientTest, PlainTelnetClientPlaysACall) {
  KnownGame game;
  LoopbackListener service;
  ASSERT_NE(service.port(), 0);
  CallerOptions options = game.dir.Door();
  options.line = CallerLine::kService;
  options.listener = service.fd();
  PtyCaller door(options);
  TmuxSession tmux("telnet 127.0.0.1 " + std::to_string(service.port()) + "; sleep 60");

  std::string pane = tmux.WaitForText(kPressEnter);
  ASSERT_EQ(pane.find("THIS DOOR REQUIRES ANSI GRAPHICS"), std::string::npos) << pane;
  ASSERT_NE(pane.find(kPressEnter), std::string::npos) << pane;
  const std::string opening = pane;
  tmux.SendKey("Enter");
  pane = tmux.WaitFor([&](const std::string& p) {
    return p != opening && p.find(kPressEnter) != std::string::npos;
  });
  ASSERT_NE(pane, opening) << "the question screen";
  tmux.SendKey("Enter");
  pane = tmux.WaitForText(Known(1).text);
  ASSERT_NE(pane.find(Known(1).text), std::string::npos) << pane;
  tmux.SendText("blue");
  tmux.SendKey("Enter");
  pane = tmux.WaitForText("CORRECT");
  ASSERT_NE(pane.find("CORRECT"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("blueblue"), std::string::npos) << "one echo, the door's: " << pane;
  pane = tmux.WaitForText(Known(2).text);
  ASSERT_NE(pane.find(Known(2).text), std::string::npos) << pane;
  tmux.SendText("QUIT");
  tmux.SendKey("Enter");
  pane = tmux.WaitForText("Top Ten");
  ASSERT_NE(pane.find("Top Ten"), std::string::npos) << pane;
  tmux.SendKey("Enter");
  pane = tmux.WaitForText("Connection closed by foreign host");
  EXPECT_NE(pane.find("Connection closed by foreign host"), std::string::npos) << pane;
  EXPECT_EQ(door.WaitForExit(), 0) << door.ProgramOutput();

  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 1, "C"));
  EXPECT_FALSE(game.dir.Read("QLWORK.ERR").has_value()) << game.dir.Read("QLWORK.ERR").value_or("");
}

}  // namespace
}  // namespace mq::testing
