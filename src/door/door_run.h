#pragma once
// Runs a call: a failure met anywhere below ends in the error path, once, at the top.
#include <functional>

#include "door/door_context.h"

namespace mq::door {

// Runs body; a machine::Failure (or any other exception but the program's end) goes to
// ErrorAbort. The program's end (machine::ProgramEnd) passes through to the entry point.
void RunDoor(DoorContext& ctx, const std::function<void()>& body);

}  // namespace mq::door
