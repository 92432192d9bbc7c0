#pragma once
// The sysop's rows 24 and 25: the status line (which also recomputes the time counters of the call)
// and the help line.
#include "screen/screen_context.h"

namespace mq::screen {

void StatusLine(ScreenContext& ctx);
void HelpLine(ScreenContext& ctx);

}  // namespace mq::screen
