#pragma once
// The sysop's rows 24 and 25: the status line (which also recomputes the time counters of the call)
// and the help line.
#include "screen/screen_context.h"

namespace mq::screen {

void StatusLine(ScreenContext& ctx);
void HelpLine(ScreenContext& ctx);
// What both lines leave behind on the local screen: the writer back in rows 1-23, colour 15 on 0,
// the cursor shown at the cursor model.
void ReturnToTextWindow(ScreenContext& ctx);

}  // namespace mq::screen
