#pragma once
// Writing on the sysop's screen only, as the door's own messages do.
#include <cstdint>
#include <string_view>

#include "machine/local_screen.h"

namespace mq::door {

// Clears the whole local screen (rows 1-25) in grey on black, cursor at the top left.
void ClearLocalScreen(machine::LocalScreen& local);
// Writes text at the writer's cursor in the given colours.
void LocalWrite(machine::ScreenWriter& writer, std::string_view text, int fore, int back);
void LocalWriteAt(machine::ScreenWriter& writer, int row, int col, std::string_view text, int fore,
                  int back);
// Clears the local screen, beeps and draws the big "ERROR!" in blinking bright white on red.
void ShowErrorBanner(machine::LocalScreen& local);

}  // namespace mq::door
