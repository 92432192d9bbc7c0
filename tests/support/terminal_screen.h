#pragma once
// A terminal as the one who sits at it sees it: an ANSI screen (libvterm, 80 x 25 by default) fed
// with the bytes a program sent it, read back as row texts and cells in the PC's CP437 bytes and
// colours, with the cursor and the bells. It stands for the caller's terminal (the end-to-end and
// screen tests) and for the sysop's (the local terminal's tests).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace mq::testing {

struct ScreenCell {
  char byte = ' ';       // CP437; '?' for a character CP437 has not
  char32_t code = U' ';  // the character shown, in Unicode
  int fore = 7;          // PC colour numbers: 0-15 (bold shows as 8-15)
  int back = 0;          // 0-7
  bool blink = false;
  // The terminal's own colour numbers as they were set (ANSI order, 8-15 the bright ones; before
  // any reverse video), -1 for the terminal's default colours.
  int fore_index = -1;
  int back_index = -1;
};

class TerminalScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // A terminal of another size for the tests of the sysop's terminal.
  explicit TerminalScreen(int rows = kRows, int columns = kColumns);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // The door's bytes (ANSI sequences and text, CP437 or, on a UTF-8 terminal, UTF-8) as they
  // arrived on the line, shown as a BBS terminal shows them: NUL, BEL, BS, TAB, LF, VT, FF, CR and
  // ESC act, every other byte is a CP437 picture (1-6, 14-26, 28-31 and 127 included). `answer`
  // gets what the terminal would send back to a cursor-position request (ESC [ row ; col R), at
  // the moment the request is interpreted.
  void Feed(std::string_view bytes, const std::function<void(const std::string&)>& answer = {});
  // A terminal of today that reads its bytes as UTF-8 (a CP437 byte above 127 then shows as
  // nothing or as U+FFFD, as it would there), instead of one that shows the PC's characters.
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  bool Utf8() const { return utf8_; }
  // UTF-8 text and ANSI sequences, as a terminal of today gets them.
  void FeedUtf8(std::string_view text);

  // Rows and columns count from 1, as the door counts them.
  std::string Row(int row) const;        // trailing blanks removed
  std::string PaddedRow(int row) const;  // all 80 columns, blanks included
  std::vector<std::string> Rows() const;
  bool Shows(std::string_view text) const;  // on any one row
  ScreenCell Cell(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursor_visible_; }
  int Bells() const { return bells_; }

 private:
  struct Events;  // what libvterm reports back

  void Write(std::string_view utf8, const std::function<void(const std::string&)>& answer);

  int rows_, columns_;
  VTerm* vterm_;
  VTermScreen* screen_;
  std::string output_;
  bool cursor_visible_ = true;
  int bells_ = 0;
  bool utf8_ = false;
};

}  // namespace mq::testing
