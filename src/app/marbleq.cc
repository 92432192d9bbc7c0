// marbleq: the Marble Quiz door. Builds the real machine objects and runs one call.
#include <memory>

#include "door/command_line.h"
#include "door/door_context.h"
#include "door/door_run.h"
#include "game/game_flow.h"
#include "machine/clock.h"
#include "machine/input_waiter.h"
#include "machine/line_endpoint.h"
#include "machine/local_keyboard.h"
#include "machine/local_screen.h"
#include "machine/machine_routines.h"
#include "machine/program_end.h"
#include "machine/signals.h"
#include "machine/sysop_shell.h"

namespace {

class NoShell final : public mq::machine::SysopShell {
 public:
  void Run() override {}
};

int RunOneCall(int argc, const char* const* argv) {
  using namespace mq;
  machine::InstallLineSignals();
  machine::LocalScreen local;
  machine::NoKeyboard keyboard;
  NoShell shell;
  std::unique_ptr<machine::EndpointOpener> opener = machine::MakeSystemEndpointOpener();
  machine::SystemClock clock;
  // The waiter needs the line, which lives in the context: it is made right after.
  struct LateWaiter final : machine::InputWaiter {
    machine::InputWaiter* inner = nullptr;
    void WaitForInput(int ms) override { inner->WaitForInput(ms); }
  } waiter;
  door::DoorContext ctx(door::Platform{clock, *opener, keyboard, waiter, shell, local,
                                       machine::GetDosVersion},
                        door::JoinArguments(argc, argv));
  machine::PollWaiter poll_waiter(ctx.line, keyboard);
  waiter.inner = &poll_waiter;
  door::RunDoor(ctx, [&] { game::RunGame(ctx); });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return RunOneCall(argc, argv);
  } catch (const mq::machine::ProgramEnd& end) {
    return end.exit_code;
  }
}
