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

}  // namespace mq::machine
