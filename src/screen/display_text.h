#pragma once
// Display's pure part: the two copies of a text, the cursor rules and the bytes of the output.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dropfile/call_record.h"
#include "screen/display_options.h"
#include "screen/screen_context.h"

namespace mq::screen {

struct DisplayCopies {
  std::string coloured;  // colour sequences, the text and its coloured stretches
  std::string plain;     // the text without markup
};

// The coloured and the plain copy of Text in Fore on options.Back, blinking with options.Blink
// (markup interpreted when options.Markup is non-zero; the stretches are coloured unless literal
// is set). The other options do not change the copies.
DisplayCopies ComposeCopies(const dropfile::CallRecord& call, std::string_view Text, int16_t Fore,
                            const DisplayOptions& options, bool literal);

// A Row or Col of 0 keeps the tracked position.
void MoveCursor(CursorModel& cursor, int16_t Row, int16_t Col);
// Rows 1-23 and columns 1-80.
void LimitCursor(CursorModel& cursor);
// The column that centres a text of this length, or `col` when the text is wider than the line.
int16_t CentredColumn(size_t length, int16_t col);
// What both screens get: positioning, colour and reset for an ANSI caller, the plain text
// otherwise.
std::string DisplayOutput(const dropfile::CallRecord& call, const CursorModel& cursor,
                          const DisplayCopies& copies);
// The column after writing `length` characters from `col`: Display never wraps.
int16_t ColumnAfter(int16_t col, size_t length);

}  // namespace mq::screen
