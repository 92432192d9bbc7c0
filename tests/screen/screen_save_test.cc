/*
 * Packs a local screen into 16-bit words and turns colour pairs into PC attribute bytes and back,
 * comparing both with worked values. Each test builds its own input, so they can run in any order.
 */
#include "screen/screen_save.h"

#include <gtest/gtest.h>

#include "screen/colours.h"

namespace mq::screen {
namespace {

TEST(ScrSaveTest, CopiesEveryCellInRowOrderCharLowAttrHigh) {
  machine::LocalScreen local;
  local.memory.At(1, 1) = {'A', 0x1E};
  local.memory.At(1, 80) = {0xDB, 0xCF};
  local.memory.At(2, 1) = {0x00, 0x70};
  local.memory.At(25, 80) = {'z', 0x07};
  ScreenCells cells{};
  ScrSave(local, cells, 0, 1);
  EXPECT_EQ(cells[0], 0x1E41);
  // The index is (row - 1) * 80 + column - 1, so row 1 ends at 79 and row 25 at 1999.
  EXPECT_EQ(cells[79], 0xCFDB);
  EXPECT_EQ(cells[80], 0x7000);
  EXPECT_EQ(cells[81], 0x0720);  // a blank in light grey
  EXPECT_EQ(cells[1999], 0x077A);
}

TEST(PackAttrTest, ColourPairsAndAttributesConvertBothWays) {
  // 207 is 128 for blink, 4 * 16 for red behind and 15 for bright white.
  struct Case {
    int16_t fore, back, attr;
  } cases[] = {{kBrightWhite + kBlink, kRed, 207}, {kLightGray, kBlack, 7},
               {kBrightWhite, kBlack, 15},         {kBlack, kLightGray, 112},
               {kBlack + kBlink, kBlack, 128},     {kYellow, kBlue, 30}};
  for (const Case& c : cases) {
    int16_t attr = -1;
    PackAttr(c.fore, c.back, attr);
    EXPECT_EQ(attr, c.attr) << c.fore << "," << c.back;
    int16_t fore = -1, back = -1;
    UnpackAttr(fore, back, c.attr);
    EXPECT_EQ(fore, c.fore) << c.attr;
    EXPECT_EQ(back, c.back) << c.attr;
  }
}

TEST(PackAttrTest, OnlyTheLowByteOfAnAttributeCounts) {
  int16_t fore = -1, back = -1;
  UnpackAttr(fore, back, 0x1207);
  EXPECT_EQ(fore, 7);
  EXPECT_EQ(back, 0);
}

}  // namespace
}  // namespace mq::screen
