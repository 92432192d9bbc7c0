#include "machine/signals.h"

#include <signal.h>

namespace mq::machine {

namespace {

volatile sig_atomic_t hangup_signalled = 0;

void OnHangup(int) {
  hangup_signalled = 1;
}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait in poll() must return to see the flag
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallLineSignals() {
  Handle(SIGHUP, OnHangup);
  Handle(SIGTERM, OnHangup);
  Handle(SIGPIPE, SIG_IGN);
}

bool HangupSignalled() {
  return hangup_signalled != 0;
}

void ResetHangupSignalForTests() {
  hangup_signalled = 0;
}

}  // namespace mq::machine
