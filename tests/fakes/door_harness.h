#pragma once
// A door on fakes: an in-memory line, keyboard, clock and screen, for the door library's unit
// tests.
#include <memory>
#include <string>

#include "bulletin/top_ten.h"
#include "door/door_context.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_endpoint.h"
#include "fakes/fake_keyboard.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_waiter.h"
#include "game/game_flow.h"
#include "machine/local_screen.h"

namespace mq::fakes {

class DoorHarness {
 public:
  explicit DoorHarness(std::string command_line = "MARBLEQ.CFG /FD",
                       machine::DateTime start = {2026, 12, 21, 10, 0, 0, 0})
      : clock(start),
        opener(line),
        serial_line(opener),
        waiter(clock),
        ctx(door::Platform{clock, opener, serial_line, keyboard, waiter, shell, local,
                           [this](int16_t& major, int16_t& minor) {
                             major = dos_major;
                             minor = 0;
                           }},
            std::move(command_line)) {
    game::NameTheDoor(ctx);
    ctx.read_bulletin_name = [this](std::string& name) {
      return bulletin::ReadTopTenBulletinName(ctx.DoorShortName, name,
                                              machine::LockWait{clock, {}}) ==
             bulletin::TopTenDataState::kDamaged;
    };
  }

  // A remote ANSI caller on an open line, as after start-up.
  void RemoteCall() {
    ctx.call.LocalMode = 0;
    ctx.call.LocalScreen = -1;
    ctx.call.AnsiTerminal = -1;
    ctx.call.ColorMode = -1;
    ctx.call.BaudText = "38400";
    ctx.call.ComPort = 1;
    ctx.call.TimeLeftAtEntry = 60;
    ctx.call.TimeLeft = 60;
    ctx.call.UserName = "JOHN SMITH";
    machine::DateTime now = clock.Now();
    ctx.call.DoorStartMinutes = static_cast<int16_t>(now.hour * 60 + now.minute);
    ctx.call.LogonMinutes = ctx.call.DoorStartMinutes;
    ctx.UseFossil = 1;
    ctx.line.SerialOpen(1, ctx.FossilStatus, {.fossil = true});
    ctx.line.SetCarrierEventEnabled(true);
  }

  // Runs the script at every wait: the test types or hangs up at given times.
  void OnWait(std::function<void(const machine::DateTime&)> script) {
    waiter.script = std::move(script);
  }

  std::string Sent() const { return line.sent; }

  int16_t dos_major = 7;
  FakeLineState line;
  FakeClock clock;
  FakeOpener opener;
  machine::SerialLine serial_line;
  FakeKeyboard keyboard;
  FakeWaiter waiter;
  FakeShell shell;
  machine::LocalScreen local;
  door::DoorContext ctx;
};

}  // namespace mq::fakes
