/*
 * Backs up one cell on the sysop's local screen and blanks it, checking the position reported
 * through row and col, the cell itself and where the cursor ends up.
 */
#include "screen/tty_backspace.h"

#include <gtest/gtest.h>

#include "machine/local_screen.h"

namespace mq::screen {
namespace {

TEST(TtyBackspaceTest, BlanksTheCellLeftOfTheCursor) {
  // From 5,1 the cell to the left is 4,80; from 1,1 there is none, so 1,1 itself is blanked and
  // the cursor moves to 1,2.
  struct Case {
    int row, col;  // cursor before
    int16_t blank_row, blank_col;
    int after_row, after_col;  // cursor after
  } cases[] = {
      {5, 10, 5, 9, 5, 10},
      {5, 1, 4, 80, 5, 1},
      {1, 1, 1, 1, 1, 2},
      {23, 80, 23, 79, 23, 80},
  };
  for (const Case& c : cases) {
    machine::LocalScreen local;
    local.memory.Fill(1, 25, machine::Cell{'x', 0x1E});
    local.writer.SetCursor(c.row, c.col);
    int16_t row = 0, col = 0;
    TtyBackspace(local.writer, row, col);
    EXPECT_EQ(row, c.blank_row) << c.row << "," << c.col;
    EXPECT_EQ(col, c.blank_col) << c.row << "," << c.col;
    EXPECT_EQ(local.memory.At(c.blank_row, c.blank_col), (machine::Cell{' ', 0x1E}));
    EXPECT_EQ(local.writer.Row(), c.after_row);
    EXPECT_EQ(local.writer.Col(), c.after_col);
  }
}

TEST(TtyBackspaceTest, AfterAFullRowTheLastColumnIsBlanked) {
  machine::LocalScreen local;
  local.writer.SetCursor(3, 1);
  // Eighty characters from column 1 end in column 80, so the cell to blank is that one and not
  // column 79.
  local.writer.Write(std::string(80, 'x'));
  int16_t row = 0, col = 0;
  TtyBackspace(local.writer, row, col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 80);
  EXPECT_EQ(local.memory.At(3, 80).ch, ' ');
  EXPECT_EQ(local.memory.At(3, 79).ch, 'x');
}

}  // namespace
}  // namespace mq::screen
