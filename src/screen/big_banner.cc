/*
 * Draws large text by looking up each character's pixels in a font table checked at compile time
 * and writing the set ones as cells straight into the local screen's memory. BannerPixel does the
 * range checks on the table, so BigBanner can hand it any byte of the text.
 */
#include "screen/big_banner.h"

namespace mq::screen {

namespace {

constexpr int kGlyphSize = 8;
constexpr int kGlyphs = 128;

constexpr const char* kFont[kGlyphs][kGlyphSize] = {
#include "screen/banner_font.inc"
};

constexpr bool FontIsWellFormed() {
  for (const auto& glyph : kFont) {
    for (const char* row : glyph) {
      if (row == nullptr) return false;
      for (int i = 0; i < kGlyphSize; ++i)
        if (row[i] != '#' && row[i] != '.') return false;
      // A short row already failed above at its terminator, before anything past it was read; this
      // catches rows that are too long.
      if (row[kGlyphSize] != '\0') return false;
    }
  }
  return true;
}
static_assert(FontIsWellFormed(), "every glyph is 8 rows of 8 '#' or '.'");

}  // namespace

bool BannerPixel(uint8_t code, int row, int col) {
  if (code >= kGlyphs || row < 0 || row >= kGlyphSize || col < 0 || col >= kGlyphSize) return false;
  return kFont[code][row][col] == '#';
}

void BigBanner(machine::LocalScreen& local, std::string_view Text, std::string_view Block,
               int16_t Row, int16_t Col, int16_t Attr) {
  using machine::VideoMemory;
  const uint8_t block = Block.empty() ? ' ' : static_cast<uint8_t>(Block.front());
  const machine::Cell cell{block, static_cast<uint8_t>(Attr & 0xFF)};
  for (int r = 0; r < kGlyphSize; ++r) {
    for (size_t i = 0; i < Text.size(); ++i) {
      for (int bit = 0; bit < kGlyphSize; ++bit) {
        if (!BannerPixel(static_cast<uint8_t>(Text[i]), r, bit)) continue;
        // With Col 10, pixel 3 of the second character lands in column 10 + 8 + 3 = 21.
        const int row = Row + r, col = Col + kGlyphSize * static_cast<int>(i) + bit;
        // Clipping is per cell, so a banner partly off the screen still shows the rest.
        if (row < 1 || row > VideoMemory::kRows || col < 1 || col > VideoMemory::kCols) continue;
        local.writer.SetCursor(row, col);
        local.memory.At(row, col) = cell;
      }
    }
  }
}

}  // namespace mq::screen
