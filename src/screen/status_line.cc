// The sysop's rows 24 and 25: the status line with the call's time counters, and the help line.
#include "screen/status_line.h"

#include "screen/colours.h"
#include "screen/status_fields.h"

namespace mq::screen {
namespace {

constexpr int kFirstSysopRow = 24;
constexpr int kLastSysopRow = 25;
constexpr int kLastTextRow = 23;
constexpr int kLastColumn = 80;

// Cell by cell, so that a long field never wraps onto the next row or scrolls the screen.
void PaintRow(machine::VideoMemory& memory, int row, const Fields& fields) {
  for (const Field& field : fields) {
    for (size_t i = 0; i < field.text.size(); ++i) {
      const int col = field.col + static_cast<int>(i);
      if (col > kLastColumn) break;
      if (col >= 1) memory.At(row, col) = {static_cast<uint8_t>(field.text[i]), field.attr};
    }
  }
}

// Leaves the cursor hidden and the window open down to row 25, so ReturnToTextWindow has to follow
// before anything else is written.
void OpenSysopRows(machine::LocalScreen& local) {
  local.writer.ShowCursor(false);
  local.writer.SetWindow(1, kLastSysopRow);
  // PaintRow touches only the cells its fields cover, so without this fill the gaps would still
  // show the line drawn before.
  local.memory.Fill(kFirstSysopRow, kLastSysopRow, machine::Cell{' ', kBarAttr});
}

void DrawRows(ScreenContext& ctx, const Fields& row24, const Fields& row25) {
  OpenSysopRows(ctx.local);
  PaintRow(ctx.local.memory, kFirstSysopRow, row24);
  PaintRow(ctx.local.memory, kLastSysopRow, row25);
  ReturnToTextWindow(ctx);
}

}  // namespace

void ReturnToTextWindow(ScreenContext& ctx) {
  machine::ScreenWriter& writer = ctx.local.writer;
  writer.SetWindow(1, kLastTextRow);
  writer.SetColor(kBrightWhite, kBlack);
  // The position comes from the cursor model, not from the writer, whose own cursor is no guide
  // after the window changes.
  writer.SetCursor(ctx.cursor.CursorRow, ctx.cursor.CursorCol);
  writer.ShowCursor(true);
}

void StatusLine(ScreenContext& ctx) {
  const machine::DateTime now = ctx.clock.Now();
  // Comes before the check below, so the counters move on while the local screen is hidden, and
  // before the rows that are built from them.
  UpdateTimeCounters(ctx.call, now);
  if (!ctx.call.LocalShown()) return;
  ctx.HelpLineShown = 0;
  DrawRows(ctx, StatusRow24(ctx.call, ctx.DoorTitle + ctx.DoorVersion), StatusRow25(ctx.call, now));
}

void HelpLine(ScreenContext& ctx) {
  // A toggle: 0 draws the help line, 1 the status line, and another value does nothing. The flag
  // flips even while nothing is shown.
  if (ctx.HelpLineShown == 0) {
    ctx.HelpLineShown = 1;
    if (ctx.call.LocalShown()) DrawRows(ctx, HelpRow24(ctx.call), HelpRow25(ctx.call));
  } else if (ctx.HelpLineShown == 1) {
    ctx.HelpLineShown = 0;
    if (ctx.call.LocalShown()) StatusLine(ctx);
  }
}

}  // namespace mq::screen
