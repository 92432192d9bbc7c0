#pragma once
// The limits every pass of the input routine checks: the keyboard idle limit, the caller's time
// left, and the idle line's refresh.
#include <cstdint>
#include <string>

#include "door/door_context.h"

namespace mq::door {

// Once per pass: the idle limit, the time left and the idle port refresh. May end the program.
void TimeoutCheck(DoorContext& ctx, int32_t& LastKeySeconds);
// The idle message for a keyboard limit in seconds: "Keyboard timeout after 5.0 minutes . . .".
std::string KeyboardTimeoutText(int16_t KbdTimeout);

}  // namespace mq::door
