// The door started the ways today's boards and sysops start it: a local logon through a drop
// file, paths under /usr/local, signals, long idle waits, deep node directories, a game directory
// where the error log cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/call_steps.h"
#include "e2e/game_call.h"
#include "e2e/tmux_game.h"
#include "support/game_dir.h"
#include "support/line_checks.h"

namespace mq::testing {
namespace {

// The sysop's local logon: the BBS writes COM0: into DOOR.SYS and starts the door in the sysop's
// terminal, with no line named. The game shows there and takes the sysop's keys.
TEST(FieldStartTest, LocalLogonThroughDoorSysPlaysOnTheSysopsTerminal) {
  GameDir dir;
  UseKnownQuestions(dir);
  dir.Write("DOOR.SYS", SampleDoorSysWith(1, "COM0:"));
  const std::string before = dir.Read("DOOR.SYS").value();
  TmuxSession tmux(SysopCommand(dir.Path(""), MQ_MARBLEQ_BINARY, "MARBLEQ.CFG /FD"));
  std::string opening;
  ASSERT_NO_FATAL_FAILURE(QuitAtTheFirstQuestion(tmux, Known(1).text, &opening));
  EXPECT_NE(opening.find("(LOCAL)"), std::string::npos) << "the status rows: " << opening;
  EXPECT_NE(dir.Read("DOOR.SYS").value(), before) << "a drop-file call writes DOOR.SYS back";
  EXPECT_EQ(dir.Lines("DOOR.SYS").at(0), "COM0:");
}

// A configuration file under /usr/local or a folder named fd is neither LOCAL nor /FD: the call
// is the caller's, and the drop file is written back.
TEST(FieldStartTest, SwitchLettersInsideTheConfigurationPathAreNoSwitches) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  std::filesystem::create_directories(dir.Path("usr/local/fd"));
  dir.Copy(dir.Path("MARBLEQ.CFG"), "usr/local/fd/marbleq.cfg");
  const std::string before = dir.Read("DOOR.SYS").value();
  PtyCaller caller(dir.Door({dir.Path("usr/local/fd/marbleq.cfg")}));
  QuitAtTheFirstQuestion(caller);
  EXPECT_NE(dir.Read("DOOR.SYS").value(), before);
  EXPECT_EQ(dir.Lines("PLAYER.DAT").at(0), "\"Nora Glassby\"");
}

// A drop file deep in a node directory: the whole path counts, not its first 79 characters.
TEST(FieldStartTest, DropFileOnAPathLongerThan79CharactersIsRead) {
  GameDir dir;
  const std::string node = "usr/local/share/bbs/nodes/node-0001/door/files/of/this/node";
  std::filesystem::create_directories(dir.Path(node));
  dir.DropFile("DOOR.SYS", node + "/DOOR.SYS");
  const std::string path = dir.Path(node + "/DOOR.SYS");
  ASSERT_GT(path.size(), 79u);
  dir.Write("MARBLEQ.CFG", ConfigFor(path));
  const std::string before = dir.Read(node + "/DOOR.SYS").value();
  PtyCaller caller(dir.Door());
  QuitAtTheFirstQuestion(caller);
  EXPECT_FALSE(dir.Read("QLWORK.ERR").has_value()) << dir.Read("QLWORK.ERR").value_or("");
  EXPECT_NE(dir.Read(node + "/DOOR.SYS").value(), before);
}

// A sysop's local game whose terminal is closed or signalled: the call ends as a hang-up does,
// instead of waking at once for ever until the idle limit.
TEST(FieldStartTest, LocalGameEndsAtAHangUpOrSignal) {
  struct Row {
    const char* name;
    int signal_number;  // 0: the terminal itself goes away
  } rows[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"terminal closed", 0}};
  for (const Row& row : rows) {
    GameDir dir;
    CallerOptions options = dir.Door({"LOCAL"});
    options.line = CallerLine::kPtyStdio;  // the sysop's terminal, standard I/O and controlling
    options.name_line = false;
    PtyCaller terminal(options);
    ASSERT_TRUE(terminal.WaitForText("to Continue")) << row.name << terminal.Received();
    terminal.Collect(300);
    if (row.signal_number != 0) {
      terminal.Signal(row.signal_number);
    } else {
      terminal.HangUp();
    }
    EXPECT_EQ(terminal.WaitForExit(), 0) << row.name;
    EXPECT_TRUE(dir.Read("PLAYER.DAT").has_value()) << row.name << ": ended like a hang-up";
  }
}

// Idle at a question through the first refresh window (50 to 55 seconds): the line stays raw the
// whole time, so the caller's Ctrl-C is just a key.
TEST(FieldStartTest, IdleRefreshNeverGivesTheLineBackInItsOwnMode) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  CallerOptions options = dir.Door({"MARBLEQ.CFG", "/FD"}, 10);
  options.line = CallerLine::kPtyStdio;  // the line is the door's controlling terminal
  PtyCaller caller(options);
  ToFirstQuestion(caller);
  int cooked_samples = 0;
  for (int sample = 0; sample < 800 && caller.Running(); ++sample) {  // 8 s, 80 of the door's
    termios now{};
    ASSERT_EQ(tcgetattr(caller.SlaveDescriptor(), &now), 0);
    if (now.c_lflag & (ISIG | ICANON | ECHO)) ++cooked_samples;
    if (sample % 10 == 0) caller.Type("\x03");
    caller.Collect(10);
  }
  EXPECT_TRUE(caller.Running()) << "a Ctrl-C ended the door";
  EXPECT_EQ(cooked_samples, 0);
  caller.HangUp();
  EXPECT_EQ(caller.WaitForExit(), 0);
}

// A game directory where QLWORK.ERR cannot be written: the error line goes to standard error,
// unless standard error is the caller's line.
TEST(FieldStartTest, ErrorLineReachesStandardErrorWhenTheLogCannotBeWritten) {
  for (bool stderr_on_line : {false, true}) {
    GameDir dir;
    dir.DropFile("DOOR.SYS");
    std::filesystem::remove(dir.Path("MARBLEQ.DAT"));
    std::filesystem::create_directory(dir.Path("QLWORK.ERR"));  // cannot be appended to
    CallerOptions options = dir.Door();
    options.line = CallerLine::kPtyStdio;
    options.stderr_on_line = stderr_on_line;
    PtyCaller caller(options);
    ASSERT_TRUE(WaitForNth(caller, kPressEnter, 1)) << caller.Received();
    caller.Type("\r");
    EXPECT_EQ(caller.WaitForExit(), 0);
    const std::string line = "Quillwork: ERROR #  53  in Line 130  ON 12-21-2026 AT ";
    if (stderr_on_line) {
      EXPECT_EQ(caller.Received().find("Quillwork"), std::string::npos) << caller.Received();
    } else {
      EXPECT_EQ(caller.ProgramOutput().substr(0, line.size()), line) << caller.ProgramOutput();
      EXPECT_EQ(caller.ProgramOutput().back(), '\n');
    }
  }
}

}  // namespace
}  // namespace mq::testing
