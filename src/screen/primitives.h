#pragma once
// Clearing the screen, part of a line and the rest of a line on both screens.
#include <cstdint>

#include "screen/screen_context.h"

namespace mq::screen {

void ClearScreen(ScreenContext& ctx, int16_t Colour);
void ClrMol(ScreenContext& ctx, int16_t Row, int16_t Col, int16_t Width, int16_t Back);
void ClrEol(ScreenContext& ctx, int16_t Row, int16_t Col, int16_t Back);

}  // namespace mq::screen
