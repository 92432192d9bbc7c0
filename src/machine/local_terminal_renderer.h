#pragma once
// Shows the local screen model on a terminal: the bytes that bring the terminal from what it shows
// to what the model holds. Pure: model in, bytes out. Only cells that changed since the last frame
// are sent, then the cursor's place and visibility; characters go out as their CP437 pictures
// (UTF-8, or an ASCII stand-in), colours as SGR (16 foregrounds, 8 backgrounds, blink), and each
// new beep of the model as one BEL. A screen that is not shown (F9) goes out as a blank one.
#include <array>
#include <string>

#include "machine/local_screen.h"

namespace mq::machine {

class TerminalRenderer {
 public:
  explicit TerminalRenderer(bool utf8) : utf8_(utf8) {}

  std::string Frame(const LocalScreen& screen);
  // The terminal's contents are unknown (new, or cleared by somebody else): redraw all next time.
  void Invalidate();

  static constexpr int kMaxBellsPerFrame = 3;

 private:
  void MoveTo(std::string& out, int row, int col);
  void SetAttr(std::string& out, uint8_t attr);
  void PutGlyph(std::string& out, uint8_t ch);

  bool utf8_;
  bool full_ = true;
  std::array<Cell, VideoMemory::kRows * VideoMemory::kCols> shown_{};
  int row_ = 0, col_ = 0;  // the terminal's cursor, 0 when not known
  int attr_ = -1;          // the terminal's colours, -1 when not known
  int cursor_shown_ = -1;  // 1 shown, 0 hidden, -1 not known
  int beeps_ = 0;          // the model's beeps already rung
};

// Whether the locale the process runs in (LC_ALL, else LC_CTYPE, else LANG) uses UTF-8.
bool LocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace mq::machine
