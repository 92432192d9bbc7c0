#pragma once
// One call of the game, from naming the door to the exit back to the BBS.
#include "door/door_context.h"

namespace mq::game {

// The door's name and idle limit, as the game gives them to the door library before start-up.
void NameTheDoor(door::DoorContext& ctx);

// Never returns: the call ends in the door's exit (or inside the door library).
[[noreturn]] void RunGame(door::DoorContext& ctx);

}  // namespace mq::game
