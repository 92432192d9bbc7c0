/*
 * Checks the text writer that puts glyphs into an 80 by 25 video memory at a cursor, with rows and
 * columns counted from 1. The memory holds the cells, while the writer holds the cursor, the
 * colour, the scrolling window and a pending wrap. The window starts as rows 1 to 23, and rows
 * outside it are neither scrolled nor cleared.
 */
#include "machine/local_screen_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/local_video_memory.h"

namespace mq::machine {
namespace {

std::string Row(const VideoMemory& memory, int row) {
  return memory.RowText(row).data();
}
std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

TEST(VideoMemoryTest, StartsBlankInLightGreyAndFillsWholeRows) {
  VideoMemory memory;
  EXPECT_EQ(memory.At(25, 80), (Cell{' ', 0x07}));
  memory.Fill(2, 3, Cell{'x', 0x1E});
  EXPECT_EQ(Row(memory, 1), Padded(""));
  EXPECT_EQ(Row(memory, 2), std::string(80, 'x'));
  EXPECT_EQ(memory.At(3, 80), (Cell{'x', 0x1E}));
  EXPECT_EQ(Row(memory, 4), Padded(""));
}

// A foreground of 16 to 31 means the colour 16 lower, blinking: 31 on 4 is blink 0x80, background
// 0x40 and foreground 0x0F, together 0xCF.
TEST(ScreenWriterTest, ColourPairsBecomeAttributes) {
  struct Case {
    int fore, back;
    uint8_t attr;
  } cases[] = {{7, 0, 0x07},  {15, 0, 0x0F}, {0, 7, 0x70},
               {31, 4, 0xCF}, {16, 7, 0xF0}, {14, 1, 0x1E}};
  VideoMemory memory;
  ScreenWriter writer(memory);
  for (const Case& c : cases) {
    writer.SetColor(c.fore, c.back);
    EXPECT_EQ(writer.Attr(), c.attr) << c.fore << " on " << c.back;
  }
}

TEST(ScreenWriterTest, CursorIsClampedToTheScreen) {
  VideoMemory memory;
  ScreenWriter writer(memory);
  writer.SetCursor(0, 0);
  EXPECT_EQ(writer.Row(), 1);
  EXPECT_EQ(writer.Col(), 1);
  // The limit here is the whole screen: row 25 is reached although the window ends at 23.
  writer.SetCursor(30, 99);
  EXPECT_EQ(writer.Row(), 25);
  EXPECT_EQ(writer.Col(), 80);
}

TEST(ScreenWriterTest, WritesGlyphsInItsColourAndWrapsAtColumn80) {
  VideoMemory memory;
  ScreenWriter writer(memory);
  writer.SetColor(14, 1);
  writer.SetCursor(3, 78);
  // Column 80 takes 0x18, and the wrap comes with 0x01 on row 4. Both codes are drawn as glyphs,
  // not obeyed.
  writer.Write(std::string("ab\x18\x01z", 5));
  EXPECT_EQ(memory.At(3, 78), (Cell{'a', 0x1E}));
  EXPECT_EQ(memory.At(3, 80), (Cell{0x18, 0x1E}));
  EXPECT_EQ(memory.At(4, 1), (Cell{0x01, 0x1E}));
  EXPECT_EQ(memory.At(4, 2), (Cell{'z', 0x1E}));
  EXPECT_EQ(writer.Row(), 4);
  EXPECT_EQ(writer.Col(), 3);
}

TEST(ScreenWriterTest, AFullRowLeavesTheWrapPendingUntilTheNextGlyph) {
  VideoMemory memory;
  ScreenWriter writer(memory);
  writer.SetWindow(1, 25);
  writer.SetCursor(25, 1);
  writer.Write(std::string(80, '='));
  EXPECT_EQ(writer.Row(), 25);
  EXPECT_EQ(writer.Col(), 80);
  EXPECT_TRUE(writer.WrapPending());
  EXPECT_EQ(Row(memory, 24), Padded(""));  // nothing scrolled
  // Setting the cursor cancels the wrap, even when it names the place where the cursor already is.
  writer.SetCursor(25, 80);
  EXPECT_FALSE(writer.WrapPending());
}

TEST(ScreenWriterTest, NewLineScrollsOnlyTheWindow) {
  VideoMemory memory;
  ScreenWriter writer(memory);
  writer.SetWindow(1, 25);
  writer.SetCursor(24, 1);
  writer.Write("status 24");
  writer.SetCursor(25, 1);
  writer.Write("status 25");
  writer.SetWindow(1, 23);
  writer.SetCursor(1, 1);
  for (int line = 1; line <= 30; ++line) {
    writer.Write("line " + std::to_string(line));
    if (line < 30) writer.NewLine();
  }
  EXPECT_EQ(Row(memory, 1), Padded("line 8"));
  EXPECT_EQ(Row(memory, 23), Padded("line 30"));
  EXPECT_EQ(Row(memory, 24), Padded("status 24"));
  EXPECT_EQ(Row(memory, 25), Padded("status 25"));
}

TEST(ScreenWriterTest, ScrollBlanksTheNewRowInTheWritersColour) {
  VideoMemory memory;
  ScreenWriter writer(memory);
  writer.SetColor(15, 4);
  writer.SetCursor(23, 1);
  writer.NewLine();
  // Foreground 15 and background 4 make 0x4F.
  EXPECT_EQ(memory.At(23, 40), (Cell{' ', 0x4F}));
  EXPECT_EQ(writer.Row(), 23);
  EXPECT_EQ(writer.Col(), 1);
}

TEST(ScreenWriterTest, ClearWindowBlanksTheWindowAndHomesTheCursor) {
  VideoMemory memory;
  memory.Fill(1, 25, Cell{'x', 0x07});
  ScreenWriter writer(memory);
  writer.SetColor(15, 1);
  writer.SetCursor(10, 10);
  writer.ClearWindow();
  EXPECT_EQ(memory.At(1, 1), (Cell{' ', 0x1F}));
  EXPECT_EQ(memory.At(23, 80), (Cell{' ', 0x1F}));
  EXPECT_EQ(memory.At(24, 1), (Cell{'x', 0x07}));
  EXPECT_EQ(writer.Row(), 1);
  EXPECT_EQ(writer.Col(), 1);
}

TEST(ScreenWriterTest, NarrowingTheWindowBringsTheCursorInside) {
  VideoMemory memory;
  ScreenWriter writer(memory);
  writer.SetWindow(1, 25);
  writer.SetCursor(25, 7);
  // A cursor below the new bottom is moved up to it, and the column is kept.
  writer.SetWindow(1, 23);
  EXPECT_EQ(writer.Row(), 23);
  EXPECT_EQ(writer.Col(), 7);
  EXPECT_EQ(writer.WindowTop(), 1);
  EXPECT_EQ(writer.WindowBottom(), 23);
}

TEST(ScreenWriterTest, PutCellUsesItsOwnAttributeAndBeepsAreCounted) {
  VideoMemory memory;
  ScreenWriter writer(memory);
  writer.SetCursor(2, 2);
  // PutCell advances the cursor as Write does, but the attribute passed in does not become the
  // writer's colour.
  writer.PutCell(0xDB, 0xCF);
  EXPECT_EQ(memory.At(2, 2), (Cell{0xDB, 0xCF}));
  EXPECT_EQ(writer.Col(), 3);
  EXPECT_EQ(writer.Attr(), 0x07);
  writer.Beep();
  writer.Beep();
  EXPECT_EQ(writer.BeepCount(), 2);
}

}  // namespace
}  // namespace mq::machine
