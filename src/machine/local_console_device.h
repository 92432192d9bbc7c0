#pragma once
// The console device: an ANSI.SYS-style interpreter writing into the local screen through the
// writer (its cursor and window). It keeps its own attribute, as ANSI.SYS did. Pure: bytes in,
// screen changed.
//
// Understood: CUP (H, f), CUU/CUD/CUF/CUB (A-D), ED (2J), EL (K), SGR (m: 0, 1, 5, 7, 30-37,
// 40-47), save/restore cursor (s, u); CR, LF, BS, TAB, BEL. Every other byte is a CP437 glyph.
// Cursor positions stay inside the writer's window, so output placed or scrolled by a sequence
// reaches the status rows only while the window covers them. ESC[2J blanks the window (not the
// whole screen) and homes the cursor to its top-left. Other sequences are read to their end and
// dropped; a sequence may be split across Write calls.
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/local_screen_writer.h"

namespace mq::machine {

class ConsoleDevice {
 public:
  explicit ConsoleDevice(ScreenWriter& writer) : writer_(writer) {}
  void Write(std::string_view bytes);
  // The attribute glyphs are written in now.
  uint8_t Attr() const { return attr_; }

 private:
  enum State { kText, kEscape, kSequence };

  void Byte(uint8_t byte);
  void TextByte(uint8_t byte);
  void SequenceByte(uint8_t byte);
  void Dispatch(uint8_t final_byte);
  int Param(size_t index, int missing) const;
  size_t ParamCount() const;
  void MoveTo(int row, int col);
  void Tab();
  void SelectRendition();
  void ApplyRendition(int code);
  void UpdateAttr();
  void EraseWindow();
  void EraseToEndOfLine();

  ScreenWriter& writer_;
  std::string pending_;           // parameter bytes of the sequence in progress
  bool ignore_sequence_ = false;  // private, with intermediates, or too long: read and dropped
  int saved_row_ = 1, saved_col_ = 1;
  uint8_t attr_ = 0x07;
  int state_ = kText;
  // SGR state; the attribute follows from it.
  int fore_ = 7, back_ = 0;
  bool bold_ = false, blink_ = false, reverse_ = false;
};

}  // namespace mq::machine
