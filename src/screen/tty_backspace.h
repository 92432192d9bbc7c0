#pragma once
// The input routine's local backspace.
#include <cstdint>

#include "machine/local_screen_writer.h"

namespace mq::screen {

// Blanks the cell left of the writer's cursor (from column 1: the last column of the row above; at
// the top-left corner the cell there) and gives its 1-based position. The blank keeps the cell's
// attribute, and the cursor ends one cell past it, as a teletype write leaves it.
void TtyBackspace(machine::ScreenWriter& writer, int16_t& Row, int16_t& Col);

}  // namespace mq::screen
