/*
 * Draws banners on a local screen and reads its memory back. A character covers 8 x 8 cells, and
 * the set pixels are written with the first character of the block string while the rest stay as
 * they were. The expected cells come from BannerPixel in one test and from literal shapes in the
 * others.
 */
#include "screen/big_banner.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/colours.h"

namespace mq::screen {
namespace {

TEST(BigBannerTest, ErrorBannerCoversRows8To15AndColumns20To67) {
  machine::LocalScreen local;
  // Dots make a cell that was never written differ from one overwritten with a blank.
  local.memory.Fill(1, 25, machine::Cell{'.', 0x07});
  int16_t attr = 0;
  PackAttr(kBrightWhite + kBlink, kRed, attr);
  BigBanner(local, "ERROR!", "#", 8, 20, attr);
  const std::string text = "ERROR!";
  int drawn = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const machine::Cell cell = local.memory.At(row, col);
      const bool inside = row >= 8 && row <= 15 && col >= 20 && col <= 67;
      bool set = false;
      if (inside) {
        // Six letters of 8 columns span 20 to 67. Column 45, for example, is 25 past the start:
        // letter 25 / 8 = 3, pixel column 25 % 8 = 1.
        const int i = (col - 20) / 8;
        set = BannerPixel(static_cast<uint8_t>(text[static_cast<size_t>(i)]), row - 8,
                          (col - 20) % 8);
      }
      if (set) {
        ++drawn;
        // 0xCF is blink (0x80), red (4) in the background bits and bright white (15) in front.
        EXPECT_EQ(cell, (machine::Cell{'#', 0xCF})) << row << "," << col;
      } else {
        EXPECT_EQ(cell, (machine::Cell{'.', 0x07})) << row << "," << col << " was touched";
      }
    }
  }
  EXPECT_GT(drawn, 6 * 12);  // every letter has ink
}

TEST(BigBannerTest, LettersReadAsTheirShapes) {
  machine::LocalScreen local;
  BigBanner(local, "HI", "#", 1, 1, 0x07);
  const char* expected[8] = {
      " ##  ##   ####  ", " ##  ##    ##   ", " ##  ##    ##   ", " ######    ##   ",
      " ##  ##    ##   ", " ##  ##    ##   ", " ##  ##   ####  ", "                ",
  };
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(std::string(local.memory.RowText(r + 1).data()).substr(0, 16), expected[r]) << r;
}

TEST(BigBannerTest, ClipsAtTheScreenEdgeAndSkipsCodesWithoutGlyph) {
  machine::LocalScreen local;
  BigBanner(local, "WW", "#", 22, 75, 0x0F);  // 8 rows from 22 and 16 columns from 75 overhang
  EXPECT_EQ(local.memory.At(22, 75), (machine::Cell{'#', 0x0F}));  // 'W' starts in its first column
  // Rows 22 to 29 were asked for, so drawing has to stop at row 25, the last one.
  EXPECT_EQ(local.writer.Row(), 25);
  machine::LocalScreen other;
  BigBanner(other, "\xC4\xDB", "#", 1, 1, 0x0F);
  for (int row = 1; row <= 8; ++row)
    EXPECT_EQ(std::string(other.memory.RowText(row).data()), std::string(80, ' '));
}

TEST(BigBannerTest, TheBlockIsTheFirstCharacterOfItsString) {
  machine::LocalScreen local;
  BigBanner(local, "-", "=*", 1, 1, 0x07);
  EXPECT_EQ(std::string(local.memory.RowText(4).data()).substr(0, 8), " ====== ");
}

}  // namespace
}  // namespace mq::screen
