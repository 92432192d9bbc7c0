#pragma once
// The direct local text-screen writer: cursor, colour and a scrolling window (rows 1-23 or 1-25).
#include <cstdint>
#include <string_view>

#include "machine/local_video_memory.h"

namespace mq::machine {

class ScreenWriter {
 public:
  explicit ScreenWriter(VideoMemory& memory) : memory_(memory) {}

  // 1-based, clamped to the screen. Cancels a pending wrap.
  void SetCursor(int row, int col);
  int Row() const { return row_; }
  int Col() const { return col_; }
  void ShowCursor(bool shown) { cursor_shown_ = shown; }
  bool CursorShown() const { return cursor_shown_; }

  // fore 0-31 (16 and above blink), back 0-7.
  void SetColor(int fore, int back);
  uint8_t Attr() const { return attr_; }
  void SetAttr(uint8_t attr) { attr_ = attr; }

  // The rows that printing and scrolling stay inside. A cursor outside the new window moves to its
  // nearest row.
  void SetWindow(int top, int bottom);
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }

  // Writes glyphs at the cursor in the current colour; wraps at column 80, scrolls in the window.
  // Every byte is a glyph (CP437 0-31 too). The wrap is deferred: a glyph written in column 80
  // leaves the cursor there with a wrap pending, and the next glyph first moves to column 1 of the
  // next row. So a full row followed by a line break gives no blank row, and filling the last row
  // of the window does not scroll it.
  void Write(std::string_view text);
  // Writes one cell with the given attribute at the cursor and advances like Write.
  void PutCell(uint8_t ch, uint8_t attr);
  // Carriage return and line feed inside the window (scrolls on its last row).
  void NewLine();
  void ClearWindow();  // blanks the window in the current colour, cursor to its top-left

  // The pieces the console device builds on. A scroll blanks the new row in `fill_attr`.
  void CarriageReturn();             // column 1, wrap cancelled
  void LineFeed(uint8_t fill_attr);  // one row down, scrolling on the window's last row
  bool WrapPending() const { return wrap_pending_; }
  void CompletePendingWrap(uint8_t fill_attr);  // does the deferred wrap now, if one is pending

  void Beep() { ++beeps_; }
  int BeepCount() const { return beeps_; }

  VideoMemory& Memory() { return memory_; }
  const VideoMemory& Memory() const { return memory_; }

 private:
  void ScrollWindow(uint8_t fill_attr);

  VideoMemory& memory_;
  int row_ = 1, col_ = 1;
  int top_ = 1, bottom_ = 23;
  uint8_t attr_ = 0x07;
  bool cursor_shown_ = true;
  bool wrap_pending_ = false;
  int beeps_ = 0;
};

}  // namespace mq::machine
