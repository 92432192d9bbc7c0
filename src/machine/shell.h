#pragma once
// The sysop shell on the sysop's terminal: $SHELL, else /bin/sh, in the terminal's normal mode.
#include "machine/local_terminal.h"
#include "machine/sysop_shell.h"

namespace mq::machine {

class TerminalShell final : public SysopShell {
 public:
  explicit TerminalShell(LocalTerminal& terminal) : terminal_(terminal) {}
  // Without a terminal there is nothing to run the shell on: it returns at once.
  void Run() override;

 private:
  LocalTerminal& terminal_;
};

}  // namespace mq::machine
