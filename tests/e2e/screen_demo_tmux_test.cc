// The sysop's screen in a real terminal: screen_demo draws a known picture through the renderer
// inside a detached tmux session, and what tmux shows is compared with the demo's model.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"
#include "support/tmux_session.h"

namespace mq::testing {
namespace {

// The demo under `locale`, then its exit status and the terminal's settings afterwards.
std::string DemoCommand(const std::string& locale, int seconds, const std::string& model) {
  return "env -u QLWORK_LOCAL_TTY -u LC_ALL -u LC_CTYPE LANG=" + locale + " " +
         ShellQuoted(MQ_SCREEN_DEMO_BINARY) + " " + std::to_string(seconds) + " " +
         ShellQuoted(model) + "; echo exit=$?; stty -a; sleep 60";
}

constexpr const char* kPrompt =
    "Press a key (or wait 30 seconds)";  // row 23, before the status rows

TEST(ScreenDemoTmuxTest, TheTerminalShowsTheModelRowForRow) {
  ScratchDir scratch;
  const std::string model_file = scratch / "model.txt";
  TmuxSession tmux(DemoCommand("C.UTF-8", 30, model_file));
  tmux.WaitForText(kPrompt);
  const std::string expected = ReadFile(model_file).value_or("");
  // The frame may still be on its way: wait until the pane has settled on the model.
  const std::string pane =
      tmux.WaitFor([&expected](const std::string& p) { return p == expected; });
  const std::vector<std::string> shown = PaneLines(pane);
  const std::vector<std::string> model = PaneLines(expected);
  ASSERT_EQ(model.size(), 25u);
  ASSERT_EQ(shown.size(), 25u) << pane;
  for (size_t row = 0; row < 25; ++row) EXPECT_EQ(shown[row], model[row]) << "row " << row + 1;
  EXPECT_NE(shown[0].find("Marble Quiz screen demo"), std::string::npos);
  EXPECT_EQ(shown[23].substr(0, 20), "1 (LOCAL) Demo Sysop");
  EXPECT_NE(shown[23].find("MARBLE QUIZ V.1.0A"), std::string::npos);
  EXPECT_NE(shown[24].find("HOME=Help"), std::string::npos);
  EXPECT_NE(shown[6].find("\u2588\u2588\u2588\u2588"), std::string::npos);  // the banner's blocks
  EXPECT_NE(shown[16].find("\u263A\u263B\u2665"), std::string::npos);       // CP437 1-3 as pictures
}

TEST(ScreenDemoTmuxTest, ColoursReachTheTerminal) {
  ScratchDir scratch;
  TmuxSession tmux(DemoCommand("C.UTF-8", 30, scratch / "model.txt"));
  tmux.WaitForText("HOME=Help");
  const std::vector<std::string> rows = PaneLines(tmux.Pane(true));
  ASSERT_GE(rows.size(), 25u);
  EXPECT_NE(rows[0].find("\x1b[93m"), std::string::npos) << rows[0];  // yellow
  EXPECT_NE(rows[0].find("44m"), std::string::npos) << rows[0];       // on blue
  EXPECT_NE(rows[4].find("\x1b[5m"), std::string::npos) << rows[4];   // blink
  EXPECT_NE(rows[23].find("47m"), std::string::npos) << rows[23];     // status rows on grey
}

TEST(ScreenDemoTmuxTest, WithoutUtf8OnlyAsciiStandInsAreShown) {
  ScratchDir scratch;
  TmuxSession tmux(DemoCommand("C", 30, scratch / "model.txt"));
  const std::string pane = tmux.WaitForText("HOME=Help");
  for (char c : pane) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << pane;
  const std::vector<std::string> shown = PaneLines(pane);
  ASSERT_EQ(shown.size(), 25u);
  EXPECT_EQ(shown[15].substr(0, 4), " +==");
  EXPECT_NE(shown[6].find("####"), std::string::npos);
  EXPECT_NE(shown[24].find("HOME=Help"), std::string::npos);
}

TEST(ScreenDemoTmuxTest, KeysAreDecodedAndTheTerminalIsGivenBack) {
  struct Case {
    const char* tmux_key;
    const char* reported;
  } cases[] = {{"x", "key x"},         {"F10", "key scan 68"},
               {"Up", "key scan 72"},  {"Escape", "key code 27"},
               {"M-x", "key scan 45"}, {"PageDown", "key scan 81"}};
  for (const Case& c : cases) {
    ScratchDir scratch;
    TmuxSession tmux(DemoCommand("C.UTF-8", 30, scratch / "model.txt"));
    tmux.WaitForText(kPrompt);
    tmux.SendKey(c.tmux_key);
    const std::string pane = tmux.WaitForText("exit=");
    EXPECT_NE(pane.find(std::string("screen_demo: ") + c.reported), std::string::npos)
        << c.tmux_key << "\n"
        << pane;
    EXPECT_NE(pane.find("exit=0"), std::string::npos) << pane;
    const std::string after = tmux.WaitForText("icanon");
    EXPECT_NE(after.find(" icanon"), std::string::npos) << after;  // line editing is back
    EXPECT_EQ(after.find("-icanon"), std::string::npos) << after;
    EXPECT_EQ(after.find("-echo "), std::string::npos) << after;
  }
}

TEST(ScreenDemoTmuxTest, TheTimeoutEndsTheDemoWithoutAKey) {
  ScratchDir scratch;
  TmuxSession tmux(DemoCommand("C.UTF-8", 1, scratch / "model.txt"));
  const std::string pane = tmux.WaitForText("exit=");
  EXPECT_NE(pane.find("screen_demo: no key"), std::string::npos) << pane;
}

}  // namespace
}  // namespace mq::testing
