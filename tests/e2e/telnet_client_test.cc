// The door as a plain telnet service, the way inetd, xinetd or a systemd socket unit runs it: the
// service takes a connection on loopback and starts the door with the socket inherited
// (QLWORK_COM1=fd:5); a real telnet client, in a real terminal, is the caller.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_call.h"
#include "e2e/tmux_game.h"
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
  std::string opening;
  ASSERT_NO_FATAL_FAILURE(ToTheFirstQuestion(tmux, Known(1).text, &opening));
  ASSERT_NO_FATAL_FAILURE(TypeAndSee(tmux, "blue", "CORRECT"));
  ASSERT_NE(tmux.WaitForText(Known(2).text).find(Known(2).text), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(QuitToTheEnd(tmux, "Connection closed by foreign host"));
  EXPECT_EQ(door.WaitForExit(), 0) << door.ProgramOutput();

  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 1, "C"));
  EXPECT_FALSE(game.dir.Read("QLWORK.ERR").has_value()) << game.dir.Read("QLWORK.ERR").value_or("");
}

}  // namespace
}  // namespace mq::testing
