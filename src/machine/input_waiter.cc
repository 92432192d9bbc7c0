#include "machine/input_waiter.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include "machine/local_keyboard.h"
#include "machine/serial_line.h"
#include "machine/signals.h"

namespace mq::machine {

void PollWaiter::WaitForInput(int timeout_milliseconds) {
  // A resize before this point is shown by the frame below; one after it ends the wait.
  ClearResizeSignal();
  if (before_wait_) before_wait_();
  if (line_.HasBufferedInput()) return;
  int timeout = timeout_milliseconds > 0 ? timeout_milliseconds : 0;
  int pending = keyboard_.PendingMilliseconds();
  if (pending >= 0 && pending < timeout) timeout = pending;

  pollfd watched[2];
  nfds_t count = 0;
  // A line found gone would wake poll() at once for ever; the door learns of it from the line.
  if (line_.Descriptor() >= 0 && !line_.LossSeen())
    watched[count++] = {line_.Descriptor(), POLLIN, 0};
  if (keyboard_.Descriptor() >= 0) watched[count++] = {keyboard_.Descriptor(), POLLIN, 0};

  // The hang-up and resize signals are blocked between the look at their flags and the wait, and
  // let through only inside ppoll(), so that one arriving just before the wait still ends it.
  sigset_t wakers, previous;
  sigemptyset(&wakers);
  sigaddset(&wakers, SIGHUP);
  sigaddset(&wakers, SIGTERM);
  sigaddset(&wakers, SIGWINCH);
  sigprocmask(SIG_BLOCK, &wakers, &previous);
  if (!HangupSignalled() && !ResizeSignalled()) {
    timespec wait{timeout / 1000, (timeout % 1000) * 1000000L};
    ppoll(watched, count, &wait, &previous);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace mq::machine
