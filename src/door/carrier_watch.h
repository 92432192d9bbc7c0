#pragma once
// The caller hanging up: the program ends, or, once the game has asked for it, the call turns local
// so that the game can still save.
#include "door/door_context.h"

namespace mq::door {

void CarrierLost(DoorContext& ctx);
// The safe point: acts on a carrier event raised while reading or sending.
void ServeCarrierEvent(DoorContext& ctx);

}  // namespace mq::door
