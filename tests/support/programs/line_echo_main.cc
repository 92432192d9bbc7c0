// line_echo: holds the caller's line the way the door does, for the end-to-end tests of the
// line layer. Opens port 1 through SerialLine, greets with the local date and time
// ("line_echo ready yyyy-mm-dd hh:mm"), echoes every byte it receives, and ends: 0 when the
// caller types Q, 3 on a lost carrier, 4 on SIGHUP or SIGTERM, 2 when the line cannot be
// opened. Every way out gives the line back through the destructors.
#include <cstdio>
#include <string>

#include "machine/clock.h"
#include "machine/input_waiter.h"
#include "machine/local_keyboard.h"
#include "machine/serial_endpoint.h"
#include "machine/serial_line.h"
#include "machine/signals.h"

namespace {

using namespace mq::machine;

int Echo(SerialLine& line, InputWaiter& waiter) {
  DateTime now = SystemClock().Now();
  char greeting[64];
  std::snprintf(greeting, sizeof greeting, "line_echo ready %04d-%02d-%02d %02d:%02d\r\n", now.year,
                now.month, now.day, now.hour, now.minute);
  line.SerialSendString(greeting);
  for (;;) {
    waiter.WaitForInput(1000);
    std::string typed;
    while (line.SerialCharReady()) typed += static_cast<char>(line.SerialReadChar());
    bool quit = typed.find('Q') != std::string::npos;
    if (!typed.empty()) line.SerialSendString(typed);
    if (HangupSignalled()) return 4;
    if (line.TakeCarrierEvent() || line.SerialCarrierLost()) return 3;
    if (quit) {
      line.SerialSendString("\r\nbye\r\n");
      return 0;
    }
  }
}

}  // namespace

int main() {
  InstallLineSignals();
  auto opener = MakeSystemEndpointOpener();
  SerialLine line(*opener);
  int16_t status = 0;
  line.SerialOpen(1, status, {.fossil = true});
  if (status != kFossilPresent) {
    std::fprintf(stderr, "line_echo: %s\n", line.LastOpenError().c_str());
    return 2;
  }
  line.SetCarrierEventEnabled(true);
  NoKeyboard keyboard;
  PollWaiter waiter(line, keyboard);
  int code = Echo(line, waiter);
  line.SerialClose();
  return code;
}
