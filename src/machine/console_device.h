#pragma once
// The console device: an ANSI.SYS-style interpreter writing into the local screen through the
// writer (its cursor and window). It keeps its own attribute, as ANSI.SYS did. Pure: bytes in,
// screen changed.
#include <string>
#include <string_view>

#include "machine/screen_writer.h"

namespace mq::machine {

class ConsoleDevice {
 public:
  explicit ConsoleDevice(ScreenWriter& writer) : writer_(writer) {}
  void Write(std::string_view bytes);

 private:
  ScreenWriter& writer_;
  // Interpreter state (escape sequence in progress, saved cursor, attribute) is the implementer's.
  std::string pending_;
  int saved_row_ = 1, saved_col_ = 1;
  uint8_t attr_ = 0x07;
  int state_ = 0;
};

}  // namespace mq::machine
