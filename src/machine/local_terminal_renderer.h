#pragma once
// Shows the local screen model on a terminal: the bytes that bring the terminal from what it shows
// to what the model holds. Pure: model in, bytes out. Only cells that changed since the last frame
// are sent, then the cursor's place and visibility; characters go out as their CP437 pictures
// (UTF-8, or an ASCII stand-in), colours as SGR (16 foregrounds, 8 backgrounds, blink), and each
// new beep of the model as one BEL. A screen that is not shown (F9) goes out as a blank one.
//
// The terminal may have any size: the status rows 24 and 25 always go on its last two rows, rows
// 1-23 from its top down (a short terminal loses the top of them, never the status rows), columns
// 1-80 at its left. A terminal below 80 x 3 is told so once and shown nothing until it is larger.
#include <array>
#include <string>
#include <string_view>

#include "machine/local_screen.h"

namespace mq::machine {

// Where the rows of the 80 x 25 screen go on a terminal of `rows` x `cols`.
struct ScreenPlacement {
  int rows = VideoMemory::kRows;
  int cols = VideoMemory::kCols;

  static constexpr int kMinRows = 3;
  bool Fits() const { return rows >= kMinRows && cols >= VideoMemory::kCols; }
  // The terminal row (1-based) of screen row `row`, 0 when the terminal has no room for it.
  int TerminalRow(int row) const;
};

class TerminalRenderer {
 public:
  explicit TerminalRenderer(bool utf8) : utf8_(utf8) {}

  // The terminal's size; 0 for either means it is not known and taken as 80 x 25. A new size
  // redraws everything.
  void Resize(int rows, int cols);
  std::string Frame(const LocalScreen& screen);
  // The terminal's contents are unknown (new, or cleared by somebody else): redraw all next time.
  void Invalidate();

  static constexpr int kMaxBellsPerFrame = 3;
  static constexpr std::string_view kTooSmall =
      "This terminal is too small for the door's screen (80 x 3 at least).";

 private:
  std::string CellsFrame(const LocalScreen& screen);
  std::string TooSmallFrame(const LocalScreen& screen);
  void MoveTo(std::string& out, int row, int col);
  void SetAttr(std::string& out, uint8_t attr);
  void PutGlyph(std::string& out, uint8_t ch);
  std::string Bells(const LocalScreen& screen);

  bool utf8_;
  ScreenPlacement placement_;
  bool full_ = true;
  bool told_too_small_ = false;
  std::array<Cell, VideoMemory::kRows * VideoMemory::kCols> shown_{};
  int row_ = 0, col_ = 0;  // the terminal's cursor, 0 when not known
  int attr_ = -1;          // the terminal's colours, -1 when not known
  int cursor_shown_ = -1;  // 1 shown, 0 hidden, -1 not known
  int beeps_ = 0;          // the model's beeps already rung
};

// Whether the locale the process runs in (LC_ALL, else LC_CTYPE, else LANG) uses UTF-8.
bool LocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace mq::machine
