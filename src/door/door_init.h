#pragma once
// Start-up: the command line, the configuration file, the drop file, the status line and the
// caller's line. Ends the program itself when start-up fails.
#include "door/door_context.h"

namespace mq::door {

void DoorInit(DoorContext& ctx);
// Opens the caller's line as start-up does, with the FOSSIL check and its message.
void OpenCallerLine(DoorContext& ctx);

}  // namespace mq::door
