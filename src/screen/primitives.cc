// Clearing the screen, a run of columns and the rest of a line on both screens at once.
#include "screen/primitives.h"

#include <string>

#include "screen/colours.h"
#include "screen/display.h"
#include "screen/markup.h"
#include "screen/status_line.h"

namespace mq::screen {
namespace {

constexpr int16_t kLastTextRow = 23;
constexpr int16_t kLastColumn = 80;
constexpr char kFormFeed = '\f';

// A text colour 8-31 as the background it stands for; 32 and above clear to black.
int16_t BackgroundOf(int16_t Colour) {
  if (Colour >= 32) return kBlack;
  if (Colour >= 8) return static_cast<int16_t>(Colour % 8);
  return Colour;
}

void DisplayNothingAt(ScreenContext& ctx, int16_t Row, int16_t Col) {
  Display(ctx, "", kBlack, {.Row = Row, .Col = Col});
}

// The common steps of ClrMol and ClrEol once their arguments are accepted. The DOS console wrote
// a line end after B that only moved its cursor, which the last step puts back; here it would
// scroll the sysop's window on row 23, so B goes alone.
void BlankOnBothScreens(ScreenContext& ctx, int16_t Row, int16_t Col, const std::string& blanker) {
  ctx.local.writer.SetCursor(Row, Col);
  ctx.local.console.Write(blanker);
  if (ctx.call.RemoteCall()) {
    DisplayNothingAt(ctx, Row, Col);
    ctx.line.SerialSendString(blanker);
  }
  DisplayNothingAt(ctx, ctx.cursor.CursorRow, ctx.cursor.CursorCol);
  ctx.local.writer.SetCursor(ctx.cursor.CursorRow, ctx.cursor.CursorCol);
}

bool OnTextArea(int16_t Row, int16_t Col) {
  return Row >= 1 && Row <= kLastTextRow && Col >= 1 && Col <= kLastColumn;
}

}  // namespace

void ClearScreen(ScreenContext& ctx, int16_t Colour) {
  ctx.cursor.CursorRow = 1;
  ctx.cursor.CursorCol = 1;
  const std::string clear = ColorSequence(ctx.call, kBrightWhite, BackgroundOf(Colour)) + "\x1b[2J";
  const bool ansi = ctx.call.AnsiTerminal == -1;
  if (ctx.call.RemoteCall()) {
    if (ansi) {
      ctx.line.SerialSendString(clear);
    } else {
      ctx.line.SerialSendString(std::string(1, kFormFeed));
    }
  }
  // The screen model is cleared whether or not the sysop's terminal shows it (F9); the sysop's
  // rows are redrawn only when it does.
  ctx.local.writer.SetCursor(1, 1);
  if (ansi) {
    ctx.local.console.Write(clear + "\r\n");
  } else {
    ctx.local.writer.ClearWindow();
  }
  if (ctx.call.LocalShown()) {
    StatusLine(ctx);
  } else {
    ReturnToTextWindow(ctx);
  }
}

void ClrMol(ScreenContext& ctx, int16_t Row, int16_t Col, int16_t Width, int16_t Back) {
  // A run reaching column 80 is refused as well.
  if (!OnTextArea(Row, Col) || Col + Width > kLastColumn) return;
  std::string blanker = ColorSequence(ctx.call, kBrightWhite, Back);
  if (Width > 0) blanker.append(static_cast<size_t>(Width), ' ');
  BlankOnBothScreens(ctx, Row, Col, blanker);
}

void ClrEol(ScreenContext& ctx, int16_t Row, int16_t Col, int16_t Back) {
  if (!OnTextArea(Row, Col)) return;
  BlankOnBothScreens(ctx, Row, Col, ColorSequence(ctx.call, kBrightWhite, Back) + "\x1b[0K");
}

}  // namespace mq::screen
