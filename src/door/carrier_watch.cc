/*
 * Answers whether the caller has hung up and, when a carrier event is served, either ends the
 * program or hands the call back to the game as a local one.
 */
#include "door/carrier_watch.h"

#include "door/door_exit.h"
#include "door/local_text.h"
#include "door/output.h"
#include "screen/colours.h"

namespace mq::door {

using enum screen::PcColour;

void CarrierLost(DoorContext& ctx) {
  // The line is given up here: nothing more may raise the event while we end or go local.
  ctx.line.SetCarrierEventEnabled(false);
  // CallerGone must be set on this path because control returns to the game: LocalCallerHungUp
  // answers false from then on, so a hang-up signal that stays raised is not reported again to the
  // call that is now local.
  if (ctx.ExitOnCarrierLoss == 0) {
    ctx.CallerGone = 1;
    ctx.call.LocalMode = 1;
    ctx.line.SerialClose();
    return;
  }
  if (ctx.call.LocalShown()) {
    ClearScreen(ctx, kBlack);
    machine::ScreenWriter& writer = ctx.platform.local.writer;
    writer.SetCursor(10, 20);
    LocalWrite(writer, "Carrier lost ...", kLightRed, kBlack);
    LocalWrite(writer, " Loading " + ctx.call.BbsName, kLightCyan, kBlack);
    writer.NewLine();
  }
  DoorExit(ctx, "N");
}

namespace {

bool LocalCallerHungUp(DoorContext& ctx) {
  return ctx.CallerGone == 0 && ctx.platform.hangup_signalled();
}

}  // namespace

bool CallerHungUp(DoorContext& ctx) {
  return ctx.call.RemoteCall() ? ctx.line.SerialCarrierLost() : LocalCallerHungUp(ctx);
}

bool CallerHungUpBetweenWaits(DoorContext& ctx) {
  return ctx.call.RemoteCall() ? ctx.line.WatchedCarrierLost() : LocalCallerHungUp(ctx);
}

void ServeCarrierEvent(DoorContext& ctx) {
  if (ctx.line.TakeCarrierEvent()) CarrierLost(ctx);
}

}  // namespace mq::door
