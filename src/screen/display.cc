// Display: one text to the sysop's screen and to the caller, in step; NewLines: line breaks on
// both screens.
#include "screen/display.h"

#include "screen/display_text.h"

namespace mq::screen {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr char kBell = '\a';
constexpr int16_t kLastTextRow = 23;

bool LocalShown(const dropfile::CallRecord& call) {
  return call.LocalScreen == -1;
}
bool CallerConnected(const dropfile::CallRecord& call) {
  return call.LocalMode == 0;
}

// The local copy goes first, through the console device so that its ANSI sequences take effect.
void WriteBothCopies(ScreenContext& ctx, const std::string& output, int16_t Bell) {
  if (LocalShown(ctx.call)) {
    ctx.local.writer.SetCursor(ctx.cursor.CursorRow, ctx.cursor.CursorCol);
    ctx.local.console.Write(output);
  }
  if (CallerConnected(ctx.call)) {
    if (Bell == 0) {
      ctx.line.SerialSendString(output);
    } else {
      ctx.line.SerialSendString(output + kBell);
    }
  }
}

}  // namespace

void Display(ScreenContext& ctx, std::string_view Text, int16_t Fore, int16_t Back, int16_t Blink,
             int16_t Bell, int16_t Row, int16_t Col, int16_t NewLine, int16_t Center,
             int16_t /*CaseMode: every caller writes its text unchanged*/, int16_t Markup) {
  CursorModel& cursor = ctx.cursor;
  MoveCursor(cursor, Row, Col);
  const DisplayCopies copies =
      ComposeCopies(ctx.call, Text, Fore, Back, Blink, Markup, cursor.LiteralNext != 0);
  LimitCursor(cursor);
  if (Center == 1) cursor.CursorCol = CentredColumn(copies.plain.size(), cursor.CursorCol);
  WriteBothCopies(ctx, DisplayOutput(ctx.call, cursor, copies), Bell);
  cursor.CursorCol = ColumnAfter(cursor.CursorCol, copies.plain.size());
  if (NewLine != 0) NewLines(ctx, 1);
  ctx.local.writer.SetColor(15, 0);
  cursor.LiteralNext = 0;
}

void NewLines(ScreenContext& ctx, int16_t Count) {
  if (Count < 1) return;
  for (int16_t i = 0; i < Count; ++i) {
    if (CallerConnected(ctx.call)) ctx.line.SerialSendString(kCrLf);
    if (LocalShown(ctx.call)) ctx.local.writer.NewLine();
    if (++ctx.cursor.CursorRow > kLastTextRow) {
      ctx.cursor.CursorRow = kLastTextRow;
      // On the bottom row the caller gets a second line break, except right after a bare Enter.
      if (ctx.InputText != "\r" && CallerConnected(ctx.call)) ctx.line.SerialSendString(kCrLf);
    }
  }
  ctx.cursor.CursorCol = 1;
}

}  // namespace mq::screen
