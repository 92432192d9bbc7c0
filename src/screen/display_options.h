#pragma once
// Display's options after the text and its colour, named: both the screen's and the door's
// Display take them. Each is 0 unless given.
#include <cstdint>

namespace mq::screen {

struct DisplayOptions {
  int16_t Back = 0;      // background colour 0-7
  int16_t Blink = 0;     // non-zero: the text blinks
  int16_t Bell = 0;      // non-zero: the caller's bell rings after the text
  int16_t Row = 0;       // 0 keeps the tracked row
  int16_t Col = 0;       // 0 keeps the tracked column
  int16_t NewLine = 0;   // non-zero: a line break follows
  int16_t Center = 0;    // 1: centred on the row
  int16_t CaseMode = 0;  // every caller writes its text unchanged
  int16_t Markup = 0;    // non-zero: colour markup pairs are interpreted
};

}  // namespace mq::screen
