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

namespace mq::testing {
namespace {

// Runs a program (no shell) and returns what it printed on standard output.
std::string Capture(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One private tmux server with one 80 x 25 session running `command`.
class TmuxSession {
 public:
  explicit TmuxSession(const std::string& command) : socket_(dir_ / "tmux.sock") {
    Tmux({"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "demo", command});
  }
  ~TmuxSession() { Tmux({"kill-server"}); }

  std::string Pane(bool with_colours = false) {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", "demo"};
    if (with_colours) args.push_back("-e");
    return Tmux(args);
  }
  // The pane once `done` holds for it, or as it is when the deadline passes.
  std::string WaitFor(const std::function<bool(const std::string&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string pane = Pane();
    while (!done(pane) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      pane = Pane();
    }
    return pane;
  }
  std::string WaitForText(const std::string& text) {
    return WaitFor(
        [&text](const std::string& pane) { return pane.find(text) != std::string::npos; });
  }
  void SendKey(const std::string& key) { Tmux({"send-keys", "-t", "demo", key}); }
  const ScratchDir& dir() const { return dir_; }

 private:
  std::string Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-S", socket_});
    return Capture(args);
  }

  ScratchDir dir_;
  std::string socket_;
};

// The demo under `locale`, then its exit status and the terminal's settings afterwards.
std::string DemoCommand(const std::string& locale, int seconds, const std::string& model) {
  return "env -u QLWORK_LOCAL_TTY -u LC_ALL -u LC_CTYPE LANG=" + locale + " '" +
         std::string(MQ_SCREEN_DEMO_BINARY) + "' " + std::to_string(seconds) + " '" + model +
         "'; echo exit=$?; stty -a; sleep 60";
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
  const std::vector<std::string> shown = Lines(pane);
  const std::vector<std::string> model = Lines(expected);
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
  const std::vector<std::string> rows = Lines(tmux.Pane(true));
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
  const std::vector<std::string> shown = Lines(pane);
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
