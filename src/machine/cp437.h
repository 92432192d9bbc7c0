#pragma once
// The PC character set (code page 437) on today's terminals: every code is a picture, 0-31 and 127
// included, so nothing from the screen model ever reaches a terminal as a control code.
#include <cstdint>
#include <optional>
#include <string>

namespace mq::machine {

// The Unicode character showing the same picture (code 0 and 255 show as a blank).
char32_t Cp437ToUnicode(uint8_t code);
// The code whose picture `ch` is, if CP437 has it.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);
// A printable ASCII character that stands in for the picture on a terminal without UTF-8.
char Cp437ToAscii(uint8_t code);
// The byte that draws `glyph` on the caller's terminal: the glyph's own code, as a screen file
// sends it (CP437 art uses 1-6, 14-26 and 28-31). The codes ANSI terminals act on (NUL, BEL, BS,
// TAB, LF, VT, FF, CR and ESC) cannot be drawn there: they go as a blank, which keeps every other
// character in its place and the caller's terminal in the door's hands.
char CallerGlyphByte(uint8_t glyph);
// Appends `ch` as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace mq::machine
