/*
 * Interprets a byte stream with a three-state machine: plain text, just after ESC, and inside a
 * control sequence. The state and the collected parameter bytes are members, so they carry over
 * from one Write to the next. A final byte hands the collected parameters to Dispatch, which moves
 * the cursor, erases or changes the colours. Text and erasing use this class's own attribute,
 * while cursor, window and pending wrap belong to the writer and are shared with whoever else uses
 * it.
 */
#include "machine/local_console_device.h"

#include <algorithm>
#include <array>

namespace mq::machine {

namespace {

constexpr uint8_t kEsc = 27;
constexpr size_t kMaxParameterBytes = 64;
constexpr int kMaxParameter = 9999;

// ANSI colour numbers (red = 1, blue = 4) to PC colour numbers (blue = 1, red = 4).
constexpr std::array<int, 8> kPcColor = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsParameterByte(uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool IsIntermediateByte(uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool IsFinalByte(uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

}  // namespace

void ConsoleDevice::Write(std::string_view bytes) {
  for (char c : bytes) Byte(static_cast<uint8_t>(c));
}

void ConsoleDevice::Byte(uint8_t byte) {
  switch (state_) {
    case kText:
      TextByte(byte);
      return;
    case kEscape:
      // Back to text before the byte is looked at, since TextByte may set kEscape again: in ESC
      // ESC [ the second ESC still opens the sequence.
      state_ = kText;
      if (byte == '[') {
        state_ = kSequence;
        pending_.clear();
        ignore_sequence_ = false;
        return;
      }
      TextByte(byte);  // ESC without "[" introduces nothing: it is dropped
      return;
    default:
      SequenceByte(byte);
      return;
  }
}

void ConsoleDevice::TextByte(uint8_t byte) {
  switch (byte) {
    case kEsc:
      state_ = kEscape;
      return;
    case '\r':
      writer_.CarriageReturn();
      return;
    case '\n':
      writer_.LineFeed(attr_);
      return;
    case '\b':
      writer_.SetCursor(writer_.Row(), std::max(1, writer_.Col() - 1));
      return;
    case '\t':
      Tab();
      return;
    case '\a':
      writer_.Beep();
      return;
    default:
      writer_.PutCell(byte, attr_);
      return;
  }
}

// A byte that cannot belong to a sequence ends it unfinished and counts as text.
void ConsoleDevice::SequenceByte(uint8_t byte) {
  if (IsParameterByte(byte)) {
    // A 65th parameter byte drops the whole sequence, so a cut-off parameter list is never carried
    // out.
    if (pending_.size() < kMaxParameterBytes)
      pending_.push_back(static_cast<char>(byte));
    else
      ignore_sequence_ = true;
    // "ESC[?25h" is read through to its "h" and does nothing, because "?" marks it ignored.
    if (byte != ';' && (byte < '0' || byte > '9')) ignore_sequence_ = true;
    return;
  }
  if (IsIntermediateByte(byte)) {
    ignore_sequence_ = true;
    return;
  }
  state_ = kText;
  if (!IsFinalByte(byte)) {
    TextByte(byte);
    return;
  }
  if (!ignore_sequence_) Dispatch(byte);
}

size_t ConsoleDevice::ParamCount() const {
  return static_cast<size_t>(std::count(pending_.begin(), pending_.end(), ';')) + 1;
}

// Parameter `index` (0-based) of the pending sequence; `missing` when it is empty or absent.
int ConsoleDevice::Param(size_t index, int missing) const {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = pending_.find(';', start);
    if (start == std::string::npos) return missing;
    ++start;
  }
  // With "5;;12" pending, index 1 has start and end both at 2 and gives `missing`, while index 2
  // gives 12.
  size_t end = std::min(pending_.find(';', start), pending_.size());
  if (end == start) return missing;
  // The cap at each step keeps a long run of digits from overflowing int.
  int value = 0;
  for (size_t i = start; i < end; ++i)
    value = std::min(value * 10 + (pending_[i] - '0'), kMaxParameter);
  return value;
}

void ConsoleDevice::Dispatch(uint8_t final_byte) {
  const int row = writer_.Row(), col = writer_.Col();
  // A parameter of 0 counts as 1, so ESC[A and ESC[0A both move one row.
  const int count = std::max(1, Param(0, 1));
  switch (final_byte) {
    case 'H':  // CUP - ECMA-48 8.3.21
    case 'f':  // HVP - ECMA-48 8.3.63
      MoveTo(std::max(1, Param(0, 1)), std::max(1, Param(1, 1)));
      return;
    case 'A':
      MoveTo(row - count, col);
      return;
    case 'B':
      MoveTo(row + count, col);
      return;
    case 'C':
      // The deferred wrap happens first: after a full row ANSI.SYS stood on the next one already.
      writer_.CompletePendingWrap(attr_);
      MoveTo(writer_.Row(), writer_.Col() + count);
      return;
    case 'D':
      MoveTo(row, col - count);
      return;
    case 'J':
      if (Param(0, 0) == 2) EraseWindow();
      return;
    case 'K':
      if (Param(0, 0) == 0) EraseToEndOfLine();
      return;
    case 'm':
      SelectRendition();
      return;
    case 's':
      saved_row_ = row;
      saved_col_ = col;
      return;
    case 'u':
      MoveTo(saved_row_, saved_col_);
      return;
    default:
      return;
  }
}

void ConsoleDevice::MoveTo(int row, int col) {
  // SetCursor also cancels a pending wrap, even when the position stays the same.
  writer_.SetCursor(std::clamp(row, writer_.WindowTop(), writer_.WindowBottom()),
                    std::clamp(col, 1, VideoMemory::kCols));
}

// Tab stops every 8 columns (9, 17, ... 73), then column 80; the cursor moves, nothing is blanked.
void ConsoleDevice::Tab() {
  writer_.CompletePendingWrap(attr_);
  // Column 1 gives 9 and column 9 gives 17; from 73 on the sum is 81, held to 80.
  int next = ((writer_.Col() - 1) / 8 + 1) * 8 + 1;
  MoveTo(writer_.Row(), std::min(next, VideoMemory::kCols));
}

void ConsoleDevice::SelectRendition() {
  // ESC[m has one empty parameter, read as 0, so it resets. Codes apply left to right: "0;1" ends
  // bold, "1;0" does not.
  for (size_t i = 0, n = ParamCount(); i < n; ++i) ApplyRendition(Param(i, 0));
  UpdateAttr();
}

void ConsoleDevice::ApplyRendition(int code) {
  if (code == 0) {
    fore_ = 7;
    back_ = 0;
    bold_ = blink_ = reverse_ = false;
  } else if (code == 1) {
    bold_ = true;
  } else if (code == 5) {
    blink_ = true;
  } else if (code == 7) {
    reverse_ = true;
  } else if (code >= 30 && code <= 37) {
    fore_ = kPcColor[static_cast<size_t>(code - 30)];
  } else if (code >= 40 && code <= 47) {
    back_ = kPcColor[static_cast<size_t>(code - 40)];
  }
}

// Reverse swaps the two colours; bold brightens whatever shows in front.
void ConsoleDevice::UpdateAttr() {
  int front = reverse_ ? back_ : fore_;
  int behind = reverse_ ? fore_ : back_;
  // ESC[1;33;44m gives fore 6, back 1 and bold, so 0x1E; adding 7 swaps the colours and gives
  // 0x69.
  attr_ = static_cast<uint8_t>((blink_ ? 0x80 : 0) | (behind << 4) | (bold_ ? 8 : 0) | front);
}

void ConsoleDevice::EraseWindow() {
  writer_.Memory().Fill(writer_.WindowTop(), writer_.WindowBottom(), Cell{' ', attr_});
  writer_.SetCursor(writer_.WindowTop(), 1);
}

void ConsoleDevice::EraseToEndOfLine() {
  for (int col = writer_.Col(); col <= VideoMemory::kCols; ++col)
    writer_.Memory().At(writer_.Row(), col) = Cell{' ', attr_};
}

}  // namespace mq::machine
