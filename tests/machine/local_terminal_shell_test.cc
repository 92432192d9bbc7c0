/*
 * Runs TerminalShell on a pseudo-terminal and checks both what the shell saw and the state it
 * leaves behind. The fixture names the slave side in QLWORK_LOCAL_TTY, which LocalTerminal::Open
 * picks up, while SHELL selects the program to run. Both variables belong to the whole process, so
 * they are unset again when a test ends.
 */
#include "machine/local_terminal_shell.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>

#include <string>
#include <thread>

#include "machine/pty_pair.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

using testing::PtyPair;

bool Raw(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return (t.c_lflag & ICANON) == 0;
}

class TerminalShellTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QLWORK_LOCAL_TTY", pty_.name().c_str(), 1); }
  void TearDown() override {
    unsetenv("QLWORK_LOCAL_TTY");
    unsetenv("SHELL");
  }
  PtyPair pty_;
  mq::testing::ScratchDir dir_;
};

TEST_F(TerminalShellTest, RunsShellOnTheTerminalInItsNormalModeAndWaits) {
  const std::string script = dir_ / "shell.sh";
  // stty and tty both report on their standard input, so the two files show which terminal the
  // shell was given and in what mode. Only the echo goes to the screen.
  mq::testing::WriteFile(script, "#!/bin/sh\nstty -a > '" + (dir_ / "stty.txt") + "'\ntty > '" +
                                     (dir_ / "tty.txt") + "'\necho shell-ran\n");
  chmod(script.c_str(), 0755);
  setenv("SHELL", script.c_str(), 1);
  auto terminal = LocalTerminal::Open({});
  ASSERT_FALSE(terminal->IsHeadless());
  TerminalShell shell(*terminal);
  shell.Run();
  EXPECT_EQ(mq::testing::ReadFile(dir_ / "tty.txt"), pty_.name() + "\n");
  const std::string modes = mq::testing::ReadFile(dir_ / "stty.txt").value_or("");
  // The leading space matters: stty -a prints a mode that is off as "-icanon", which this search
  // does not match.
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo"), std::string::npos) << modes;
  EXPECT_NE(pty_.Drain().find("shell-ran"), std::string::npos);
  EXPECT_TRUE(Raw(pty_.slave()));  // raw again for the door
  struct sigaction interrupt {};
  sigaction(SIGINT, nullptr, &interrupt);
  EXPECT_EQ(interrupt.sa_handler, SIG_DFL);  // the door's own handling is back
}

TEST_F(TerminalShellTest, WithoutAUsableShellVariableTheSystemShellRuns) {
  for (const char* shell_variable : {"", "/nonexistent/shell"}) {
    setenv("SHELL", shell_variable, 1);
    auto terminal = LocalTerminal::Open({});
    // Run() blocks until the shell ends, so a second thread has to type the exit. It waits for a
    // prompt first, "$ " for a user or "# " for root.
    std::thread sysop([this] {
      pty_.ReadUntil([](const std::string& seen) {
        return seen.find("$ ") != std::string::npos || seen.find("# ") != std::string::npos;
      });
      pty_.Type("exit\n");
    });
    TerminalShell(*terminal).Run();
    sysop.join();
    EXPECT_TRUE(Raw(pty_.slave())) << shell_variable;
  }
}

TEST(TerminalShellHeadlessTest, WithoutTerminalNothingRuns) {
  mq::testing::ScratchDir dir;
  const std::string script = dir / "shell.sh";
  mq::testing::WriteFile(script, "#!/bin/sh\ntouch '" + (dir / "ran") + "'\n");
  chmod(script.c_str(), 0755);
  setenv("SHELL", script.c_str(), 1);
  TerminalShell(*LocalTerminal::Headless()).Run();
  unsetenv("SHELL");
  // The script's one effect would be this file, so its absence shows that nothing was started.
  EXPECT_FALSE(mq::testing::ReadFile(dir / "ran"));
}

}  // namespace
}  // namespace mq::machine
