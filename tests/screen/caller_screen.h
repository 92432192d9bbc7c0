#pragma once
// The caller's terminal for the screen tests: the bytes the caller got, rendered by libvterm on an
// 80 x 25 screen, read back as row texts and cell attributes.
#include <vterm.h>

#include <string>
#include <string_view>

namespace mq::screen::testing {

class CallerScreen {
 public:
  CallerScreen() : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 0);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~CallerScreen() { vterm_free(vt_); }
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // Row text (1-based), 80 characters, blanks for empty cells.
  std::string Row(int row) const {
    std::string text;
    for (int col = 1; col <= 80; ++col) text += Cell(row, col).chars[0] ? Char(row, col) : ' ';
    return text;
  }
  bool Blinks(int row, int col) const { return Cell(row, col).attrs.blink != 0; }
  // 1-based cursor position.
  int CursorRow() const { return Cursor().row + 1; }
  int CursorCol() const { return Cursor().col + 1; }

 private:
  VTermScreenCell Cell(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    return cell;
  }
  char Char(int row, int col) const { return static_cast<char>(Cell(row, col).chars[0]); }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

  VTerm* vt_;
  VTermScreen* screen_;
};

}  // namespace mq::screen::testing
