#include "machine/signals.h"

#include <signal.h>

namespace mq::machine {

namespace {

volatile sig_atomic_t hangup_signalled = 0;
volatile sig_atomic_t resize_signalled = 0;

void OnHangup(int) {
  hangup_signalled = 1;
}

void OnResize(int) {
  resize_signalled = 1;
}

void Handle(int signal_number, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART for the hang-ups: a wait in poll() must return to see the flag.
  action.sa_flags = flags;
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

// Restarted: a resize only has to end the wait, which ppoll() does whatever the flag says.
void InstallResizeSignal() {
  Handle(SIGWINCH, OnResize, SA_RESTART);
}

bool ResizeSignalled() {
  return resize_signalled != 0;
}

void ClearResizeSignal() {
  resize_signalled = 0;
}

}  // namespace mq::machine
