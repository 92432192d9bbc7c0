// Display: one text to the sysop's screen and to the caller, in step; NewLines: line breaks on
// both screens.
#include "screen/display.h"

#include "screen/colours.h"
#include "screen/display_text.h"

namespace mq::screen {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr char kBell = '\a';
constexpr int16_t kLastTextRow = 23;

// The local copy goes first, through the console device so that its ANSI sequences take effect.
// It is written whether or not the sysop's terminal shows it (F9): the screen model always holds
// the call's screen, for the repaint after a shell or a chat.
void WriteBothCopies(ScreenContext& ctx, const std::string& output, int16_t Bell) {
  ctx.local.writer.SetCursor(ctx.cursor.CursorRow, ctx.cursor.CursorCol);
  ctx.local.console.Write(output);
  if (ctx.call.RemoteCall()) {
    if (Bell == 0) {
      ctx.line.SerialSendString(output);
    } else {
      ctx.line.SerialSendString(output + kBell);
    }
  }
}

}  // namespace

void Display(ScreenContext& ctx, std::string_view Text, int16_t Fore,
             const DisplayOptions& options) {
  CursorModel& cursor = ctx.cursor;
  MoveCursor(cursor, options.Row, options.Col);
  const DisplayCopies copies =
      ComposeCopies(ctx.call, Text, Fore, options, cursor.LiteralNext != 0);
  LimitCursor(cursor);
  if (options.Center == 1) cursor.CursorCol = CentredColumn(copies.plain.size(), cursor.CursorCol);
  WriteBothCopies(ctx, DisplayOutput(ctx.call, cursor, copies), options.Bell);
  cursor.CursorCol = ColumnAfter(cursor.CursorCol, copies.plain.size());
  if (options.NewLine != 0) NewLines(ctx, 1);
  ctx.local.writer.SetColor(kBrightWhite, kBlack);
  cursor.LiteralNext = 0;
}

void NewLines(ScreenContext& ctx, int16_t Count) {
  if (Count < 1) return;
  for (int16_t i = 0; i < Count; ++i) {
    if (ctx.call.RemoteCall()) ctx.line.SerialSendString(kCrLf);
    ctx.local.writer.NewLine();
    if (++ctx.cursor.CursorRow > kLastTextRow) {
      ctx.cursor.CursorRow = kLastTextRow;
      // On the bottom row the caller gets a second line break, except right after a bare Enter.
      if (ctx.InputText != "\r" && ctx.call.RemoteCall()) ctx.line.SerialSendString(kCrLf);
    }
  }
  ctx.cursor.CursorCol = 1;
}

}  // namespace mq::screen
