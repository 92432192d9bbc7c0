#pragma once
// The sysop's keys during any prompt: time and level, the help line, the BBS flags, dropping the
// caller back to the BBS, the local display, the command shell and the chat.
#include <array>
#include <cstdint>

#include "door/door_context.h"

namespace mq::door {

// Key codes as InputField gives them: an extended key is its scan code times 256.
namespace key {
inline constexpr int16_t kUp = 18432, kDown = 20480, kLeft = 19200, kRight = 19712;
inline constexpr int16_t kEscape = 27, kHome = 18176;
inline constexpr int16_t kF3 = 15616, kF4 = 15872, kF5 = 16128, kF7 = 16640, kF8 = 16896;
inline constexpr int16_t kF9 = 17152, kF10 = 17408;
inline constexpr int16_t kAltX = 11520, kAltN = 12544;
}  // namespace key

// The handler InputField calls with every local key; keys of no entry are ignored.
void HandleSysopKey(DoorContext& ctx, int16_t code);

using SavedScreen = std::array<uint16_t, 2000>;
// Repaints rows 1-23 on both screens from a copy taken with ScrSave: the caller gets each cell as
// the byte that drew it (never as markup or a control), the local screen the cells themselves.
void ScreenRepaint(DoorContext& ctx, const SavedScreen& Cells);

}  // namespace mq::door
