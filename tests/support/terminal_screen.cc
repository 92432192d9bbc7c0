/*
 * Emulates the caller's terminal with libvterm, so that tests can look at characters, colours and
 * the cursor. Feed turns CP437 into UTF-8 unless the terminal itself reads UTF-8, and Write hands
 * the result to libvterm. The callbacks in Events store replies, bells and cursor visibility in
 * the object, and Write passes cursor reports on to the caller. In the other direction, Cell turns
 * libvterm's cells back into CP437 bytes and PC colours, on which the row and search methods rest.
 * Rows and columns count from 1 here, from 0 in libvterm.
 */
#include "support/terminal_screen.h"

#include <vterm.h>

#include <array>
#include <cstdint>
#include <utility>

namespace mq::testing {

namespace {

// CP437 0x80-0xFF in Unicode: the caller's terminal shows the PC character set.
constexpr std::array<uint16_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The CP437 pictures of codes 1-31, which a BBS terminal shows for the control bytes it does not
// act on.
constexpr std::array<uint16_t, 32> kLowPictures = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr uint16_t kHousePicture = 0x2302;  // code 127

// NUL, BEL, BS, TAB, LF, VT, FF, CR and ESC are acted on; every other code below 32, and 127,
// shows as its picture.
bool ShownAsPicture(unsigned char byte) {
  return (byte >= 1 && byte <= 6) || (byte >= 14 && byte <= 31 && byte != 27) || byte == 127;
}

// Byte 0xB0 takes entry 48 of the upper table, 0x2591. Byte 3 shows as 0x2665, while 27 stays ESC,
// so that escape sequences reach libvterm unchanged.
uint32_t Cp437Code(unsigned char byte) {
  if (byte >= 0x80) return kHighHalf[byte - 0x80];
  if (!ShownAsPicture(byte)) return byte;
  return byte == 127 ? kHousePicture : kLowPictures[byte];
}

// ANSI colour order (red = 1) to PC order (red = 4).
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Three bytes are enough, because the tables hold 16-bit codes. 0x2591 becomes E2 96 91.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Each byte converts on its own, so the input may be cut anywhere between two calls.
std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, Cp437Code(static_cast<unsigned char>(c)));
  return out;
}

// The way back from a cell: 0 is a cell nothing was written to and reads as a space. Codes outside
// ASCII and the upper table, such as the picture 0x2665, give '?'.
char Cp437Byte(uint32_t code) {
  if (code == 0) return ' ';
  if (code < 0x80) return static_cast<char>(code);
  for (size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == code) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Index 1 (red) gives 4, or 12 when bold; index 9 gives 12 either way. A default colour gives the
// fallback, so bold default text is 7 + 8 = 15.
int PcColour(const VTermColor& colour, int fallback, bool bright) {
  if ((colour.type & VTERM_COLOR_DEFAULT_MASK) != 0 || !VTERM_COLOR_IS_INDEXED(&colour)) {
    return fallback + (bright ? 8 : 0);
  }
  int index = colour.indexed.idx;
  // The 256-colour palette beyond the first 16 has no PC number; Cell keeps the index itself in
  // fore_index and back_index.
  if (index >= 16) return fallback;
  return kAnsiToPc[index % 8] + ((index >= 8 || bright) ? 8 : 0);
}

int IndexedColour(const VTermColor& colour) {
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
}

}  // namespace

// Plain static functions, as a C library needs; self is the TerminalScreen that the constructor
// registered.
struct TerminalScreen::Events {
  static void OnOutput(const char* bytes, size_t length, void* self) {
    // Only gathered here; Write looks at it after each byte.
    static_cast<TerminalScreen*>(self)->output_.append(bytes, length);
  }
  static int OnProperty(VTermProp property, VTermValue* value, void* self) {
    if (property == VTERM_PROP_CURSORVISIBLE) {
      static_cast<TerminalScreen*>(self)->cursor_visible_ = value->boolean;
    }
    return 1;
  }
  static int OnBell(void* self) {
    ++static_cast<TerminalScreen*>(self)->bells_;
    return 1;
  }
  static const VTermScreenCallbacks* Callbacks() {
    // Static, because libvterm keeps the pointer and not a copy of the table.
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks screen{};
      screen.settermprop = &OnProperty;
      screen.bell = &OnBell;
      return screen;
    }();
    return &callbacks;
  }
};

TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
  // Always UTF-8, whatever the caller's terminal reads, since Feed converts CP437 first.
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &Events::OnOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, Events::Callbacks(), this);
  // Comes after the callbacks are set, so that the properties it sets are reported to them.
  vterm_screen_reset(screen_, 1);
}

TerminalScreen::~TerminalScreen() {
  // This frees the screen layer too; screen_ belongs to vterm_.
  vterm_free(vterm_);
}

void TerminalScreen::Feed(std::string_view bytes,
                          const std::function<void(const std::string&)>& answer) {
  Write(utf8_ ? std::string(bytes) : Cp437ToUtf8(bytes), answer);
}

// Takes UTF-8 whatever utf8_ says, and replies are dropped because there is no answer function.
void TerminalScreen::FeedUtf8(std::string_view text) {
  Write(text, {});
}

void TerminalScreen::Write(std::string_view utf8,
                           const std::function<void(const std::string&)>& answer) {
  // Byte by byte, so that an answer carries the cursor as it was at its request.
  for (char c : utf8) {
    vterm_input_write(vterm_, &c, 1);
    if (output_.empty()) continue;
    std::string reply;
    // Empties output_ before the answer runs, so that a reply is not handed over twice.
    reply.swap(output_);
    // A cursor report ends in R, as in ESC [ 5 ; 10 R. Other replies of the terminal are
    // discarded.
    if (answer && reply.size() > 2 && reply.back() == 'R') answer(reply);
  }
}

ScreenCell TerminalScreen::Cell(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  ScreenCell result;
  result.byte = Cp437Byte(cell.chars[0]);
  if (cell.chars[0] != 0) result.code = cell.chars[0];
  result.fore = PcColour(cell.fg, 7, cell.attrs.bold);
  // Backgrounds keep only the eight basic colours: 12 becomes 4.
  result.back = PcColour(cell.bg, 0, false) & 7;
  result.blink = cell.attrs.blink;
  result.fore_index = IndexedColour(cell.fg);
  result.back_index = IndexedColour(cell.bg);
  // Swapped last, after the defaults are filled in: plain text of 7 on 0 reads as 0 on 7. The two
  // index fields are not swapped.
  if (cell.attrs.reverse) std::swap(result.fore, result.back);
  return result;
}

// One byte per column, so column n stands at position n - 1.
std::string TerminalScreen::PaddedRow(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += Cell(row, column).byte;
  return text;
}

std::string TerminalScreen::Row(int row) const {
  std::string text = PaddedRow(row);
  // For a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> TerminalScreen::Rows() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= rows_; ++row) rows.push_back(Row(row));
  return rows;
}

// Looks at one row at a time, as CP437 bytes with trailing spaces cut. Text that wraps onto the
// next row is not found, nor is a trailing space after a row's last character.
bool TerminalScreen::Shows(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

int TerminalScreen::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int TerminalScreen::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

}  // namespace mq::testing
