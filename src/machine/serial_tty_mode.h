#pragma once
// A terminal line held by the door: raw mode with the door's flow control while held, the
// settings as found once released.
#include <termios.h>

#include <memory>
#include <string>

namespace mq::machine {

class TtyMode {
 public:
  // Puts the terminal on `fd` in raw mode: no echo, no line editing, no signals from keys, no
  // output processing, one byte at a time, RTS/CTS and XON/XOFF flow control. Speed, character
  // size, parity and CLOCAL stay as found. HUPCL is cleared while the door holds the line, so
  // that a door killed on the spot never drops DTR.
  // nullptr with *error set when `fd` is no terminal or refuses the settings.
  static std::unique_ptr<TtyMode> Apply(int fd, std::string* error);
  // Puts every found setting back, HUPCL included: the line is the BBS's, which holds it open,
  // so the door's own close is never the last and never hangs up.
  ~TtyMode();
  // The door's raw settings once more.
  void Reapply();
  TtyMode(const TtyMode&) = delete;
  TtyMode& operator=(const TtyMode&) = delete;

  // True when the device reports modem status lines (a UART or USB adapter, not a pty); asked once,
  // when the line is taken.
  bool HasModemLines() const { return modem_lines_; }
  // Carrier detect; true on a device without modem lines, which is not asked.
  bool CarrierDetected() const;

 private:
  TtyMode(int fd, const termios& found);

  int fd_;
  termios found_;
  bool modem_lines_;
};

// The raw settings TtyMode applies to `found`; pure, for the tests.
termios RawLineSettings(const termios& found);

}  // namespace mq::machine
