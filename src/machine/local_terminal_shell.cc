#include "machine/local_terminal_shell.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mq::machine {

namespace {

const char* ShellPath() {
  const char* shell = getenv("SHELL");
  return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

// In the child: the terminal as standard input, output and error, nothing else of the door's
// open, the signals as a fresh program expects them.
[[noreturn]] void ExecShell(int terminal, const char* shell) {
  dup2(terminal, 0);
  dup2(terminal, 1);
  dup2(terminal, 2);
  close_range(3, ~0U, 0);
  for (int signal_number : {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM, SIGTTOU, SIGTTIN, SIGTSTP})
    ::signal(signal_number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execl(shell, shell, static_cast<char*>(nullptr));
  execl("/bin/sh", "sh", static_cast<char*>(nullptr));
  _exit(127);
}

// An interactive shell with job control may leave its own process group in the foreground; the
// door takes its terminal back.
void TakeForeground(int terminal) {
  const pid_t foreground = tcgetpgrp(terminal);
  if (foreground < 0 || foreground == getpgrp()) return;
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  tcsetpgrp(terminal, getpgrp());
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void TerminalShell::Run() {
  const int terminal = terminal_.TerminalDescriptor();
  if (terminal < 0) return;
  const char* shell = ShellPath();
  terminal_.Suspend();
  // While the shell runs, its keys' interrupt and quit are the shell's, not the door's.
  struct sigaction ignore {
  }, old_interrupt{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_interrupt);
  sigaction(SIGQUIT, &ignore, &old_quit);
  const pid_t child = fork();
  if (child == 0) ExecShell(terminal, shell);
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &old_interrupt, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  TakeForeground(terminal);
  terminal_.Resume();
}

}  // namespace mq::machine
