#pragma once
// SIGHUP and SIGTERM end the call the way a lost carrier does; SIGPIPE is ignored (a write to a
// closed socket is a lost carrier too).
namespace mq::machine {

void InstallLineSignals();
bool HangupSignalled();
void ResetHangupSignalForTests();

}  // namespace mq::machine
