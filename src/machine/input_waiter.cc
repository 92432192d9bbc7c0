#include "machine/input_waiter.h"

#include <poll.h>

#include "machine/local_keyboard.h"
#include "machine/serial_line.h"
#include "machine/signals.h"

namespace mq::machine {

namespace {

LineWake WakeOf(short revents) {
  if (revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) return LineWake::kHungUp;
  return (revents & POLLIN) ? LineWake::kInput : LineWake::kNothing;
}

}  // namespace

void PollWaiter::WaitForInput(int timeout_milliseconds) {
  // A resize before this point is shown by the frame below; one after it ends the wait.
  ClearResizeSignal();
  if (before_wait_) before_wait_();
  if (line_.HasBufferedInput()) return;
  int timeout = timeout_milliseconds > 0 ? timeout_milliseconds : 0;
  int pending = keyboard_.PendingMilliseconds();
  if (pending >= 0 && pending < timeout) timeout = pending;

  pollfd watched[3];
  nfds_t count = 0;
  // A line found gone would wake poll() at once for ever; the door learns of it from the line.
  const bool line_watched = line_.Descriptor() >= 0 && !line_.LossSeen();
  if (line_watched) watched[count++] = {line_.Descriptor(), POLLIN | POLLRDHUP, 0};
  if (keyboard_.Descriptor() >= 0) watched[count++] = {keyboard_.Descriptor(), POLLIN, 0};
  const nfds_t signals_at = count;
  if (SignalWakeDescriptor() >= 0) watched[count++] = {SignalWakeDescriptor(), POLLIN, 0};

  // A signal between the look at its flag and poll() has written to the wake descriptor, so the
  // wait still ends at once.
  if (HangupSignalled() || ResizeSignalled()) return;
  const int ready = poll(watched, count, timeout);
  if (signals_at < count && ready > 0 && (watched[signals_at].revents & POLLIN)) TakeSignalWakes();
  if (line_watched) line_.NoteWait(ready < 0 ? LineWake::kUnknown : WakeOf(watched[0].revents));
}

}  // namespace mq::machine
