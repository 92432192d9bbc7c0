#pragma once
// The direct local text-screen writer: cursor, colour and a scrolling window (rows 1-23 or 1-25).
#include <cstdint>
#include <string_view>

#include "machine/video_memory.h"

namespace mq::machine {

class ScreenWriter {
 public:
  explicit ScreenWriter(VideoMemory& memory) : memory_(memory) {}

  void SetCursor(int row, int col);  // 1-based, clamped to the screen
  int Row() const { return row_; }
  int Col() const { return col_; }
  void ShowCursor(bool shown) { cursor_shown_ = shown; }
  bool CursorShown() const { return cursor_shown_; }

  // fore 0-31 (16 and above blink), back 0-7.
  void SetColor(int fore, int back);
  uint8_t Attr() const { return attr_; }
  void SetAttr(uint8_t attr) { attr_ = attr; }

  // The rows that printing and scrolling stay inside.
  void SetWindow(int top, int bottom);
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }

  // Writes glyphs at the cursor in the current colour; wraps at column 80, scrolls in the window.
  void Write(std::string_view text);
  // Writes one cell with the given attribute at the cursor and advances like Write.
  void PutCell(uint8_t ch, uint8_t attr);
  // Carriage return and line feed inside the window (scrolls on its last row).
  void NewLine();
  void ClearWindow();  // blanks the window in the current colour, cursor to its top-left

  void Beep() { ++beeps_; }
  int BeepCount() const { return beeps_; }

  VideoMemory& Memory() { return memory_; }
  const VideoMemory& Memory() const { return memory_; }

 private:
  void ScrollWindow();

  VideoMemory& memory_;
  int row_ = 1, col_ = 1;
  int top_ = 1, bottom_ = 23;
  uint8_t attr_ = 0x07;
  bool cursor_shown_ = true;
  int beeps_ = 0;
};

}  // namespace mq::machine
