/*
 * Plays bytes through one libvterm instance and lets tests query the result. Feed updates the
 * emulator's cells and cursor, which the readers fetch on demand, while cursor visibility and
 * bells arrive through callbacks and are kept in the object's own members.
 */
#pragma once
// A terminal emulator (libvterm) that the sysop terminal's bytes are played into, so tests can look
// at what the sysop would see.
#include <vterm.h>

#include <string>
#include <string_view>

namespace mq::testing {

// Not copyable, because the object owns vt_ and libvterm holds pointers to callbacks_ and to the
// object itself.
class VtermView {
 public:
  VtermView(int rows = 25, int cols = 80) : vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &VtermView::OnProp;
    callbacks_.bell = &VtermView::OnBell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    // Runs after the callbacks are set, so properties reported during the reset reach OnProp.
    vterm_screen_reset(screen_, 1);
  }
  ~VtermView() { vterm_free(vt_); }
  VtermView(const VtermView&) = delete;
  VtermView& operator=(const VtermView&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // 1-based, as the door counts.
  VTermScreenCell CellAt(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    return cell;
  }
  char32_t CharAt(int row, int col) const {
    // libvterm marks an empty cell with 0, read here as a blank; combining characters after the
    // first code point are ignored.
    const uint32_t ch = CellAt(row, col).chars[0];
    return ch == 0 ? U' ' : static_cast<char32_t>(ch);
  }
  std::string RowText(int row, int cols = 80) const {
    std::string text;
    for (int col = 1; col <= cols; ++col) {
      const char32_t ch = CharAt(row, col);
      // One char per column keeps index col - 1 in step with the screen, so a character beyond
      // ASCII becomes '?' instead of several UTF-8 bytes.
      text.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    }
    return text;
  }
  int CursorRow() const { return Cursor().row + 1; }
  int CursorCol() const { return Cursor().col + 1; }
  bool CursorVisible() const { return cursor_visible_; }
  int Bells() const { return bells_; }

 private:
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  static int OnProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
      static_cast<VtermView*>(user)->cursor_visible_ = value->boolean;
    return 1;
  }
  static int OnBell(void* user) {
    ++static_cast<VtermView*>(user)->bells_;
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursor_visible_ = true;
  int bells_ = 0;
};

}  // namespace mq::testing
