#pragma once
// The local text screen as a block of cells, and the colour pair <-> attribute byte conversions.
#include <array>
#include <cstdint>
#include <span>

#include "machine/local_screen.h"
#include "machine/local_video_memory.h"

namespace mq::screen {

// 2000 cells in row order, each with the character code in the low byte and the attribute in the
// high byte.
inline constexpr int kScreenCells = machine::VideoMemory::kRows * machine::VideoMemory::kCols;
using ScreenCells = std::array<uint16_t, kScreenCells>;

// Copies the whole local screen into `Screen`. There is one display page: `Page` and `NoWait` are
// kept for the callers' sake and change nothing.
void ScrSave(const machine::LocalScreen& local, ScreenCells& Screen, int16_t Page, int16_t NoWait);
// The copy itself.
void ScreenSnap(const machine::VideoMemory& memory, std::span<uint16_t, kScreenCells> destination,
                int16_t Page, int16_t NoWait);

// Puts rows `first_row`-`last_row` of a copy back on the local screen, cell for cell.
void ScreenPut(machine::VideoMemory& memory, const ScreenCells& Screen, int first_row,
               int last_row);

// Fore 0-31 (16 and above blink), back 0-7 -> attribute 0-255.
void PackAttr(int16_t Fore, int16_t Back, int16_t& Attr);
// Attribute (low byte) -> fore 0-31 (blink as +16) and back 0-7.
void UnpackAttr(int16_t& Fore, int16_t& Back, int16_t Attr);

}  // namespace mq::screen
