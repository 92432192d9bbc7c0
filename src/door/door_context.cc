/*
 * Builds the door's shared state and answers whether the command line asks for local mode.
 */
#include "door/door_context.h"

#include <utility>

#include "door/command_line.h"

namespace mq::door {

// The line is bound through the member platform, since p has been moved from by then. The screen
// context is declared last, so the members it is given already exist.
DoorContext::DoorContext(Platform p, std::string command_line)
    : platform(std::move(p)),
      line(platform.line),
      CommandLine(std::move(command_line)),
      screen_{call,      cursor,      line,      platform.local, platform.clock,
              DoorTitle, DoorVersion, InputText, HelpLineShown} {}

bool DoorContext::CommandLineHasLocal() const {
  return HasSwitch(CommandLine, "LOCAL");
}

}  // namespace mq::door
