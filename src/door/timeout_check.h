#pragma once
// The limits every pass of the input routine checks: the keyboard idle limit, the caller's time
// left, and the idle line's refresh.
#include <cstdint>
#include <string>

#include "door/door_context.h"
#include "door/next_wake.h"

namespace mq::door {

// Once per pass: the idle limit, the time left and the idle port refresh. May end the program.
void TimeoutCheck(DoorContext& ctx, int32_t& LastKeySeconds);
// The same at `now`, the second of the day the pass read; true when the idle line was refreshed,
// which takes two seconds: the clock has moved on since.
bool TimeoutCheckAt(DoorContext& ctx, int32_t& LastKeySeconds, int32_t now);
// The moments after `now` at which TimeoutCheck acts next: the idle limit, the seconds inside the
// idle line's refresh windows, and the next second while the time left is used up.
void TimeoutWakes(const DoorContext& ctx, int32_t LastKeySeconds, int32_t now, NextWake& wake);
// The idle message for a keyboard limit in seconds: "Keyboard timeout after 5.0 minutes . . .".
std::string KeyboardTimeoutText(int16_t KbdTimeout);

}  // namespace mq::door
