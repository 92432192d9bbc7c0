#include "screen/tty_backspace.h"

namespace mq::screen {

void TtyBackspace(machine::ScreenWriter& writer, int16_t& Row, int16_t& Col) {
  constexpr int kCols = machine::VideoMemory::kCols;
  int row = writer.Row(), col = writer.Col();
  if (writer.WrapPending()) {
    // A full row stands with its wrap deferred: the cursor is logically past column 80 already.
  } else if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = kCols;
  }
  writer.Memory().At(row, col).ch = ' ';
  Row = static_cast<int16_t>(row);
  Col = static_cast<int16_t>(col);
  if (col < kCols)
    writer.SetCursor(row, col + 1);
  else
    writer.SetCursor(row + 1, 1);
}

}  // namespace mq::screen
