/*
 * Shows one text while the door waits and takes it away again; shown_ pairs the two calls, so a
 * repeated Show or Clear does nothing.
 */
#include "door/wait_line.h"

#include "door/output.h"
#include "screen/colours.h"

namespace mq::door {
namespace {

using enum screen::PcColour;

constexpr int16_t kLastTextRow = 23;

bool Ansi(const DoorContext& ctx) {
  return ctx.call.AnsiTerminal == -1;
}

}  // namespace

void WaitLine::Show(DoorContext& ctx) {
  if (shown_) return;
  shown_ = true;
  row_ = ctx.cursor.CursorRow;
  col_ = ctx.cursor.CursorCol;
  if (Ansi(ctx)) {
    Display(ctx, text_, kLightCyan, {.Row = kLastTextRow, .Col = 1, .Center = 1});
    return;
  }
  // The text must start in column 1, because Clear blanks from there and would wipe anything
  // before it.
  if (ctx.cursor.CursorCol != 1) NewLines(ctx, 1);
  Display(ctx, text_, kLightCyan);
}

void WaitLine::Clear(DoorContext& ctx) {
  if (!shown_) return;
  shown_ = false;
  if (Ansi(ctx)) {
    ClrEol(ctx, kLastTextRow, 1, kBlack);
    Display(ctx, "", kLightGray, {.Row = row_, .Col = col_});
    return;
  }
  // A terminal without ANSI goes back to the line's start, blanks it and stays there.
  Display(ctx, "\r" + std::string(text_.size(), ' ') + "\r", kLightGray);
  // The last carriage return leaves the caller's cursor in column 1, and the model must agree.
  ctx.cursor.CursorCol = 1;
}

}  // namespace mq::door
