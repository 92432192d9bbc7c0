#pragma once
// A game played by the sysop in a real terminal: the door in a tmux session, started as a sysop
// starts it by hand, played through to its end.
#include <gtest/gtest.h>

#include <string>

#include "support/game_dir.h"
#include "support/tmux_session.h"

namespace mq::testing {

// The shell command that runs `program arguments` in `directory` with no line named and the
// sysop's terminal as the screen, then prints exit=<code> and stays a while for the pane to be
// read.
inline std::string SysopCommand(const std::string& directory, const std::string& program,
                                const std::string& arguments) {
  return "cd " + ShellQuoted(directory) +
         " && env -u QLWORK_COM1 -u QLWORK_LOCAL_TTY LANG=C.UTF-8 " + ShellQuoted(program) + " " +
         arguments + "; echo exit=$?; sleep 60";
}

// Plays the game that `tmux` shows: the opening screen (into *opening) and the question screen,
// QUIT at the first question (whose text starts with `question`), the top-ten bulletin, and the
// door's end with exit code 0. Use in ASSERT_NO_FATAL_FAILURE.
inline void QuitAtTheFirstQuestion(TmuxSession& tmux, const std::string& question,
                                   std::string* opening) {
  *opening = tmux.WaitForText(kPressEnter);
  ASSERT_NE(opening->find(kPressEnter), std::string::npos) << *opening;
  tmux.SendKey("Enter");
  std::string pane = tmux.WaitFor([&](const std::string& p) {
    return p != *opening && p.find(kPressEnter) != std::string::npos;
  });
  tmux.SendKey("Enter");
  pane = tmux.WaitForText(question);
  ASSERT_NE(pane.find(question), std::string::npos) << pane;
  tmux.SendText("QUIT");
  tmux.SendKey("Enter");
  pane = tmux.WaitForText("Top Ten");
  ASSERT_NE(pane.find("Top Ten"), std::string::npos) << pane;
  tmux.SendKey("Enter");
  pane = tmux.WaitForText("exit=0");
  ASSERT_NE(pane.find("exit=0"), std::string::npos) << pane;
}

}  // namespace mq::testing
