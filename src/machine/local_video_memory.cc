/*
 * Keeps the screen row by row in one flat array; reads, fills and row text all go through the same
 * 1-based index calculation.
 */
#include "machine/local_video_memory.h"

#include <cassert>
#include <cstddef>

namespace mq::machine {

namespace {

int IndexOf(int row, int col) {
  assert(row >= 1 && row <= VideoMemory::kRows && col >= 1 && col <= VideoMemory::kCols);
  // Row 1, column 1 gives 0; row 25, column 80 gives 24 * 80 + 79 = 1999, the last cell.
  return (row - 1) * VideoMemory::kCols + (col - 1);
}

}  // namespace

Cell& VideoMemory::At(int row, int col) {
  return cells_[static_cast<size_t>(IndexOf(row, col))];
}

const Cell& VideoMemory::At(int row, int col) const {
  return cells_[static_cast<size_t>(IndexOf(row, col))];
}

// Both end rows are included; top greater than bottom fills nothing.
void VideoMemory::Fill(int top, int bottom, Cell cell) {
  for (int row = top; row <= bottom; ++row)
    for (int col = 1; col <= kCols; ++col) At(row, col) = cell;
}

std::array<char, VideoMemory::kCols + 1> VideoMemory::RowText(int row) const {
  std::array<char, kCols + 1> text{};
  for (int col = 1; col <= kCols; ++col)
    text[static_cast<size_t>(col - 1)] = static_cast<char>(At(row, col).ch);
  text[kCols] = '\0';
  return text;
}

}  // namespace mq::machine
