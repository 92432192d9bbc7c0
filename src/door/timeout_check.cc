#include "door/timeout_check.h"

#include <algorithm>
#include <string>

#include "door/carrier_watch.h"
#include "door/door_exit.h"
#include "door/door_init.h"
#include "door/input_field.h"
#include "door/output.h"
#include "machine/machine_routines.h"
#include "screen/colours.h"

namespace mq::door {
namespace {

using enum screen::PcColour;

// Idle seconds, first and last, in which the idle line is refreshed.
struct RefreshWindow {
  int32_t first, last;
};
constexpr RefreshWindow kRefreshWindows[] = {{50, 55}, {110, 115}};

bool InRefreshWindow(int32_t idle) {
  for (const RefreshWindow& window : kRefreshWindows) {
    if (idle >= window.first && idle <= window.last) return true;
  }
  return false;
}

bool RefreshesIdleLine(const DoorContext& ctx) {
  return ctx.call.RemoteCall() || ctx.call.BaudText != "LOCAL";
}

int16_t IdleLimit(int16_t KbdTimeout) {
  return KbdTimeout < 60 ? int16_t{300} : KbdTimeout;
}

// Puts the idle line's settings on again and looks at the carrier. The line is held all the while:
// closing it would give it back in the BBS's own settings for the wait, where a caller's Ctrl-C
// would end the door and keys would be echoed twice. A line given up for a caller gone is opened
// again, as at start-up.
void RefreshIdlePort(DoorContext& ctx) {
  ctx.line.SetCarrierEventEnabled(false);
  ctx.line.SerialRefresh();
  machine::DelaySeconds(ctx.platform.clock, 2);
  if (!ctx.line.IsOpen()) OpenCallerLine(ctx);
  if (!ctx.line.SerialCarrierLost()) {
    ctx.line.SetCarrierEventEnabled(true);
    ctx.call.LocalMode = 0;
  } else {
    CarrierLost(ctx);
  }
}

}  // namespace

std::string KeyboardTimeoutText(int16_t KbdTimeout) {
  int minutes = KbdTimeout / 60;
  int hundredths = (KbdTimeout % 60) * 100 / 60;
  return "Keyboard timeout after " + std::to_string(minutes) + "." + std::to_string(hundredths) +
         " minutes . . .";
}

void TimeoutCheck(DoorContext& ctx, int32_t& LastKeySeconds) {
  TimeoutCheckAt(ctx, LastKeySeconds, SecondsOfDay(ctx));
}

bool TimeoutCheckAt(DoorContext& ctx, int32_t& LastKeySeconds, int32_t now) {
  if (LastKeySeconds < 1) LastKeySeconds = now;
  int32_t idle = now - LastKeySeconds;
  ctx.KbdTimeout = IdleLimit(ctx.KbdTimeout);
  if (idle > ctx.KbdTimeout) {
    NewLines(ctx, 2);
    Display(ctx, KeyboardTimeoutText(ctx.KbdTimeout), kLightRed,
            {.Bell = 1, .NewLine = 1, .Center = 1});
    machine::DelaySeconds(ctx.platform.clock, 3);
    DoorExit(ctx, "Y");
  }
  if (ctx.call.TimeLeft < 2) {
    NewLines(ctx, 1);
    Display(ctx, "Sorry, but your time has expired!", kLightRed,
            {.Bell = 1, .NewLine = 1, .Center = 1});
    DoorExit(ctx, "Y");
  }
  ctx.platform.local.writer.SetCursor(ctx.cursor.CursorRow, ctx.cursor.CursorCol);
  if (!InRefreshWindow(idle) || !RefreshesIdleLine(ctx)) return false;
  RefreshIdlePort(ctx);
  return true;
}

void TimeoutWakes(const DoorContext& ctx, int32_t LastKeySeconds, int32_t now, NextWake& wake) {
  wake.AtSecond(LastKeySeconds + IdleLimit(ctx.KbdTimeout) + 1);
  if (ctx.call.TimeLeft < 2) wake.NextSecond();
  if (!RefreshesIdleLine(ctx)) return;
  for (const RefreshWindow& window : kRefreshWindows) {
    // The first second after `now` whose idle time lies in the window, if any does.
    const int32_t first = std::max(now + 1, LastKeySeconds + window.first);
    if (first <= LastKeySeconds + window.last) wake.AtSecond(first);
  }
}

}  // namespace mq::door
