#pragma once
// SIGHUP and SIGTERM end the call the way a lost carrier does; SIGPIPE is ignored (a write to a
// closed socket is a lost carrier too). SIGWINCH, a new size of the sysop's terminal, wakes the
// wait so that the screen is shown again at once.
namespace mq::machine {

void InstallLineSignals();
bool HangupSignalled();
void ResetHangupSignalForTests();

void InstallResizeSignal();
bool ResizeSignalled();
void ClearResizeSignal();

// Readable once one of these signals has arrived (the handlers write to a pipe), so that a wait in
// poll() ends at a signal that came at any moment before it, not only during it; -1 before the
// first Install. The waiter takes what was written with TakeSignalWakes.
int SignalWakeDescriptor();
void TakeSignalWakes();

}  // namespace mq::machine
