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

// Plays the game that `tmux` shows up to its first question: the opening screen (into *opening),
// the question screen, and the question whose text starts with `question`. Use in
// ASSERT_NO_FATAL_FAILURE.
inline void ToTheFirstQuestion(TmuxSession& tmux, const std::string& question,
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
}

// Types `text` and Enter, and waits for `seen` on the pane.
inline void TypeAndSee(TmuxSession& tmux, const std::string& text, const std::string& seen) {
  if (!text.empty()) tmux.SendText(text);
  tmux.SendKey("Enter");
  std::string pane = tmux.WaitForText(seen);
  ASSERT_NE(pane.find(seen), std::string::npos) << pane;
}

// QUIT at the question on the pane, the top-ten bulletin, and `end`, what the pane shows once
// the door is gone.
inline void QuitToTheEnd(TmuxSession& tmux, const std::string& end) {
  ASSERT_NO_FATAL_FAILURE(TypeAndSee(tmux, "QUIT", "Top Ten"));
  TypeAndSee(tmux, "", end);
}

// The whole game: QUIT at the first question, and the door's end with exit code 0.
inline void QuitAtTheFirstQuestion(TmuxSession& tmux, const std::string& question,
                                   std::string* opening) {
  ASSERT_NO_FATAL_FAILURE(ToTheFirstQuestion(tmux, question, opening));
  QuitToTheEnd(tmux, "exit=0");
}

}  // namespace mq::testing
