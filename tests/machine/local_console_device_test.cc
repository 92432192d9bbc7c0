/*
 * Checks an interpreter of ANSI.SYS output that draws bytes into an 80 by 25 screen model. Bytes
 * go into console.Write, which keeps its parser state and its own colour between calls and moves
 * the cursor of the writer that the tests read back; glyphs and attributes end up in memory.
 * Cursor sequences stay inside the writer's window, rows 1 to 23 unless a test widens it, so rows
 * 24 and 25 are out of their reach by default.
 */
#include "machine/local_console_device.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/local_screen.h"

namespace mq::machine {
namespace {

std::string Row(const LocalScreen& screen, int row) {
  // The string is built from a character pointer and so ends at the first zero byte; a row holding
  // glyph 0 cannot be compared this way.
  return screen.memory.RowText(row).data();
}
std::string Padded(const std::string& text) {
  // The text may have at most 80 characters, because the subtraction is unsigned.
  return text + std::string(80 - text.size(), ' ');
}
const std::string kEsc = "\x1b";

// Each case starts at row 10, column 40. Positions beyond the window are clamped, so 30;90 lands
// on 23;80, and a count of 0 or none moves by one. Tab stops lie at 1, 9, 17 and so on: two tabs
// go from 40 to 41 and then 49. Unknown sequences are swallowed whole, and a carriage return
// inside an unfinished one drops it and still acts.
TEST(ConsoleDeviceTest, CursorSequencesAndControlsMoveInsideTheWindow) {
  struct Case {
    std::string bytes;
    int row, col;
  } cases[] = {
      {kEsc + "[5;10H", 5, 10},
      {kEsc + "[5;10f", 5, 10},
      {kEsc + "[H", 1, 1},
      {kEsc + "[f", 1, 1},
      {kEsc + "[;7H", 1, 7},
      {kEsc + "[7H", 7, 1},
      {kEsc + "[0;0H", 1, 1},
      {kEsc + "[30;90H", 23, 80},
      {kEsc + "[99999999;5H", 23, 5},
      {kEsc + "[3A", 7, 40},
      {kEsc + "[A", 9, 40},
      {kEsc + "[0A", 9, 40},
      {kEsc + "[99A", 1, 40},
      {kEsc + "[3B", 13, 40},
      {kEsc + "[99B", 23, 40},
      {kEsc + "[5C", 10, 45},
      {kEsc + "[99C", 10, 80},
      {kEsc + "[5D", 10, 35},
      {kEsc + "[99D", 10, 1},
      {kEsc + "[s" + kEsc + "[1;1H" + kEsc + "[u", 10, 40},
      {"\r", 10, 1},
      {"\n", 11, 40},
      {"\b", 10, 39},
      {"\t", 10, 41},
      {"\t\t", 10, 49},
      {"\t\t\t\t\t\t\t\t\t\t", 10, 80},
      {kEsc + "[?7h", 10, 40},
      {kEsc + "[=7l", 10, 40},
      {kEsc + "[1;2;3z", 10, 40},
      {kEsc + "[6n", 10, 40},
      {kEsc + "[2 q", 10, 40},
      {kEsc + "[5;5" + "\r", 10, 1},
      {kEsc + "[" + std::string(200, '1') + "H", 10, 40},
  };
  for (const Case& c : cases) {
    LocalScreen screen;
    screen.console.Write(kEsc + "[10;40H");
    screen.console.Write(c.bytes);
    EXPECT_EQ(screen.writer.Row(), c.row) << c.bytes.substr(1);
    EXPECT_EQ(screen.writer.Col(), c.col) << c.bytes.substr(1);
    EXPECT_EQ(Row(screen, 10), Padded("")) << c.bytes.substr(1) << " left a glyph";
  }
}

// Attributes hold the foreground in bits 0 to 2, bright in bit 3, the background in bits 4 to 6
// and blink in bit 7. ANSI and PC number red and blue the other way round, so 31 gives 4. Reverse
// swaps the two colours but leaves bright where it is: 0x4F becomes 0x7C.
TEST(ConsoleDeviceTest, SelectGraphicRenditionSetsTheAttribute) {
  struct Case {
    std::string bytes;
    uint8_t attr;
  } cases[] = {
      {"[0m", 0x07},
      {"[m", 0x07},
      {"[0;37;40m", 0x07},
      {"[1;37;40m", 0x0F},
      {"[1;33;44m", 0x1E},
      {"[0;30;47m", 0x70},
      {"[31m", 0x04},
      {"[34m", 0x01},
      {"[41m", 0x47},
      {"[5;33;40m", 0x86},
      {"[7m", 0x70},
      {"[1;7m", 0x78},
      {"[1;31m[0;32m", 0x02},
      {"[4;8m", 0x07},
      {"[5m[0m", 0x07},
      // Bright and then blink, as the door's blinking bright colours come: both stay on.
      {"[1;33;40m\x1b[5;33;40m", 0x8E},
      {"[1;37;41m[7m", 0x7C},
  };
  for (const Case& c : cases) {
    LocalScreen screen;
    std::string bytes = kEsc + c.bytes;
    // Puts the missing escape between two sequences; the inserted byte breaks up the `m[` just
    // found, so the loop ends.
    for (size_t at; (at = bytes.find("m[")) != std::string::npos;) bytes.insert(at + 1, kEsc);
    screen.console.Write(bytes + "X");
    EXPECT_EQ(screen.console.Attr(), c.attr) << c.bytes;
    EXPECT_EQ(screen.memory.At(1, 1), (Cell{'X', c.attr})) << c.bytes;
  }
}

TEST(ConsoleDeviceTest, EveryByteOutsideASequenceIsAGlyph) {
  LocalScreen screen;
  std::string glyphs;
  // The six bytes left out act as controls or start a sequence. The other 250 fill three rows and
  // ten columns of the fourth, so nothing scrolls.
  for (int b = 0; b < 256; ++b)
    if (b != 7 && b != 8 && b != 9 && b != 10 && b != 13 && b != 27)
      glyphs.push_back(static_cast<char>(b));
  screen.console.Write(glyphs);
  int row = 1, col = 1;
  for (char g : glyphs) {
    EXPECT_EQ(screen.memory.At(row, col).ch, static_cast<uint8_t>(g));
    if (++col > 80) col = 1, ++row;
  }
}

TEST(ConsoleDeviceTest, BellBeepsAndWritesNothing) {
  LocalScreen screen;
  screen.console.Write("\a\a");
  EXPECT_EQ(screen.writer.BeepCount(), 2);
  EXPECT_EQ(screen.writer.Col(), 1);
  EXPECT_EQ(Row(screen, 1), Padded(""));
}

TEST(ConsoleDeviceTest, EscapeWithoutBracketIsDroppedAndTheNextByteShown) {
  LocalScreen screen;
  // An escape before another escape is dropped too, and the second one opens the colour sequence.
  screen.console.Write(kEsc + "X" + kEsc + kEsc + "[1;31mY");
  EXPECT_EQ(Row(screen, 1), Padded("XY"));
  EXPECT_EQ(screen.memory.At(1, 2).attr, 0x0C);
}

TEST(ConsoleDeviceTest, EraseDisplayBlanksTheWindowAndHomes) {
  LocalScreen screen;
  screen.memory.Fill(1, 25, Cell{'x', 0x07});
  screen.console.Write(kEsc + "[0;37;44m" + kEsc + "[12;12H" + kEsc + "[2J");
  EXPECT_EQ(screen.memory.At(1, 1), (Cell{' ', 0x17}));
  EXPECT_EQ(screen.memory.At(23, 80), (Cell{' ', 0x17}));
  EXPECT_EQ(Row(screen, 24), std::string(80, 'x'));
  EXPECT_EQ(screen.writer.Row(), 1);
  EXPECT_EQ(screen.writer.Col(), 1);

  screen.writer.SetWindow(1, 25);
  screen.console.Write(kEsc + "[0m" + kEsc + "[2J");
  EXPECT_EQ(screen.memory.At(25, 80), (Cell{' ', 0x07}));
  // ESC[J and ESC[1J are not ANSI.SYS sequences: nothing is erased.
  screen.memory.Fill(1, 25, Cell{'x', 0x07});
  screen.console.Write(kEsc + "[J" + kEsc + "[1J");
  EXPECT_EQ(Row(screen, 1), std::string(80, 'x'));
}

TEST(ConsoleDeviceTest, EraseLineBlanksFromTheCursorToColumn80) {
  LocalScreen screen;
  screen.memory.Fill(1, 25, Cell{'x', 0x07});
  screen.console.Write(kEsc + "[0;37;41m" + kEsc + "[3;75H" + kEsc + "[K");
  EXPECT_EQ(Row(screen, 3), std::string(74, 'x') + std::string(6, ' '));
  EXPECT_EQ(screen.memory.At(3, 75).attr, 0x47);
  EXPECT_EQ(screen.memory.At(3, 74).attr, 0x07);
  EXPECT_EQ(Row(screen, 4), std::string(80, 'x'));
  EXPECT_EQ(screen.writer.Col(), 75);
  screen.console.Write(kEsc + "[0K");
  screen.console.Write(kEsc + "[3;1H" + kEsc + "[2K");  // not ANSI.SYS: ignored
  EXPECT_EQ(screen.memory.At(3, 1).ch, 'x');
}

TEST(ConsoleDeviceTest, ArtRowOfExactly80ColumnsThenCrLfLeavesNoBlankRow) {
  LocalScreen screen;
  // The 80th glyph leaves the cursor on row 1 with the wrap pending, so the line break leads to
  // row 2; an immediate wrap would put B on row 3.
  screen.console.Write(std::string(80, 'A') + "\r\n" + "B\r\n");
  EXPECT_EQ(Row(screen, 1), std::string(80, 'A'));
  EXPECT_EQ(Row(screen, 2), Padded("B"));
  EXPECT_EQ(screen.writer.Row(), 3);
}

TEST(ConsoleDeviceTest, ArtRowOfExactly80ColumnsFlowsOnWithoutLineBreak) {
  LocalScreen screen;
  screen.console.Write(std::string(80, 'A') + "B");
  EXPECT_EQ(Row(screen, 2), Padded("B"));
  // Runs of blanks written as cursor-forward after a full row start on the next row, as the
  // drawing programs of the time expected.
  LocalScreen skipped;
  // Cursor-forward carries out the pending wrap first: from column 1 of row 2 it moves five to
  // column 6.
  skipped.console.Write(std::string(80, 'A') + kEsc + "[5CX");
  EXPECT_EQ(Row(skipped, 2), Padded("     X"));
}

TEST(ConsoleDeviceTest, FullArtScreenWithRows24And25WhileTheWindowIs1To25) {
  LocalScreen screen;
  screen.writer.SetWindow(1, 25);
  std::string art;
  for (int row = 1; row <= 25; ++row) art += std::string(80, static_cast<char>('a' + row - 1));
  // The 2000th glyph fills row 25 and leaves its wrap pending, so row 1 has not scrolled away.
  screen.console.Write(kEsc + "[2J" + art);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(Row(screen, row), std::string(80, static_cast<char>('a' + row - 1))) << row;
  screen.console.Write(kEsc + "[24;1Hstatus" + kEsc + "[25;70Hbottom");
  EXPECT_EQ(Row(screen, 24).substr(0, 6), "status");
  EXPECT_EQ(Row(screen, 25).substr(69, 6), "bottom");
}

TEST(ConsoleDeviceTest, ScrollingInsideRows1To23LeavesTheStatusRowsAlone) {
  LocalScreen screen;
  screen.writer.SetWindow(1, 25);
  screen.writer.SetCursor(24, 1);
  screen.writer.Write("status 24");
  screen.writer.SetCursor(25, 1);
  screen.writer.Write("status 25");
  screen.writer.SetWindow(1, 23);
  screen.writer.SetCursor(1, 1);
  for (int line = 1; line <= 40; ++line)
    screen.console.Write("line " + std::to_string(line) + "\r\n");
  screen.console.Write(kEsc + "[25;1Hlast");
  EXPECT_EQ(Row(screen, 1), Padded("line 19"));
  EXPECT_EQ(Row(screen, 22), Padded("line 40"));
  EXPECT_EQ(Row(screen, 23), Padded("last"));
  EXPECT_EQ(Row(screen, 24), Padded("status 24"));
  EXPECT_EQ(Row(screen, 25), Padded("status 25"));
}

TEST(ConsoleDeviceTest, ScrollBlanksTheNewRowInTheConsoleAttribute) {
  LocalScreen screen;
  screen.console.Write(kEsc + "[0;37;44m" + kEsc + "[23;1H\n");
  EXPECT_EQ(screen.memory.At(23, 1), (Cell{' ', 0x17}));
  EXPECT_EQ(screen.writer.Attr(), 0x07);  // the writer's own colour is not the console's
}

TEST(ConsoleDeviceTest, SequencesSplitAcrossWritesMatchOneWrite) {
  const std::string stream = kEsc + "[2J" + kEsc + "[1;33;44mHello" + kEsc + "[5;10f" + kEsc +
                             "[0;5;31mWorld\r\n\tTab" + kEsc + "[s" + kEsc + "[3A*" + kEsc + "[u" +
                             kEsc + "[K" + std::string(90, '#') + "\a" + kEsc + "[?25l!";
  LocalScreen whole, bytewise;
  whole.console.Write(stream);
  // One byte per write cuts the sequences at every possible place, and the run of 90 `#` also has
  // to wrap from row 6 to row 7 between writes.
  for (char c : stream) bytewise.console.Write(std::string(1, c));
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(whole.memory.At(row, col), bytewise.memory.At(row, col)) << row << "," << col;
  EXPECT_EQ(whole.writer.Row(), bytewise.writer.Row());
  EXPECT_EQ(whole.writer.Col(), bytewise.writer.Col());
  EXPECT_EQ(whole.console.Attr(), bytewise.console.Attr());
  EXPECT_EQ(bytewise.writer.BeepCount(), 1);
  EXPECT_EQ(Row(whole, 1), Padded("Hello"));
  EXPECT_EQ(whole.memory.At(5, 10), (Cell{'W', 0x84}));
}

}  // namespace
}  // namespace mq::machine
