#pragma once
// One screen context for the screen tests: a colour ANSI caller on a fake line, the sysop's screen
// model shown, a fake clock. Cases change the call record before they run.
#include <string>
#include <utility>

#include "fakes/fake_clock.h"
#include "fakes/fake_endpoint.h"
#include "machine/local_screen.h"
#include "machine/serial_line.h"
#include "screen/screen_context.h"

namespace mq::screen::testing {

struct ScreenHarness {
  fakes::FakeLineState line_state;
  fakes::FakeOpener opener{line_state};
  machine::SerialLine line{opener};
  machine::LocalScreen local;
  fakes::FakeClock clock{{2026, 12, 22, 10, 30, 0, 0}};
  dropfile::CallRecord call;
  CursorModel cursor;
  std::string DoorTitle = "MARBLE QUIZ";
  std::string DoorVersion = "V.1.0A";
  std::string InputText;
  int16_t HelpLineShown = 0;
  ScreenContext ctx{call,      cursor,      line,      local,        clock,
                    DoorTitle, DoorVersion, InputText, HelpLineShown};

  ScreenHarness() {
    int16_t status = 0;
    line.SerialOpen(1, status, {.fossil = true});
    call.AnsiTerminal = -1;
    call.ColorMode = -1;
    call.LocalScreen = -1;
    call.LocalMode = 0;
  }

  // What the caller got since the last call.
  std::string TakeSent() { return std::exchange(line_state.sent, {}); }
  std::string LocalRow(int row) const { return local.memory.RowText(row).data(); }
  const machine::Cell& LocalCell(int row, int col) const { return local.memory.At(row, col); }
};

}  // namespace mq::screen::testing
