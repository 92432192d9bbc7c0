// The sysop at a real terminal: marbleq runs inside a detached tmux session, which is the sysop's
// screen and keyboard (send-keys types, capture-pane reads), while a pty plays the caller.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/game_dir.h"
#include "support/scratch_dir.h"
#include "support/terminal_screen.h"
#include "support/tmux_session.h"

namespace mq::testing {
namespace {

constexpr long kPatienceMs = 30000;

long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// One call: the door in a tmux session (80 x 25 unless asked otherwise) as the sysop's terminal,
// the caller on a pty whose slave is QLWORK_COM1. The caller's side answers cursor-position
// requests like a terminal.
class SysopSession {
 public:
  explicit SysopSession(GameDir& dir, int columns = 80, int rows = 25)
      : tmux_(DoorCommand(dir, OpenCallerLine()), columns, rows) {}

  // --- the sysop's side
  void Resize(int columns, int rows) { tmux_.Resize(columns, rows); }
  void SendKey(const std::string& key) { tmux_.SendKey(key); }
  void SendText(const std::string& text) { tmux_.SendText(text); }
  std::string Pane() { return tmux_.Pane(); }
  // The pane once `done` holds for it (the caller is served meanwhile), or as it is at the
  // deadline.
  std::string WaitForPane(const std::function<bool(const std::string&)>& done) {
    const long deadline = NowMs() + kPatienceMs;
    std::string pane = Pane();
    while (!done(pane) && NowMs() < deadline) {
      ServeCaller(50);
      pane = Pane();
    }
    return pane;
  }
  std::string WaitForPaneText(const std::string& text) {
    return WaitForPane([&](const std::string& p) { return p.find(text) != std::string::npos; });
  }
  // Row 1-25 (or as many as the terminal has) of the pane, as wide as tmux shows it.
  std::string PaneRow(const std::string& pane, int row) {
    std::vector<std::string> lines = PaneLines(pane);
    return row <= static_cast<int>(lines.size()) ? lines[static_cast<size_t>(row - 1)] : "";
  }

  // --- the caller's side
  void Type(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
      ssize_t n = write(pty_.master, bytes.data() + at, bytes.size() - at);
      if (n > 0) at += static_cast<size_t>(n);
      if (n < 0 && errno != EINTR && errno != EAGAIN) return;
      ServeCaller(0);
    }
  }
  bool WaitForCaller(const std::string& text, size_t from = 0) {
    const long deadline = NowMs() + kPatienceMs;
    while (received_.find(text, from) == std::string::npos && NowMs() < deadline) ServeCaller(50);
    return received_.find(text, from) != std::string::npos;
  }
  bool WaitForCallerScreen(const std::function<bool(const TerminalScreen&)>& done) {
    const long deadline = NowMs() + kPatienceMs;
    while (!done(screen_) && NowMs() < deadline) ServeCaller(50);
    return done(screen_);
  }
  bool WaitForCallerScreen(const std::string& text) {
    return WaitForCallerScreen([&](const TerminalScreen& screen) { return screen.Shows(text); });
  }
  // Waits until `text` has arrived `count` times.
  bool WaitForCallerNth(const std::string& text, int count) {
    const long deadline = NowMs() + kPatienceMs;
    auto seen = [&] { return Occurrences(received_, text) >= count; };
    while (!seen() && NowMs() < deadline) ServeCaller(50);
    return seen();
  }
  const std::string& Received() const { return received_; }
  const TerminalScreen& Screen() const { return screen_; }

  // Takes what the door sent for up to `ms`, answering its terminal requests.
  void ServeCaller(int ms) {
    pollfd line{pty_.master, POLLIN, 0};
    if (poll(&line, 1, ms) <= 0 || !(line.revents & POLLIN)) return;
    char buffer[4096];
    ssize_t n = read(pty_.master, buffer, sizeof buffer);
    if (n <= 0) return;
    received_.append(buffer, static_cast<size_t>(n));
    screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)),
                 [this](const std::string& report) { Type(report); });
  }

  // Through the opening and the question screen to the first answer prompt.
  void ToFirstQuestion() {
    ASSERT_TRUE(WaitForCallerNth(kPressEnter, 1)) << received_;
    Type("\r");
    ASSERT_TRUE(WaitForCallerNth(kPressEnter, 2)) << received_;
    Type("\r");
    ASSERT_TRUE(WaitForCaller("\x1b[21;15f")) << "the answer prompt";
  }
  // The door's exit code as the pane's shell reports it, -1 when it did not end in time.
  int WaitForExit() {
    std::string pane = WaitForPaneText("door-exit=");
    size_t at = pane.find("door-exit=");
    return at == std::string::npos ? -1 : std::atoi(pane.c_str() + at + 10);
  }

 private:
  // Opens the caller's pty and returns its slave's name for QLWORK_COM1.
  std::string OpenCallerLine() {
    char name[256] = {};
    if (openpty(&pty_.master, &pty_.slave, name, nullptr, nullptr) != 0)
      throw std::runtime_error("pty");
    fcntl(pty_.master, F_SETFD, FD_CLOEXEC);
    fcntl(pty_.slave, F_SETFD, FD_CLOEXEC);
    return name;
  }
  static std::string DoorCommand(GameDir& dir, const std::string& line) {
    return "cd " + ShellQuoted(dir.Path("")) + " && env -u QLWORK_LOCAL_TTY -u LC_ALL -u LC_CTYPE" +
           " LANG=C.UTF-8 SHELL=/bin/sh QLWORK_COM1=" + line + " LD_PRELOAD=" + kFakeTimeLibrary +
           " FAKETIME=" + ShellQuoted("@2026-12-21 10:00:00") +
           " ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 " +
           ShellQuoted(MQ_MARBLEQ_BINARY) + " MARBLEQ.CFG /FD; echo door-exit=$?; sleep 600";
  }

  // The caller's pty outlives the tmux server, which is killed first.
  struct Pty {
    int master = -1, slave = -1;
    ~Pty() {
      close(master);
      close(slave);
    }
  } pty_;
  std::string received_;
  TerminalScreen screen_;
  TmuxSession tmux_;
};

// F8: the call ends normally.
void BackToTheBbs(SysopSession& s) {
  s.SendKey("F8");
  EXPECT_EQ(s.WaitForExit(), 0);
}

bool HasStatusLine(const std::string& pane) {
  return pane.find("HOME=Help") != std::string::npos;
}

bool BlankPane(const std::string& pane) {
  return pane.find_first_not_of(" \n") == std::string::npos;
}

// The first question and the partial answer "ma" at the answer prompt (row 21, column 15).
bool QuestionAndAnswerBack(const TerminalScreen& screen) {
  return screen.Row(21).size() >= 16 && screen.Row(21).substr(14, 2) == "ma" &&
         screen.Shows("What is the capital city of France?");
}

// Columns 71-73 of row 25: the minutes left.
std::string MinutesLeftShown(SysopSession& s, const std::string& pane) {
  std::string row = s.PaneRow(pane, 25);
  return row.size() >= 73 ? row.substr(70, 3) : row;
}

// The number after "Sec(0)=" on row 25, -1 when it is not there.
int SecurityLevelShown(SysopSession& s, const std::string& pane) {
  std::string row = s.PaneRow(pane, 25);
  size_t at = row.find("Sec(0)=");
  return at == std::string::npos ? -1 : std::atoi(row.c_str() + at + 7);
}

// A whole DOOR.SYS call that quits at the first question; Up `ups` times at the answer prompt.
std::string DoorSysMinutesLeftAfter(int ups) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  SysopSession s(dir);
  s.ToFirstQuestion();
  s.WaitForPane(HasStatusLine);
  for (int i = 0; i < ups; ++i) s.SendKey("Up");
  if (ups > 0) s.WaitForPane([&](const std::string& p) { return MinutesLeftShown(s, p) == " 75"; });
  s.Type("quit\r");
  EXPECT_TRUE(s.WaitForCallerNth(kPressEnter, 3)) << s.Received();
  s.Type("\r");
  EXPECT_EQ(s.WaitForExit(), 0);
  std::vector<std::string> lines = dir.Lines("DOOR.SYS");
  return lines.size() >= 19 ? lines[18] : "";
}

TEST(SysopKeysTmuxTest, ThreeUpArrowsGiveFifteenMinutesInTheRewrittenDoorSys) {
  const std::string without = DoorSysMinutesLeftAfter(0);
  const std::string with = DoorSysMinutesLeftAfter(3);
  ASSERT_FALSE(without.empty());
  EXPECT_EQ(std::atoi(with.c_str()), std::atoi(without.c_str()) + 15) << without << " " << with;
}

TEST(SysopKeysTmuxTest, HelpLineStatusLineAndF8BackToTheBbs) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  SysopSession s(dir);
  ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 1));
  std::string pane = s.WaitForPane(HasStatusLine);
  EXPECT_EQ(MinutesLeftShown(s, pane), " 60") << pane;

  s.SendKey("Home");
  pane = s.WaitForPaneText("F10=Chat");
  EXPECT_EQ(s.PaneRow(pane, 25).substr(0, 13), "  F3=Print[N]") << pane;
  EXPECT_NE(s.PaneRow(pane, 24).find("= Add Time"), std::string::npos) << pane;
  s.SendKey("F3");
  pane = s.WaitForPaneText("F3=Print[Y]");
  EXPECT_NE(pane.find("F3=Print[Y]"), std::string::npos) << pane;
  s.SendKey("Home");
  pane = s.WaitForPane(HasStatusLine);
  EXPECT_EQ(pane.find("F10=Chat"), std::string::npos) << pane;

  const int level = SecurityLevelShown(s, pane);
  for (int i = 0; i < 3; ++i) s.SendKey("Up");
  s.SendKey("Right");
  pane = s.WaitForPane([&](const std::string& p) {
    return MinutesLeftShown(s, p) == " 75" && SecurityLevelShown(s, p) == level + 1;
  });
  EXPECT_EQ(MinutesLeftShown(s, pane), " 75") << pane;
  EXPECT_EQ(SecurityLevelShown(s, pane), level + 1) << pane;

  s.SendKey("F8");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_TRUE(s.WaitForCaller("Thank you for using ")) << "the normal farewell";
  std::vector<std::string> door_sys = dir.Lines("DOOR.SYS");
  ASSERT_EQ(door_sys.size(), 52u);
  EXPECT_EQ(door_sys[18], "75");
  EXPECT_FALSE(dir.Read("PLAYER.DAT").has_value()) << "dropped before the game began";
}

TEST(SysopKeysTmuxTest, ChatBothWays) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  SysopSession s(dir);
  s.ToFirstQuestion();
  s.Type("ma");  // a partial answer
  ASSERT_TRUE(s.WaitForCaller("ma"));
  s.WaitForPane(HasStatusLine);

  s.SendKey("F10");
  ASSERT_TRUE(s.WaitForCaller("Sysop CHAT active at 10:00")) << s.Received();
  s.WaitForPaneText("Sysop CHAT active at 10:00");
  s.Type("hello sysop\r");
  std::string pane = s.WaitForPaneText("hello sysop");
  EXPECT_EQ(s.PaneRow(pane, 3), "hello sysop") << pane;

  s.SendText("hi caller");
  s.SendKey("Enter");
  ASSERT_TRUE(s.WaitForCallerScreen("hi caller")) << s.Pane();
  EXPECT_EQ(s.Screen().Row(4), "hi caller");
  EXPECT_EQ(s.Screen().Cell(4, 1).fore, 10) << "light green";
  EXPECT_EQ(s.Screen().Cell(3, 1).fore, 10);

  s.SendKey("F10");  // nothing inside the chat
  s.SendKey("Escape");
  ASSERT_TRUE(s.WaitForCaller("Sysop CHAT ended at 10:0")) << s.Received();
  size_t first = s.Received().find("Sysop CHAT active at");
  EXPECT_EQ(s.Received().find("Sysop CHAT active at", first + 1), std::string::npos);
  ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 3));
  s.Type("\r");
  // The question and the partial answer come back on both screens.
  pane = s.WaitForPane([](const std::string& p) {
    return p.find("Sysop CHAT") == std::string::npos && p.find("ma") != std::string::npos;
  });
  EXPECT_EQ(pane.find("Sysop CHAT"), std::string::npos) << pane;
  EXPECT_TRUE(s.WaitForCallerScreen(QuestionAndAnswerBack)) << s.Screen().Row(21);
  // Still editable: the partial answer is taken back and the caller quits.
  s.Type("\b\bquit\r");
  ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 4)) << s.Received();
  s.Type("\r");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(dir.Lines("DOOR.SYS").at(18), "60") << "a chat of no whole minute gives none";
}

TEST(SysopKeysTmuxTest, ShellRunsOnTheSysopsTerminalAndTheCallerWaits) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  SysopSession s(dir);
  ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 1));
  s.WaitForPane(HasStatusLine);

  s.SendKey("F5");
  ASSERT_TRUE(s.WaitForCaller("Sysop has exited to DOS ...")) << s.Received();
  s.WaitForPane([](const std::string& p) { return !HasStatusLine(p); });
  s.SendText("echo shell-$((6*7))");
  s.SendKey("Enter");
  std::string pane = s.WaitForPane([](const std::string& p) {
    return p.find("\nshell-42") != std::string::npos || p.rfind("shell-42", 0) == 0;
  });
  EXPECT_NE(pane.find("shell-42\n"), std::string::npos) << "the shell ran the command\n" << pane;
  s.ServeCaller(300);
  const std::string at_shell = s.Received();
  size_t message = at_shell.rfind("Sysop has exited to DOS ...");
  std::string after_message = at_shell.substr(message + 27);
  after_message.erase(0, after_message.find_first_not_of("\x1b[0m"));
  EXPECT_EQ(after_message.find_first_not_of("\r\n"), std::string::npos)
      << "and nothing else: " << ::testing::PrintToString(at_shell.substr(message));

  s.SendText("exit");
  s.SendKey("Enter");
  ASSERT_TRUE(s.WaitForCaller("I'm back. Thanks for waiting!")) << s.Received();
  pane = s.WaitForPaneText("I'm back. Thanks for waiting!");
  EXPECT_TRUE(HasStatusLine(pane)) << pane;
  // The terminal is raw again: a key is read as a key.
  s.SendKey("Home");
  pane = s.WaitForPaneText("F10=Chat");
  EXPECT_NE(pane.find("F10=Chat"), std::string::npos) << pane;
  s.SendKey("F8");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(SysopKeysTmuxTest, F9SwitchesTheLocalDisplayOffAndOn) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  SysopSession s(dir);
  ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 1));
  const std::string before = s.WaitForPane(HasStatusLine);
  EXPECT_NE(before.find("to Continue"), std::string::npos) << before;

  s.SendKey("F9");
  std::string pane = s.WaitForPane(BlankPane);
  EXPECT_TRUE(BlankPane(pane)) << pane;

  // On again, the call's screen shows whole, as it was kept meanwhile.
  s.SendKey("F9");
  pane = s.WaitForPane(HasStatusLine);
  EXPECT_TRUE(HasStatusLine(pane)) << pane;
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(s.PaneRow(pane, row), s.PaneRow(before, row)) << pane;

  s.Type("\r");  // new output shows too
  pane = s.WaitForPaneText("Type QUIT to stop for today.");
  EXPECT_NE(pane.find("Type QUIT to stop for today."), std::string::npos) << pane;
  s.SendKey("F8");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Rows 1-23 of a screen, cell by cell: the character shown and its colours.
std::vector<std::string> CellsOf(const TerminalScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 23; ++row) {
    std::ostringstream text;
    for (int col = 1; col <= 80; ++col) {
      const ScreenCell cell = screen.Cell(row, col);
      text << std::hex << static_cast<uint32_t>(cell.code) << ":" << cell.fore << cell.back
           << cell.blink << " ";
    }
    rows.push_back(text.str());
  }
  return rows;
}

// A question screen drawn with the PC's pictures below code 32 and DEL, as CP437 art has them.
std::string ArtQuestionScreen() {
  std::string art;
  for (int code :
       {1, 2, 3, 4, 5, 6, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 127})
    art += static_cast<char>(code);
  return "\x1b[0m\x1b[2J\x1b[2;3H\x1b[1;33;44m" + art + "\x1b[0m\x1b[4;3H\x1b[0;36;40m\xc9\xcd" +
         std::string(art.rbegin(), art.rend()) + "\xcd\xbb\x1b[5;3H\x1b[5;31;47m\x03\x03 hearts" +
         "\x1b[0m\r\n";
}

// The repaint after a chat sends each saved cell as the byte that drew it, so the question screen
// comes back on the caller's terminal as the screen file drew it.
TEST(SysopKeysTmuxTest, AScreenOfLowGlyphsComesBackWholeAfterAChat) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  dir.Write("TIMEL.ANS", ArtQuestionScreen());
  SysopSession s(dir);
  s.ToFirstQuestion();
  ASSERT_TRUE(s.WaitForCallerScreen([](const TerminalScreen& screen) {
    return screen.Shows("What is the capital city of France?") &&
           screen.Row(21).find("*****") != std::string::npos;
  }));
  ASSERT_EQ(s.Screen().Cell(2, 3).code, U'\u263A') << "the art arrived as pictures";
  ASSERT_EQ(s.Screen().Cell(2, 26).code, U'\u2302');
  const std::vector<std::string> before = CellsOf(s.Screen());
  const std::string pane_before = s.WaitForPane([](const std::string& p) {
    return p.find("What is the capital city of France?") != p.npos && p.find("*****") != p.npos;
  });

  s.SendKey("F10");
  ASSERT_TRUE(s.WaitForCaller("Sysop CHAT active at 10:0")) << s.Received();
  s.WaitForPaneText("Sysop CHAT active at 10:0");
  s.SendKey("Escape");
  ASSERT_TRUE(s.WaitForCaller("Sysop CHAT ended at 10:0")) << s.Received();
  ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 3));
  const size_t repaint = s.Received().size();
  s.Type("\r");
  ASSERT_TRUE(s.WaitForCaller("\x1b[21;15f", repaint)) << "the cursor back at the prompt";
  s.ServeCaller(200);
  EXPECT_EQ(CellsOf(s.Screen()), before);
  const std::string pane =
      s.WaitForPane([](const std::string& p) { return p.find("Sysop CHAT") == std::string::npos; });
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(s.PaneRow(pane, row), s.PaneRow(pane_before, row)) << pane;
  s.Type("quit\r");
  ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 4)) << s.Received();
  s.Type("\r");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// The screen model is kept while the local display is off, so the repaint after a chat gives the
// caller the question back; on again, the sysop sees it whole too.
TEST(SysopKeysTmuxTest, WithTheDisplayOffAChatGivesTheCallerTheQuestionBack) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  SysopSession s(dir);
  s.ToFirstQuestion();
  s.Type("ma");
  ASSERT_TRUE(s.WaitForCaller("ma"));
  s.WaitForPane(HasStatusLine);
  s.SendKey("F9");
  ASSERT_TRUE(BlankPane(s.WaitForPane(BlankPane)));

  s.SendKey("F10");
  ASSERT_TRUE(s.WaitForCaller("Sysop CHAT active at 10:0")) << s.Received();
  std::string pane = s.WaitForPaneText("Sysop CHAT active at 10:0");
  EXPECT_TRUE(HasStatusLine(pane)) << "the chat always shows on the sysop's terminal\n" << pane;
  s.SendKey("Escape");
  ASSERT_TRUE(s.WaitForCaller("Sysop CHAT ended at 10:0")) << s.Received();
  ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 3));
  s.Type("\r");
  EXPECT_TRUE(s.WaitForCallerScreen(QuestionAndAnswerBack))
      << ::testing::PrintToString(s.Screen().Rows());
  pane = s.WaitForPane(BlankPane);
  EXPECT_TRUE(BlankPane(pane)) << "the display is off again\n" << pane;

  s.SendKey("F9");
  pane = s.WaitForPane([](const std::string& p) {
    return HasStatusLine(p) && p.find("What is the capital city of France?") != std::string::npos;
  });
  EXPECT_NE(pane.find("What is the capital city of France?"), std::string::npos) << pane;
  EXPECT_NE(s.PaneRow(pane, 21).find("Answer:  ma"), std::string::npos) << pane;
  s.Type("\b\bquit\r");
  ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 4)) << s.Received();
  s.Type("\r");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// The pane's last row and the one above it.
bool StatusRowsAtTheBottom(SysopSession& s, const std::string& pane, int rows) {
  return static_cast<int>(PaneLines(pane).size()) == rows &&
         s.PaneRow(pane, rows).find("HOME=Help") != std::string::npos &&
         s.PaneRow(pane, rows - 1).find("Nora Glassby") != std::string::npos;
}

// The status rows stay on the terminal's last two rows: a short terminal loses the top of the
// call's screen, a larger one shows it at the top left.
TEST(SysopKeysTmuxTest, TheStatusRowsAreTheLastTwoRowsOfAnyTerminal) {
  struct Case {
    int columns, rows;
    int prompt_row;  // where the press-ENTER prompt of screen row 23 shows
  } cases[] = {{80, 24, 22}, {100, 40, 23}};
  for (const Case& c : cases) {
    GameDir dir;
    dir.DropFile("DOOR.SYS");
    SysopSession s(dir, c.columns, c.rows);
    ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 1));
    const std::string pane =
        s.WaitForPane([&](const std::string& p) { return StatusRowsAtTheBottom(s, p, c.rows); });
    EXPECT_TRUE(StatusRowsAtTheBottom(s, pane, c.rows)) << c.rows << "\n" << pane;
    EXPECT_NE(s.PaneRow(pane, c.prompt_row).find("to Continue"), std::string::npos) << pane;
    for (int row = c.prompt_row + 1; row < c.rows - 1; ++row)
      EXPECT_EQ(s.PaneRow(pane, row), "") << row << "\n" << pane;
    EXPECT_NE(s.Screen().Row(23).find("to Continue"), std::string::npos)
        << "the caller's screen is the caller's as ever";
    BackToTheBbs(s);
  }
}

// A resize during the call is shown at once in the new size; below 80 x 3 the door says so once
// and draws nothing (the keys still work) until the terminal is large enough again.
TEST(SysopKeysTmuxTest, AResizeDuringTheCallRepaintsTheSysopsScreen) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  SysopSession s(dir);
  ASSERT_TRUE(s.WaitForCallerNth(kPressEnter, 1));
  auto at_bottom_of = [&](int rows) {
    return [&s, rows](const std::string& p) { return StatusRowsAtTheBottom(s, p, rows); };
  };
  std::string pane = s.WaitForPane(at_bottom_of(25));
  ASSERT_TRUE(StatusRowsAtTheBottom(s, pane, 25)) << pane;

  s.Resize(100, 40);
  pane = s.WaitForPane(at_bottom_of(40));
  EXPECT_TRUE(StatusRowsAtTheBottom(s, pane, 40)) << pane;
  EXPECT_EQ(s.PaneRow(pane, 24), "") << "nothing left of the old status rows\n" << pane;
  EXPECT_EQ(s.PaneRow(pane, 25), "") << pane;
  EXPECT_NE(s.PaneRow(pane, 23).find("to Continue"), std::string::npos) << pane;

  s.Resize(80, 24);
  pane = s.WaitForPane(at_bottom_of(24));
  EXPECT_TRUE(StatusRowsAtTheBottom(s, pane, 24)) << pane;
  EXPECT_NE(s.PaneRow(pane, 22).find("to Continue"), std::string::npos) << pane;

  s.Resize(60, 20);
  pane = s.WaitForPaneText("This terminal is too small");
  EXPECT_EQ(s.PaneRow(pane, 1), "This terminal is too small for the door's screen (80 x 3 at")
      << pane;
  EXPECT_EQ(pane.find("HOME=Help"), std::string::npos) << pane;

  s.Resize(80, 25);
  pane = s.WaitForPane(at_bottom_of(25));
  EXPECT_TRUE(StatusRowsAtTheBottom(s, pane, 25)) << pane;
  EXPECT_EQ(pane.find("too small"), std::string::npos) << pane;
  EXPECT_NE(s.PaneRow(pane, 23).find("to Continue"), std::string::npos) << pane;

  s.Resize(70, 30);
  s.WaitForPaneText("This terminal is too small");
  BackToTheBbs(s);  // the sysop's keys count on a terminal too small to draw on
}

}  // namespace
}  // namespace mq::testing
