#include "machine/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace mq::machine {

namespace {

volatile sig_atomic_t hangup_signalled = 0;
volatile sig_atomic_t resize_signalled = 0;
int wake_read = -1;
int wake_write = -1;

// Async-signal-safe: a full pipe already wakes the wait, so a byte more or less does not matter.
void Wake() {
  if (wake_write < 0) return;
  const int saved = errno;
  [[maybe_unused]] ssize_t ignored = write(wake_write, "", 1);
  errno = saved;
}

void OnHangup(int) {
  hangup_signalled = 1;
  Wake();
}

void OnResize(int) {
  resize_signalled = 1;
  Wake();
}

void OpenWakePipe() {
  if (wake_read >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // then only a signal during poll() wakes
  wake_read = ends[0];
  wake_write = ends[1];
}

void Handle(int signal_number, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART for the hang-ups: a blocking call other than the wait must return to see the
  // flag.
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallLineSignals() {
  OpenWakePipe();
  Handle(SIGHUP, OnHangup);
  Handle(SIGTERM, OnHangup);
  Handle(SIGPIPE, SIG_IGN);
}

bool HangupSignalled() {
  return hangup_signalled != 0;
}

void ResetHangupSignalForTests() {
  hangup_signalled = 0;
  TakeSignalWakes();
}

// Restarted: a resize only has to end the wait, which poll() does whatever the flag says.
void InstallResizeSignal() {
  OpenWakePipe();
  Handle(SIGWINCH, OnResize, SA_RESTART);
}

bool ResizeSignalled() {
  return resize_signalled != 0;
}

void ClearResizeSignal() {
  resize_signalled = 0;
}

int SignalWakeDescriptor() {
  return wake_read;
}

void TakeSignalWakes() {
  char taken[64];
  while (wake_read >= 0 && read(wake_read, taken, sizeof taken) > 0) {
  }
}

}  // namespace mq::machine
