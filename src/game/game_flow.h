#pragma once
// One call of the game, from naming the door to the exit back to the BBS.
#include "door/door_context.h"

namespace mq::game {

// Never returns: the call ends in the door's exit (or inside the door library).
[[noreturn]] void RunGame(door::DoorContext& ctx);

}  // namespace mq::game
