#pragma once
// The sysop shell on the sysop's terminal: $SHELL, else /bin/sh, in the terminal's normal mode.
#include "machine/local_shell.h"
#include "machine/local_terminal.h"

namespace mq::machine {

class TerminalShell final : public LocalShell {
 public:
  explicit TerminalShell(LocalTerminal& terminal) : terminal_(terminal) {}
  // Without a terminal there is nothing to run the shell on: it returns at once.
  void Run() override;

 private:
  LocalTerminal& terminal_;
};

}  // namespace mq::machine
