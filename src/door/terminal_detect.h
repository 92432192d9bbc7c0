#pragma once
// Asking the caller's terminal whether it understands ANSI: the cursor-position request.
#include "door/door_context.h"

namespace mq::door {

void DetectTerminal(DoorContext& ctx);

}  // namespace mq::door
