/*
 * Keeps a cursor, an attribute and a scrolling window over the video memory. PutCell is the path
 * for glyphs; it settles a deferred wrap before writing, and line feeds scroll only when the
 * cursor is on the window's last row.
 */
#include "machine/local_screen_writer.h"

#include <algorithm>

namespace mq::machine {

void ScreenWriter::SetCursor(int row, int col) {
  row_ = std::clamp(row, 1, VideoMemory::kRows);
  col_ = std::clamp(col, 1, VideoMemory::kCols);
  wrap_pending_ = false;
}

void ScreenWriter::SetColor(int fore, int back) {
  // Fore 30 on back 1 gives 0x9E: blink 0x80, background 0x10, colour 14.
  attr_ = static_cast<uint8_t>(((fore & 16) << 3) | ((back & 7) << 4) | (fore & 15));
}

void ScreenWriter::SetWindow(int top, int bottom) {
  top_ = std::clamp(top, 1, VideoMemory::kRows);
  // The lower limit is the new top_, so the window always has at least one row.
  bottom_ = std::clamp(bottom, top_, VideoMemory::kRows);
  if (row_ < top_ || row_ > bottom_) {
    row_ = std::clamp(row_, top_, bottom_);
    wrap_pending_ = false;
  }
}

void ScreenWriter::Write(std::string_view text) {
  for (char c : text) PutCell(static_cast<uint8_t>(c), attr_);
}

void ScreenWriter::PutCell(uint8_t ch, uint8_t attr) {
  CompletePendingWrap(attr);
  memory_.At(row_, col_) = Cell{ch, attr};
  if (col_ < VideoMemory::kCols)
    ++col_;
  else
    wrap_pending_ = true;
}

void ScreenWriter::NewLine() {
  CarriageReturn();
  LineFeed(attr_);
}

void ScreenWriter::ClearWindow() {
  memory_.Fill(top_, bottom_, Cell{' ', attr_});
  SetCursor(top_, 1);
}

void ScreenWriter::CarriageReturn() {
  col_ = 1;
  wrap_pending_ = false;
}

// Below the window (only SetCursor puts the cursor there) a line feed moves down without
// scrolling anything.
void ScreenWriter::LineFeed(uint8_t fill_attr) {
  wrap_pending_ = false;
  if (row_ == bottom_)
    ScrollWindow(fill_attr);
  else if (row_ < VideoMemory::kRows)
    ++row_;
}

void ScreenWriter::CompletePendingWrap(uint8_t fill_attr) {
  if (!wrap_pending_) return;
  CarriageReturn();
  LineFeed(fill_attr);
}

void ScreenWriter::ScrollWindow(uint8_t fill_attr) {
  // Rows are copied from the top down, so each is read before it is overwritten. A one-row window
  // copies nothing and is just blanked.
  for (int row = top_; row < bottom_; ++row)
    for (int col = 1; col <= VideoMemory::kCols; ++col)
      memory_.At(row, col) = memory_.At(row + 1, col);
  for (int col = 1; col <= VideoMemory::kCols; ++col)
    memory_.At(bottom_, col) = Cell{' ', fill_attr};
}

}  // namespace mq::machine
