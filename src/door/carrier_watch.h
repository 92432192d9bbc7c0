#pragma once
// The caller hanging up: the program ends, or, once the game has asked for it, the call turns local
// so that the game can still save.
#include "door/door_context.h"

namespace mq::door {

void CarrierLost(DoorContext& ctx);
// A lost line, or a hang-up signal in any call: a local call has no line to report the signal,
// and a wait that ignored it would only wake at once again. False once the caller is gone.
bool CallerHungUp(DoorContext& ctx);
// The same for the input loop between its waits, which watch the line for a hang-up: the line is
// asked only what a wait cannot tell (its modem lines).
bool CallerHungUpBetweenWaits(DoorContext& ctx);
// The safe point: acts on a carrier event raised while reading or sending.
void ServeCarrierEvent(DoorContext& ctx);

}  // namespace mq::door
