/*
 * Copies the local text screen to a flat array and back, and converts colour pairs to attribute
 * bytes and back. ScreenSnap fills the array by counting cells row by row, while ScreenPut
 * computes each index from the row, so both depend on the same order.
 */
#include "screen/screen_save.h"

#include <string_view>

namespace mq::screen {

void ScrSave(const machine::LocalScreen& local, ScreenCells& Screen, int16_t Page, int16_t NoWait) {
  ScreenSnap(local.memory, Screen, Page, NoWait);
}

void ScreenSnap(const machine::VideoMemory& memory, std::span<uint16_t, kScreenCells> destination,
                int16_t /*Page*/, int16_t /*NoWait*/) {
  size_t k = 0;
  for (int row = 1; row <= machine::VideoMemory::kRows; ++row) {
    for (int col = 1; col <= machine::VideoMemory::kCols; ++col) {
      const machine::Cell& cell = memory.At(row, col);
      destination[k++] = static_cast<uint16_t>(cell.ch | (cell.attr << 8));
    }
  }
}

void ScreenPut(machine::VideoMemory& memory, const ScreenCells& Screen, int first_row,
               int last_row) {
  for (int row = first_row; row <= last_row; ++row) {
    for (int col = 1; col <= machine::VideoMemory::kCols; ++col) {
      const uint16_t cell =
          Screen[static_cast<size_t>((row - 1) * machine::VideoMemory::kCols + (col - 1))];
      memory.At(row, col) = {static_cast<uint8_t>(cell & 0xFF), static_cast<uint8_t>(cell >> 8)};
    }
  }
}

// Fore's 16 moves to bit 7: Fore 30 on Back 1 gives 128 + 16 + 14 = 158, which UnpackAttr splits
// into 30 and 1 again.
void PackAttr(int16_t Fore, int16_t Back, int16_t& Attr) {
  Attr = static_cast<int16_t>(((Fore & 16) * 8) | ((Back & 15) * 16) | (Fore & 15));
}

void UnpackAttr(int16_t& Fore, int16_t& Back, int16_t Attr) {
  Fore = static_cast<int16_t>((Attr & 15) | ((Attr / 8) & 16));
  Back = static_cast<int16_t>((Attr / 16) & 7);
}

}  // namespace mq::screen
