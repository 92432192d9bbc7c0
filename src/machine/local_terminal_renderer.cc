/*
 * Builds the escape sequences that turn the terminal's present contents into the model's, leaving
 * the writing to the caller. Frame picks either the one-time notice or the cell pass, which
 * compares the placed cells with the copy sent last, then settles cursor and bells. Position,
 * colours and cursor visibility are remembered between frames to leave out redundant sequences, so
 * the returned strings must reach the terminal whole and in order; after a failed write or foreign
 * output, Invalidate has to come before the next Frame.
 */
#include "machine/local_terminal_renderer.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "machine/cp437.h"

namespace mq::machine {

namespace {

constexpr int kRows = VideoMemory::kRows, kCols = VideoMemory::kCols;

// PC colour numbers (blue = 1, red = 4) to ANSI ones (red = 1, blue = 4).
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

size_t IndexOf(int row, int col) {
  return static_cast<size_t>((row - 1) * kCols + (col - 1));
}

bool NamesUtf8(std::string_view locale) {
  std::string lower;
  for (char c : locale)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

bool LocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  // The first non-empty variable decides alone: LC_ALL=C gives false even when LANG is
  // en_US.UTF-8.
  for (const char* value : {lc_all, lc_ctype, lang})
    if (value != nullptr && *value != '\0') return NamesUtf8(value);
  return false;
}

int ScreenPlacement::TerminalRow(int row) const {
  constexpr int kLastTextRow = kRows - 2;
  // With 10 terminal rows, row 24 goes to 10 - (25 - 24) = 9, row 16 to 16 - 15 = 1, and row 15
  // comes out as 0, so it is dropped. With 30 rows, row 23 stays at 23 while row 24 lands on 29.
  if (row > kLastTextRow) return rows - (kRows - row);
  const int at = row - std::max(0, kRows - rows);
  return at >= 1 ? at : 0;
}

void TerminalRenderer::Resize(int rows, int cols) {
  const ScreenPlacement size =
      rows > 0 && cols > 0 ? ScreenPlacement{rows, cols} : ScreenPlacement{};
  if (size.rows == placement_.rows && size.cols == placement_.cols) return;
  placement_ = size;
  Invalidate();
}

void TerminalRenderer::Invalidate() {
  full_ = true;
  row_ = col_ = 0;
  attr_ = -1;
  cursor_shown_ = -1;
}

std::string TerminalRenderer::Frame(const LocalScreen& screen) {
  if (!placement_.Fits()) return TooSmallFrame(screen);
  told_too_small_ = false;
  return CellsFrame(screen);
}

// Said once; then nothing is drawn (and nothing rings) until the terminal is large enough again.
std::string TerminalRenderer::TooSmallFrame(const LocalScreen& screen) {
  // Beeps made while the terminal is too small count as rung, so they don't sound late once it has
  // grown.
  beeps_ = screen.writer.BeepCount();
  if (told_too_small_) return {};
  told_too_small_ = true;
  Invalidate();
  return "\x1b[0m\x1b[H\x1b[2J" + std::string(kTooSmall) + "\r\n";
}

std::string TerminalRenderer::CellsFrame(const LocalScreen& screen) {
  static const VideoMemory kBlankScreen;
  const VideoMemory& source = screen.shown ? screen.memory : kBlankScreen;
  std::string cells;
  if (full_) {
    cells += "\x1b[0m\x1b[2J";  // also blanks what lies beside and below the screen
    attr_ = -1;
  }
  for (int row = 1; row <= kRows; ++row) {
    const int at = placement_.TerminalRow(row);
    // The remembered copy of a skipped row goes stale, which does no harm: the row can gain room
    // only through Resize, and that forces a full redraw.
    if (at == 0) continue;
    for (int col = 1; col <= kCols; ++col) {
      const Cell& cell = source.At(row, col);
      Cell& shown = shown_[IndexOf(row, col)];
      if (!full_ && cell == shown) continue;
      MoveTo(cells, at, col);
      SetAttr(cells, cell.attr);
      PutGlyph(cells, cell.ch);
      shown = cell;
    }
  }
  full_ = false;

  std::string out;
  const int cursor_row = placement_.TerminalRow(screen.writer.Row());
  const bool want_shown = screen.shown && screen.writer.CursorShown() && cursor_row != 0;
  if (!cells.empty() && cursor_shown_ != 0) {
    out += "\x1b[?25l";  // no cursor flying about while cells are drawn
    cursor_shown_ = 0;
  }
  out += cells;
  if (cursor_row != 0) MoveTo(out, cursor_row, screen.writer.Col());
  if (cursor_shown_ != (want_shown ? 1 : 0)) {
    out += want_shown ? "\x1b[?25h" : "\x1b[?25l";
    cursor_shown_ = want_shown ? 1 : 0;
  }
  return out + Bells(screen);
}

std::string TerminalRenderer::Bells(const LocalScreen& screen) {
  // A count that went backwards gives 0; five new beeps ring three times and the other two are
  // dropped, because beeps_ catches up in full.
  const int rings = std::clamp(screen.writer.BeepCount() - beeps_, 0, kMaxBellsPerFrame);
  beeps_ = screen.writer.BeepCount();
  return std::string(static_cast<size_t>(rings), '\a');
}

void TerminalRenderer::MoveTo(std::string& out, int row, int col) {
  if (row == row_ && col == col_) return;
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  row_ = row;
  col_ = col;
}

// Bright foregrounds as 90-97, so that they show bright without depending on how a terminal
// draws bold.
void TerminalRenderer::SetAttr(std::string& out, uint8_t attr) {
  if (attr == attr_) return;
  const int fore = attr & 7, bright = attr & 8, back = (attr >> 4) & 7, blink = attr & 0x80;
  // The leading 0 clears a blink left by the previous colours. Attribute 0x1E, bright yellow on
  // blue, becomes 0;93;44.
  out += "\x1b[0;";
  out += bright ? '9' : '3';
  out += kAnsiDigit[fore];
  out += ";4";
  out += kAnsiDigit[back];
  if (blink) out += ";5";
  out += 'm';
  attr_ = attr;
}

void TerminalRenderer::PutGlyph(std::string& out, uint8_t ch) {
  if (utf8_)
    AppendUtf8(out, Cp437ToUnicode(ch));
  else
    out += Cp437ToAscii(ch);
  // After the last column the terminal's cursor may stand in column 80 or past it.
  if (++col_ > kCols) row_ = col_ = 0;
}

}  // namespace mq::machine
