#pragma once
// The sysop's 80 x 25 PC text screen: a CP437 character and an attribute byte per cell.
// Attribute: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
#include <array>
#include <cstdint>

namespace mq::machine {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class VideoMemory {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // 1-based row and column; out-of-range positions are a broken invariant.
  Cell& At(int row, int col);
  const Cell& At(int row, int col) const;
  void Fill(int top, int bottom, Cell cell);
  // The row's characters as text (for tests and tools).
  std::array<char, kCols + 1> RowText(int row) const;

 private:
  std::array<Cell, kRows * kCols> cells_{};
};

}  // namespace mq::machine
