/*
 * Hands the door's drawing calls to the screen routines on ctx.Screen(), and raw bytes to the
 * caller's line, then serves a carrier event. The order matters: a loss met while sending is acted
 * on once the routine has returned, not halfway through its drawing.
 */
#include "door/output.h"

#include "door/carrier_watch.h"
#include "screen/display.h"
#include "screen/primitives.h"
#include "screen/status_line.h"

namespace mq::door {

void Display(DoorContext& ctx, std::string_view Text, int16_t Fore,
             const screen::DisplayOptions& options) {
  screen::Display(ctx.Screen(), Text, Fore, options);
  ServeCarrierEvent(ctx);
}

void NewLines(DoorContext& ctx, int16_t Count) {
  screen::NewLines(ctx.Screen(), Count);
  ServeCarrierEvent(ctx);
}

void ClearScreen(DoorContext& ctx, int16_t Colour) {
  screen::ClearScreen(ctx.Screen(), Colour);
  ServeCarrierEvent(ctx);
}

void ClrMol(DoorContext& ctx, int16_t Row, int16_t Col, int16_t Width, int16_t Back) {
  screen::ClrMol(ctx.Screen(), Row, Col, Width, Back);
  ServeCarrierEvent(ctx);
}

void ClrEol(DoorContext& ctx, int16_t Row, int16_t Col, int16_t Back) {
  screen::ClrEol(ctx.Screen(), Row, Col, Back);
  ServeCarrierEvent(ctx);
}

// Neither this nor HelpLine serves a carrier event, so one that is pending waits for the next call
// that does.
void StatusLine(DoorContext& ctx) {
  screen::StatusLine(ctx.Screen());
}
void HelpLine(DoorContext& ctx) {
  screen::HelpLine(ctx.Screen());
}

void SendRaw(DoorContext& ctx, std::string_view bytes) {
  ctx.line.SerialSendString(bytes);
  ServeCarrierEvent(ctx);
}

}  // namespace mq::door
