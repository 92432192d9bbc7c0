#pragma once
// The 16 colours of the PC text palette, by the numbers Display, the primitives and the local
// screen writer take: foregrounds 0-15, backgrounds 0-7.
#include <cstdint>

namespace mq::screen {

enum PcColour : int16_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGray = 7,
  kDarkGray = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
  // Added to a foreground for the local writer and PackAttr (16-31): the colour blinks.
  kBlink = 16,
};

}  // namespace mq::screen
