/*
 * Asks the terminal for its cursor position, at most twice, and takes a "[" in the reply as proof
 * of ANSI. With no such reply AnsiTerminal keeps its earlier value.
 */
#include "door/terminal_detect.h"

#include "door/caller_charset.h"
#include "door/carrier_watch.h"
#include "door/output.h"
#include "machine/machine_routines.h"

namespace mq::door {
namespace {

// Reads what the terminal sent; true when it holds the "[" of a cursor-position report.
bool AnsweredLikeAnsi(DoorContext& ctx) {
  while (ctx.line.SerialCharReady()) {
    if (ctx.line.SerialReadChar() == '[') return true;
  }
  return false;
}

}  // namespace

void DetectTerminal(DoorContext& ctx) {
  if (ctx.call.LocalCall()) {
    ctx.call.AnsiTerminal = -1;
    return;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Input from before the request must go, or a "[" typed earlier would count as the answer.
    ctx.line.SerialPurgeInput();
    SendRaw(ctx, std::string(kEscChar) + "[6n");
    machine::DelaySeconds(ctx.platform.clock, 2);
    bool ansi = AnsweredLikeAnsi(ctx);
    ServeCarrierEvent(ctx);
    if (ansi) {
      ctx.call.AnsiTerminal = -1;
      // Drops the rest of the report, such as "12;1R", which would otherwise be read as typed
      // keys.
      ctx.line.SerialPurgeInput();
      if (ctx.probe_charset) ProbeCallerCharset(ctx);
      return;
    }
  }
}

}  // namespace mq::door
