// Display's texts and cursor rules, kept apart from the screens they go to.
#include "screen/display_text.h"

#include <algorithm>

#include "screen/display.h"
#include "screen/markup.h"

namespace mq::screen {
namespace {

constexpr int16_t kLastTextRow = 23;
constexpr int16_t kLastColumn = 80;

}  // namespace

DisplayCopies ComposeCopies(const dropfile::CallRecord& call, std::string_view Text, int16_t Fore,
                            const DisplayOptions& options, bool literal) {
  const int16_t Back = options.Back, Blink = options.Blink;
  DisplayCopies copies;
  copies.coloured = ColorSequence(call, Fore, Back);
  copies.coloured += Text;
  // Must run while the colour sequence still leads the text: ApplyBlink overwrites a digit at a
  // fixed position.
  if (Blink != 0) ApplyBlink(call, Fore, Back, copies.coloured);
  copies.plain = Text;
  if (options.Markup != 0) {
    // Goes before ColourMarkup, which erases paired markers from the plain copy too; StripMarkup
    // knows a prefix only by the marker that follows it.
    if (int16_t start = StripStart(copies.plain); start != 0) StripMarkup(copies.plain, start);
    if (!literal) ColourMarkup(call, Fore, Back, Blink, copies.coloured, copies.plain);
  }
  return copies;
}

void MoveCursor(CursorModel& cursor, int16_t Row, int16_t Col) {
  if (Row != 0) cursor.CursorRow = Row;
  if (Col != 0) cursor.CursorCol = Col;
}

void LimitCursor(CursorModel& cursor) {
  cursor.CursorRow = std::clamp<int16_t>(cursor.CursorRow, 1, kLastTextRow);
  cursor.CursorCol = std::clamp<int16_t>(cursor.CursorCol, 1, kLastColumn);
}

int16_t CentredColumn(size_t length, int16_t col) {
  // Tested before the narrowing cast, so the length fits. A length of 20 leaves 60 spare and gives
  // column 30; 79 or 80 gives column 1.
  if (length > static_cast<size_t>(kLastColumn)) return col;
  const int16_t spare = static_cast<int16_t>(kLastColumn - static_cast<int16_t>(length));
  return spare > 1 ? static_cast<int16_t>(spare / 2) : int16_t{1};
}

std::string DisplayOutput(const dropfile::CallRecord& call, const CursorModel& cursor,
                          const DisplayCopies& copies) {
  // Only -1 counts as on, for this flag and for ColorMode below. An ANSI caller without colour
  // still gets positioning and the reset.
  if (call.AnsiTerminal != -1) return copies.plain;
  std::string out;
  out += kEsc;
  out += '[';
  out += std::to_string(cursor.CursorRow);
  out += ';';
  out += std::to_string(cursor.CursorCol);
  out += 'f';
  out += call.ColorMode == -1 ? copies.coloured : copies.plain;
  out += kResetSgr;
  return out;
}

int16_t ColumnAfter(int16_t col, size_t length) {
  // Compared as size_t so that a very long text cannot overflow the column. From column 75 the
  // room is 5: length 4 gives 79, length 10 stops at 80.
  const size_t room = static_cast<size_t>(kLastColumn - std::min(col, kLastColumn));
  return length >= room ? kLastColumn : static_cast<int16_t>(col + static_cast<int16_t>(length));
}

}  // namespace mq::screen
