/*
 * Tests the clearing primitives on both sides of the line. Every test sets up a harness, runs
 * ClearScreen, ClrMol or ClrEol, and then looks at the sent bytes, the local rows or the cursors.
 * Rows are filled beforehand so that a blank proves clearing and a leftover character proves that
 * a cell was spared. Two tests also feed the sent bytes to an emulator, to show that the caller's
 * row ends up like the sysop's.
 */
#include "screen/primitives.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/colours.h"
#include "screen/display.h"
#include "screen/screen_harness.h"
#include "support/terminal_screen.h"

namespace mq::screen {
namespace {

using CallerScreen = mq::testing::TerminalScreen;
using testing::ScreenHarness;

// Writes straight into the screen's memory, so it sends nothing and leaves the tracked cursor
// where it was.
void FillLocalRows(ScreenHarness& h, int top, int bottom, char ch) {
  h.local.memory.Fill(top, bottom, machine::Cell{static_cast<uint8_t>(ch), 0x07});
}

// From 0 to 31 only the remainder by 8 counts, which drops brightness and blink: 9 gives 1 (44m),
// 20 gives 4 (41m) and 31 gives 7 (47m). A negative colour gives black.
TEST(ClearScreenTest, ReducesTheColourToABackground) {
  const std::pair<int16_t, std::string> cases[] = {
      {0, "40m"},  {1, "44m"},  {7, "47m"},  {9, "44m"},  {15, "47m"}, {16, "40m"},
      {20, "41m"}, {24, "40m"}, {31, "47m"}, {32, "40m"}, {40, "40m"}, {-1, "40m"},
  };
  for (const auto& [colour, back_piece] : cases) {
    ScreenHarness h;
    h.cursor = {12, 34, 0};
    ClearScreen(h.ctx, colour);
    EXPECT_EQ(h.TakeSent(), "\x1b[1;37;" + back_piece + "\x1b[2J") << colour;
    EXPECT_EQ(h.cursor.CursorRow, 1);
    EXPECT_EQ(h.cursor.CursorCol, 1);
  }
}

TEST(ClearScreenTest, WithoutColourClearsToBlack) {
  ScreenHarness h;
  h.call.ColorMode = 0;
  ClearScreen(h.ctx, kLightBlue);
  EXPECT_EQ(h.TakeSent(), "\x1b[1;37;40m\x1b[2J");
}

TEST(ClearScreenTest, ClearsTheSysopsTextRowsAndRedrawsTheStatusLine) {
  for (int16_t ansi : {-1, 0}) {
    ScreenHarness h;
    h.call.AnsiTerminal = ansi;
    h.call.NodeNumber = 4;
    // The status rows are filled as well, so their new text must come from the redraw.
    FillLocalRows(h, 1, 25, '#');
    ClearScreen(h.ctx, kBlue);
    // Without ANSI the caller is sent a single form feed, with no colour.
    EXPECT_EQ(h.TakeSent(), ansi == -1 ? "\x1b[1;37;44m\x1b[2J" : "\f");
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(h.LocalRow(row), std::string(80, ' ')) << row;
    EXPECT_EQ(h.LocalRow(24).substr(0, 3), "4 (");
    EXPECT_EQ(h.LocalRow(25).substr(59, 9), "HOME=Help");
    EXPECT_EQ(h.local.writer.Row(), 1);
    EXPECT_EQ(h.local.writer.Col(), 1);
    // The window ends at 23 so that later scrolling leaves the status rows in place.
    EXPECT_EQ(h.local.writer.WindowBottom(), 23);
  }
}

// Hidden (F9), the model still follows the call's screen; the sysop's rows are not drawn.
TEST(ClearScreenTest, HiddenSysopScreenKeepsTheModelAndALocalLineSendsNothing) {
  ScreenHarness h;
  h.call.LocalScreen = 0;
  h.call.LocalMode = 1;
  FillLocalRows(h, 1, 25, '#');
  ClearScreen(h.ctx, kBlack);
  EXPECT_EQ(h.TakeSent(), "");
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(h.LocalRow(row), std::string(80, ' ')) << row;
  // The marks on row 24 remain, so the status line is not redrawn while the local screen is
  // hidden.
  EXPECT_EQ(h.LocalRow(24), std::string(80, '#'));
  EXPECT_EQ(h.local.writer.Row(), 1);
  EXPECT_EQ(h.local.writer.Col(), 1);
  EXPECT_EQ(h.local.writer.WindowBottom(), 23);
}

TEST(ClrMolTest, BlanksARunThatEndsBeforeColumn80) {
  ScreenHarness h;
  CallerScreen caller;
  caller.Feed(std::string("\x1b[10;1f") + std::string(80, 'x'));
  FillLocalRows(h, 10, 10, 'x');
  h.cursor = {3, 4, 0};
  // Blanks columns 75 to 79. Column 80 keeps its x, which the expected row checks on both screens.
  ClrMol(h.ctx, 10, 75, 5, kBlue);
  const std::string sent = h.TakeSent();
  // The cursor is placed before and after the blanks, so it returns to column 75 although the
  // blanks moved it to 80. Each placement has the form Display gives an empty text in black.
  EXPECT_EQ(sent,
            "\x1b[10;75f\x1b[0;30;40m\x1b[0m"
            "\x1b[1;37;44m     "
            "\x1b[10;75f\x1b[0;30;40m\x1b[0m");
  caller.Feed(sent);
  const std::string expected = std::string(74, 'x') + "     x";
  EXPECT_EQ(h.LocalRow(10), expected);
  EXPECT_EQ(caller.PaddedRow(10), expected);
  // 0x1F is blue (1) as background with bright white (15) in front.
  EXPECT_EQ(h.LocalCell(10, 75).attr, 0x1F);
  EXPECT_EQ(h.cursor.CursorRow, 10);
  EXPECT_EQ(h.cursor.CursorCol, 75);
  EXPECT_EQ(h.local.writer.Row(), 10);
  EXPECT_EQ(h.local.writer.Col(), 75);
}

// Column plus width may be at most 80: 75 + 5 passes, 75 + 6 does not. This also refuses a full
// row, 1 + 80, and column 81 with width 0. A refused call changes neither screen nor cursor.
TEST(ClrMolTest, RefusesRunsOffTheTextArea) {
  struct Case {
    int16_t row, col, width;
  };
  const Case cases[] = {{10, 75, 6}, {24, 1, 5}, {25, 1, 5}, {0, 1, 5},
                        {1, 0, 5},   {1, 81, 0}, {1, 1, 80}, {-1, 5, 1}};
  for (const Case& c : cases) {
    ScreenHarness h;
    FillLocalRows(h, 1, 25, 'x');
    h.cursor = {3, 4, 0};
    ClrMol(h.ctx, c.row, c.col, c.width, kBlack);
    EXPECT_EQ(h.TakeSent(), "") << c.row << "," << c.col << "+" << c.width;
    // Rows 0 and -1 have no local row to read, so row 1 is checked for them.
    EXPECT_EQ(h.LocalRow(c.row >= 1 && c.row <= 25 ? c.row : 1), std::string(80, 'x'));
    EXPECT_EQ(h.cursor.CursorRow, 3);
    EXPECT_EQ(h.cursor.CursorCol, 4);
  }
}

// Unlike a remote call, which leaves the tracked cursor at the start of the run, a local call
// keeps it at 3,4 and brings the writer back there.
TEST(ClrMolTest, LocalCallKeepsTheTrackedPosition) {
  ScreenHarness h;
  h.call.LocalMode = 1;
  FillLocalRows(h, 5, 5, 'x');
  h.cursor = {3, 4, 0};
  ClrMol(h.ctx, 5, 2, 3, kBlack);
  EXPECT_EQ(h.TakeSent(), "");
  EXPECT_EQ(h.LocalRow(5), "x   " + std::string(76, 'x'));
  EXPECT_EQ(h.cursor.CursorRow, 3);
  EXPECT_EQ(h.cursor.CursorCol, 4);
  EXPECT_EQ(h.local.writer.Row(), 3);
  EXPECT_EQ(h.local.writer.Col(), 4);
}

// An x still on row 1 proves that nothing scrolled up.
TEST(ClrMolTest, OnTheLastTextRowTheSysopsWindowDoesNotScroll) {
  ScreenHarness h;
  FillLocalRows(h, 1, 23, 'x');
  ClrMol(h.ctx, 23, 1, 10, kBlack);
  EXPECT_EQ(h.LocalRow(1), std::string(80, 'x'));
  EXPECT_EQ(h.LocalRow(23), std::string(10, ' ') + std::string(70, 'x'));
}

// 10 - 3 = 7 passes the width limit, so both placements and the colour are sent, but with no
// blanks between them.
TEST(ClrMolTest, NegativeWidthBlanksNothingButStillPlacesTheCursor) {
  ScreenHarness h;
  FillLocalRows(h, 6, 6, 'x');
  ClrMol(h.ctx, 6, 10, -3, kBlack);
  EXPECT_EQ(h.TakeSent(),
            "\x1b[6;10f\x1b[0;30;40m\x1b[0m"
            "\x1b[1;37;40m"
            "\x1b[6;10f\x1b[0;30;40m\x1b[0m");
  EXPECT_EQ(h.LocalRow(6), std::string(80, 'x'));
  EXPECT_EQ(h.cursor.CursorCol, 10);
}

TEST(ClrEolTest, BlanksToTheEndOfTheLine) {
  ScreenHarness h;
  CallerScreen caller;
  caller.Feed(std::string("\x1b[12;1f") + std::string(80, 'x'));
  FillLocalRows(h, 12, 12, 'x');
  ClrEol(h.ctx, 12, 40, kBlack);
  const std::string sent = h.TakeSent();
  // The caller's line is cleared by one erase sequence instead of blanks, which is how column 80
  // can be included: columns 40 to 80 make 41 blanks.
  EXPECT_EQ(sent,
            "\x1b[12;40f\x1b[0;30;40m\x1b[0m"
            "\x1b[1;37;40m\x1b[0K"
            "\x1b[12;40f\x1b[0;30;40m\x1b[0m");
  caller.Feed(sent);
  const std::string expected = std::string(39, 'x') + std::string(41, ' ');
  EXPECT_EQ(h.LocalRow(12), expected);
  EXPECT_EQ(caller.PaddedRow(12), expected);
  EXPECT_EQ(h.cursor.CursorRow, 12);
  EXPECT_EQ(h.cursor.CursorCol, 40);
}

TEST(ClrEolTest, RefusesPositionsOffTheTextArea) {
  const std::pair<int16_t, int16_t> cases[] = {{24, 1}, {0, 1}, {1, 0}, {1, 81}};
  for (const auto& [row, col] : cases) {
    ScreenHarness h;
    FillLocalRows(h, 1, 25, 'x');
    ClrEol(h.ctx, row, col, kBlack);
    EXPECT_EQ(h.TakeSent(), "") << row << "," << col;
    EXPECT_EQ(h.LocalRow(24), std::string(80, 'x'));
  }
  ScreenHarness h;
  // Column 80 is the last one accepted, in contrast to 81 above.
  ClrEol(h.ctx, 1, 80, kBlack);
  EXPECT_NE(h.TakeSent(), "");
}

}  // namespace
}  // namespace mq::screen
