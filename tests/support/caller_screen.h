#pragma once
// The caller's terminal as the caller sees it: an 80 x 25 ANSI screen (libvterm) fed with the
// bytes the door sent, read back as row texts in the door's own CP437 bytes and PC colours.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace mq::testing {

struct ScreenCell {
  char byte = ' ';  // CP437
  int fore = 7;     // PC colour numbers: 0-15 (bold shows as 8-15)
  int back = 0;     // 0-7
  bool blink = false;
};

class CallerScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  CallerScreen();
  ~CallerScreen();
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;

  // Bytes as they arrived on the line. `answer` gets what the terminal would send back to a
  // cursor-position request (ESC [ row ; col R), at the moment the request is interpreted.
  void Feed(std::string_view bytes, const std::function<void(const std::string&)>& answer = {});

  // Rows and columns count from 1, as the door counts them.
  std::string Row(int row) const;  // trailing blanks removed
  std::vector<std::string> Rows() const;
  bool Shows(std::string_view text) const;  // on any one row
  ScreenCell Cell(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;

 private:
  static void OnOutput(const char* bytes, size_t length, void* self);

  VTerm* vterm_;
  VTermScreen* screen_;
  std::string output_;
};

}  // namespace mq::testing
