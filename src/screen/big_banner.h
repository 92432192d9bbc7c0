#pragma once
// Words in big letters on the local screen, 8 rows high and 8 columns per character, drawn with one
// block character (the big "ERROR!" of the error screens).
#include <cstdint>
#include <string_view>

#include "machine/local_screen.h"
#include "screen/screen_save.h"  // PackAttr makes the attribute callers pass here

namespace mq::screen {

// Draws `Text` with its top-left corner at (Row, Col), 1-based: every set pixel of a character's
// glyph becomes the first character of `Block` in attribute `Attr` (low byte); cells of clear
// pixels are left as they were. Cells that would fall off the screen are not drawn, and codes
// above 127 have no glyph. The cursor is left on the last cell drawn.
void BigBanner(machine::LocalScreen& local, std::string_view Text, std::string_view Block,
               int16_t Row, int16_t Col, int16_t Attr);

// Whether pixel (row, col), 0-7 from the top-left, of the glyph for `code` is set.
bool BannerPixel(uint8_t code, int row, int col);

}  // namespace mq::screen
