/*
 * Plays the sysop on the master side of a pseudo-terminal while LocalTerminal and TerminalKeyboard
 * work on the slave side. Output is checked by draining the master and, where the picture matters,
 * feeding the bytes to a TerminalScreen; modes are checked with tcgetattr on the test's own slave
 * descriptor. Other tests decide whether a descriptor or terminal belongs to the caller, in which
 * case it must not be used for the sysop. The controlling terminal cases run in a child process,
 * because they change its session and standard input.
 */
#include "machine/local_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "machine/local_terminal_keyboard.h"
#include "machine/pty_pair.h"
#include "support/scratch_dir.h"
#include "support/terminal_screen.h"

namespace mq::machine {
namespace {

using testing::PtyPair;
using testing::TerminalScreen;

// Asks for echo as well as line mode, so a terminal with just one of them restored does not count
// as back to normal.
bool Canonical(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

class LocalTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QLWORK_LOCAL_TTY", pty_.name().c_str(), 1);
    // LC_ALL and LC_CTYPE take precedence over LANG, so both are removed to make the UTF-8 setting
    // effective. The tests type and decode UTF-8.
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
  }
  void TearDown() override { unsetenv("QLWORK_LOCAL_TTY"); }

  // Keys until `count` arrived or a generous deadline passed.
  std::vector<std::string> ReadKeys(TerminalKeyboard& keyboard, size_t count) {
    std::vector<std::string> keys;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (keys.size() < count && std::chrono::steady_clock::now() < deadline) {
      // An empty string means that no key is ready yet, not that input has ended. After the
      // deadline the shorter list is returned, so a missing key fails the comparison instead of
      // hanging the test.
      std::string key = keyboard.ReadKey();
      if (key.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      else
        keys.push_back(key);
    }
    return keys;
  }

  PtyPair pty_;
};

TEST_F(LocalTerminalTest, TheNamedTerminalIsRawWhileHeldAndAsFoundAfter) {
  ASSERT_TRUE(Canonical(pty_.slave()));
  {
    // The inner block ends the terminal's life before the later checks, which look at what its
    // destruction restored.
    auto terminal = LocalTerminal::Open({});
    ASSERT_FALSE(terminal->IsHeadless());
    EXPECT_GE(terminal->Descriptor(), 0);
    termios held{};
    tcgetattr(pty_.slave(), &held);
    EXPECT_EQ(held.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(held.c_oflag & OPOST, 0u);
    // With VMIN at 0 a read may return without any byte, so looking for a key does not have to
    // wait for one.
    EXPECT_EQ(held.c_cc[VMIN], 0);
  }
  EXPECT_TRUE(Canonical(pty_.slave()));
  // These sequences reset the colours and show the cursor again, so the sysop's prompt does not
  // inherit the door's attributes.
  EXPECT_NE(pty_.Drain().find("\x1b[0m\x1b[?25h"), std::string::npos);
}

TEST_F(LocalTerminalTest, RestoreForTheExitPathPutsTheSettingsBack) {
  auto terminal = LocalTerminal::Open({});
  ASSERT_FALSE(terminal->IsHeadless());
  EXPECT_FALSE(Canonical(pty_.slave()));
  // The terminal object is still alive here: the exit path gets the settings back without waiting
  // for its destructor.
  RestoreLocalTerminal();
  EXPECT_TRUE(Canonical(pty_.slave()));
  RestoreLocalTerminal();  // a second time does nothing
  EXPECT_TRUE(Canonical(pty_.slave()));
}

TEST_F(LocalTerminalTest, NoTerminalMeansHeadless) {
  // Three ways to have no terminal: the word that asks for none, a path that cannot be opened, and
  // a device that opens but is not a terminal. A headless object must still accept Present, Read
  // and keyboard calls.
  for (const char* name : {"none", "/nonexistent/tty", "/dev/null"}) {
    setenv("QLWORK_LOCAL_TTY", name, 1);
    auto terminal = LocalTerminal::Open({});
    EXPECT_TRUE(terminal->IsHeadless()) << name;
    EXPECT_EQ(terminal->Descriptor(), -1) << name;
    LocalScreen screen;
    terminal->Present(screen);
    char buffer[8];
    EXPECT_EQ(terminal->Read(buffer, sizeof buffer), -1);
    TerminalKeyboard keyboard(*terminal);
    EXPECT_EQ(keyboard.ReadKey(), "");
    EXPECT_EQ(keyboard.PendingMilliseconds(), -1);
  }
  EXPECT_TRUE(Canonical(pty_.slave()));
}

TEST_F(LocalTerminalTest, TheCallersLineIsNeverTakenForTheSysopsTerminal) {
  // QLWORK_LOCAL_TTY names this same pty, yet the caller's claim on it wins, whether it is made by
  // descriptor or by device path. The last case shows that a caller on a different pty does not
  // block it.
  EXPECT_TRUE(LocalTerminal::Open(CallerLine{{pty_.slave()}, {}})->IsHeadless());
  EXPECT_TRUE(LocalTerminal::Open(CallerLine{{}, {pty_.name()}})->IsHeadless());
  EXPECT_TRUE(Canonical(pty_.slave()));
  EXPECT_EQ(pty_.Drain(), "");  // nothing was drawn on the caller's screen
  PtyPair other;
  EXPECT_FALSE(LocalTerminal::Open(CallerLine{{other.slave()}, {other.name()}})->IsHeadless());
}

// Standard error gets the door's error lines unless it reaches the caller: the same socket or
// pipe as the caller's descriptors, or the same terminal by another open or by its path.
TEST(CallerLineTest, ReachesCallerBySameFileOrSameTerminal) {
  int sockets[2], pipe_ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  ASSERT_EQ(pipe(pipe_ends), 0);
  // A duplicate has another number but refers to the same socket, so comparing descriptor numbers
  // would not be enough.
  const int socket_copy = dup(sockets[1]);
  PtyPair caller, sysop;
  // A separate open of the same device, to be matched by terminal and not by a shared descriptor.
  // O_NOCTTY keeps it from becoming the test's controlling terminal.
  const int caller_again = open(caller.name().c_str(), O_RDWR | O_NOCTTY);
  testing::ScratchDir dir;
  const int file = open((dir / "log").c_str(), O_CREAT | O_WRONLY, 0600);
  // Each row gives a descriptor, a caller's line and whether writing to the first would reach the
  // second. The two ends of a socketpair are different sockets, so sockets[0] does not match
  // sockets[1]. Descriptor 999 counts as reaching the caller even when the line is empty: what
  // cannot be examined is not written to.
  struct Row {
    const char* name;
    int fd;
    CallerLine line;
    bool reaches;
  } rows[] = {
      {"the socket under another number", socket_copy, {{sockets[1]}, {}}, true},
      {"the other end of the socket", sockets[0], {{sockets[1]}, {}}, false},
      {"a pipe", pipe_ends[1], {{sockets[1]}, {}}, false},
      {"the caller's terminal opened again", caller_again, {{caller.slave()}, {}}, true},
      {"the caller's terminal by its path", caller_again, {{}, {caller.name()}}, true},
      {"the sysop's terminal", sysop.slave(), {{caller.slave()}, {caller.name()}}, false},
      {"a file", file, {{caller.slave(), sockets[1]}, {caller.name()}}, false},
      {"a closed descriptor", 999, {{}, {}}, true},
  };
  for (const Row& row : rows) EXPECT_EQ(ReachesCaller(row.fd, row.line), row.reaches) << row.name;
  WriteUnlessCallerLine(file, "written\n", CallerLine{{caller.slave()}, {}});
  WriteUnlessCallerLine(caller_again, "never\n", CallerLine{{caller.slave()}, {}});
  EXPECT_EQ(testing::ReadFile(dir / "log").value_or(""), "written\n");
  EXPECT_EQ(caller.Drain(), "");
  for (int fd :
       {sockets[0], sockets[1], pipe_ends[0], pipe_ends[1], socket_copy, caller_again, file})
    close(fd);
}

TEST(CallerLineTest, EndpointNamesGiveTheLinesDescriptorsOrDevice) {
  // "stdio" stands for both input and output, hence two descriptors. In "fd:5:raw" the part after
  // the number does not change the result, and a path goes into devices instead.
  EXPECT_EQ(CallerLineOf("stdio").descriptors, (std::vector<int>{0, 1}));
  EXPECT_EQ(CallerLineOf("fd:5").descriptors, (std::vector<int>{5}));
  EXPECT_EQ(CallerLineOf("fd:5:raw").descriptors, (std::vector<int>{5}));
  EXPECT_EQ(CallerLineOf("/dev/pts/7").devices, (std::vector<std::string>{"/dev/pts/7"}));
  EXPECT_TRUE(CallerLineOf("").descriptors.empty());
}

TEST_F(LocalTerminalTest, PresentShowsTheModelAndThenOnlyChanges) {
  auto terminal = LocalTerminal::Open({});
  LocalScreen screen;
  screen.writer.SetColor(14, 1);
  screen.writer.SetCursor(2, 3);
  screen.writer.Write("Marble \x01 Quiz");
  terminal->Present(screen);
  TerminalScreen view;
  view.FeedUtf8(pty_.Drain());
  // Writing starts at column 3, so "Marble " fills columns 3 to 9 and code 1 lands in column 10.
  // PaddedRow shows that cell as "?", so Cell is asked for the real character, the smiling face.
  EXPECT_EQ(view.PaddedRow(2).substr(0, 16), "  Marble ? Quiz ");
  EXPECT_EQ(view.Cell(2, 10).code, U'\u263A');
  terminal->Present(screen);
  EXPECT_EQ(pty_.Drain(), "");
  screen.writer.SetCursor(5, 1);
  screen.writer.Write("x");
  terminal->Present(screen);
  const std::string change = pty_.Drain();
  // A whole frame would take far more than 40 bytes. The change is fed to the same view, which
  // still holds the first frame, because it makes sense only on top of that.
  EXPECT_LT(change.size(), 40u);
  view.FeedUtf8(change);
  EXPECT_EQ(view.PaddedRow(5).substr(0, 2), "x ");
}

// The terminal's size is asked at every frame: a new one is drawn whole at the next.
TEST_F(LocalTerminalTest, PresentFollowsTheTerminalsSize) {
  auto set_size = [&](unsigned short rows, unsigned short cols) {
    // Setting the size on the slave is enough, as both sides of a pty share one window size.
    winsize size{rows, cols, 0, 0};
    ASSERT_EQ(ioctl(pty_.slave(), TIOCSWINSZ, &size), 0);
  };
  set_size(24, 80);
  auto terminal = LocalTerminal::Open({});
  pty_.Drain();
  LocalScreen screen;
  screen.writer.SetCursor(24, 1);
  screen.writer.Write("status row");
  terminal->Present(screen);
  TerminalScreen short_view(24, 80);
  short_view.FeedUtf8(pty_.Drain());
  // Model row 24 is expected at Row(23) of 24 and later at Row(29) of 30, one below the height
  // each time. It keeps its distance from the bottom edge, not from the top.
  EXPECT_EQ(short_view.Row(23), "status row");

  set_size(30, 90);
  terminal->Present(screen);
  // This view starts blank, so the text can appear in it only if the resized frame was sent in
  // full and not as differences.
  TerminalScreen tall_view(30, 90);
  tall_view.FeedUtf8(pty_.Drain());
  EXPECT_EQ(tall_view.Row(29), "status row");
  EXPECT_EQ(tall_view.Row(23), "");
}

TEST_F(LocalTerminalTest, KeysArriveDecoded) {
  auto terminal = LocalTerminal::Open({});
  TerminalKeyboard keyboard(*terminal);
  EXPECT_EQ(keyboard.ReadKey(), "");
  // In order: cursor up, x, F1, Alt-X, Enter and the accented letter. Special keys become a NUL
  // and a DOS scan code, such as "\0H" for up, which is why the expected strings carry an explicit
  // length. The accented letter becomes its single code page 437 byte, 0x82.
  pty_.Type("\x1b[Ax\x1bOP\x1bx\r\xc3\xa9");  // the last is an e acute in UTF-8
  EXPECT_EQ(ReadKeys(keyboard, 6),
            (std::vector<std::string>{std::string("\0H", 2), "x", std::string("\0;", 2),
                                      std::string("\0-", 2), "\r", "\x82"}));
}

TEST_F(LocalTerminalTest, LoneEscapeBecomesEscapeAfterThePause) {
  auto terminal = LocalTerminal::Open({});
  TerminalKeyboard keyboard(*terminal);
  // An escape byte may also begin a longer sequence, so it is held until a pause shows that
  // nothing follows. ReadKeys keeps asking during that pause.
  pty_.Type("\x1b");
  const std::vector<std::string> keys = ReadKeys(keyboard, 1);
  EXPECT_EQ(keys, std::vector<std::string>{"\x1b"});
  EXPECT_EQ(keyboard.PendingMilliseconds(), -1);
}

TEST_F(LocalTerminalTest, KeysAlreadyDecodedMakeTheWaitReturnAtOnce) {
  auto terminal = LocalTerminal::Open({});
  TerminalKeyboard keyboard(*terminal);
  pty_.Type("ab");
  EXPECT_EQ(ReadKeys(keyboard, 1), std::vector<std::string>{"a"});
  // The b has already been taken from the terminal, so waiting on the descriptor would not notice
  // it. The 0 says not to wait, while -1 in the other tests means that nothing is pending.
  EXPECT_EQ(keyboard.PendingMilliseconds(), 0);
  EXPECT_EQ(keyboard.ReadKey(), "b");
}

TEST_F(LocalTerminalTest, SuspendGivesTheNormalModeAndResumeRedrawsAll) {
  auto terminal = LocalTerminal::Open({});
  LocalScreen screen;
  screen.memory.Fill(1, 25, Cell{'m', 0x07});
  terminal->Present(screen);
  pty_.Drain();
  terminal->Suspend();
  EXPECT_TRUE(Canonical(pty_.slave()));
  // With no descriptor to offer, a waiting loop cannot take keystrokes meant for the shell.
  EXPECT_EQ(terminal->Descriptor(), -1);
  EXPECT_NE(pty_.Drain().find("\x1b[2J"), std::string::npos);
  terminal->Present(screen);  // nothing drawn over the shell
  EXPECT_EQ(pty_.Drain(), "");
  terminal->Resume();
  EXPECT_FALSE(Canonical(pty_.slave()));
  terminal->Present(screen);
  // A blank view again: 25 full rows of m prove a complete redraw, although the model has not
  // changed since the first Present.
  TerminalScreen view;
  view.FeedUtf8(pty_.Drain());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(view.PaddedRow(row), std::string(80, 'm')) << row;
}

TEST_F(LocalTerminalTest, AClosedTerminalIsLeftAloneAndGivesNoKeys) {
  auto terminal = LocalTerminal::Open({});
  TerminalKeyboard keyboard(*terminal);
  pty_.CloseMaster();
  // The hang-up is noticed by this read, so it has to come before the headless checks.
  EXPECT_EQ(keyboard.ReadKey(), "");
  EXPECT_TRUE(terminal->IsHeadless());
  EXPECT_EQ(keyboard.Descriptor(), -1);  // no poll() on a hung-up descriptor
  LocalScreen screen;
  terminal->Present(screen);
}

// The controlling terminal is used unless the caller's line is on it, or the door runs in the
// background of it.
TEST(ControllingTerminalTest, UsedInTheForegroundUnlessItIsTheCallersLine) {
  PtyPair pty;
  // Each failing step returns its own number, so the status compared at the end tells which one
  // went wrong.
  const int status = mq::testing::RunInChild([&pty] {
    unsetenv("QLWORK_LOCAL_TTY");
    // A process must lead a session without a terminal before it can take one, so setsid comes
    // first.
    if (setsid() < 0 || ioctl(pty.slave(), TIOCSCTTY, 0) != 0) return 10;
    dup2(pty.slave(), 0);
    // Descriptor 0 is now the pty, so a caller on standard input and output occupies the
    // controlling terminal.
    if (!LocalTerminal::Open(CallerLine{{0, 1}, {}})->IsHeadless()) return 11;
    if (LocalTerminal::Open({})->IsHeadless()) return 12;
    const pid_t background = fork();
    if (background == 0) {
      // A process group of its own puts this child in the background, since the terminal's
      // foreground group stays the parent's.
      setpgid(0, 0);
      _exit(LocalTerminal::Open({})->IsHeadless() ? 0 : 13);
    }
    int child_status = 0;
    waitpid(background, &child_status, 0);
    return WIFEXITED(child_status) ? WEXITSTATUS(child_status) : 14;
  });
  EXPECT_EQ(status, 0);
}

TEST(ControllingTerminalTest, WithoutOneThereIsNoScreenAndNoKeyEvenWithInputOnStdin) {
  const int status = mq::testing::RunInChild([] {
    unsetenv("QLWORK_LOCAL_TTY");
    setsid();  // no controlling terminal at all
    int typed[2];
    if (pipe(typed) != 0 || write(typed[1], "x\r", 2) != 2) return 10;
    dup2(typed[0], 0);  // standard input is a pipe with bytes in it
    auto terminal = LocalTerminal::Open({});
    if (!terminal->IsHeadless()) return 11;
    TerminalKeyboard keyboard(*terminal);
    if (!keyboard.ReadKey().empty() || keyboard.Descriptor() != -1) return 12;
    char left[2];
    // Both bytes must still be in the pipe, which shows that the keyboard did not fall back to
    // standard input.
    return read(0, left, 2) == 2 ? 0 : 13;  // nothing was taken from it
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace mq::machine
