/*
 * Looks up each local key in a table and runs its action on the shared DoorContext. The shell and
 * the chat take over the screen along one path: save cells, cursor and typed input, do their work,
 * wait at PressEnter, then repaint and restore. Both reach InputField, which hands local keys to
 * HandleSysopKey, so one action can start inside another. InChat marks a running chat: it blocks a
 * second one and gives Escape its meaning.
 */
#include "door/sysop_keys.h"

#include <string>

#include "door/door_exit.h"
#include "door/input_field.h"
#include "door/local_text.h"
#include "door/output.h"
#include "door/show_file.h"
#include "machine/cp437.h"
#include "screen/colours.h"
#include "screen/screen_save.h"

namespace mq::door {
namespace {

using enum screen::PcColour;

int16_t Toggled(int16_t flag) {
  // On is -1 here, so every other value, not just 0, turns into -1.
  return flag == -1 ? 0 : -1;
}

void AdjustTime(DoorContext& ctx, int minutes) {
  ctx.call.TimeAdjust = static_cast<int16_t>(ctx.call.TimeAdjust + minutes);
  StatusLine(ctx);
}

void AdjustLevel(DoorContext& ctx, int step) {
  ctx.call.SecurityLevel += step;
  StatusLine(ctx);
}

void ToggleAndShowHelp(DoorContext& ctx, int16_t& flag) {
  flag = Toggled(flag);
  ctx.HelpLineShown = 0;
  HelpLine(ctx);
}

// PCBoard's "next" and "exit" requests; other boards only get the status line redrawn.
void ToggleNextFlag(DoorContext& ctx, const char* flag) {
  dropfile::CallRecord& call = ctx.call;
  if (call.DropFileKind == dropfile::kPcboardSys || call.DropFileKind == dropfile::kUsersSys) {
    // The same key pressed again takes the request back: X then X leaves a blank, X then N leaves
    // N.
    call.SysopNextFlag = call.SysopNextFlag == flag ? " " : flag;
  }
  if (call.LocalShown()) StatusLine(ctx);
}

// Off, the sysop's terminal goes blank while the screen model goes on holding the call's screen,
// so that on again shows it whole and a repaint after a shell or chat still has it.
void ToggleLocalDisplay(DoorContext& ctx) {
  machine::LocalScreen& local = ctx.platform.local;
  if (ctx.call.LocalScreen == 0) {
    ctx.call.LocalScreen = -1;
    local.shown = true;
    local.writer.SetWindow(1, 25);
    // The two bottom rows get blanks in black on light grey (0x70); StatusLine comes last, once
    // LocalScreen is on and the window is back at rows 1 to 23.
    local.memory.Fill(24, 25, machine::Cell{' ', 0x70});
    local.writer.SetColor(kLightGray, kBlack);
    local.writer.SetWindow(1, 23);
    local.writer.SetCursor(1, 1);
    local.writer.ShowCursor(true);
    StatusLine(ctx);
  } else {
    ctx.call.LocalScreen = 0;
    local.shown = false;
  }
}

// What the shell and the chat keep across their own screens.
struct Interrupted {
  SavedScreen cells{};
  int16_t row = 1, col = 1;
  std::string input;
};

Interrupted SaveInterrupted(DoorContext& ctx) {
  Interrupted saved;
  screen::ScrSave(ctx.platform.local, saved.cells, 0, 1);
  saved.row = ctx.cursor.CursorRow;
  saved.col = ctx.cursor.CursorCol;
  // Kept because PressEnter and the chat go through InputField, which puts its own answer in
  // InputText.
  saved.input = ctx.InputText;
  return saved;
}

void RestoreInterrupted(DoorContext& ctx, const Interrupted& saved) {
  ScreenRepaint(ctx, saved.cells);
  // ScreenRepaint moves the cursor across all its rows, so the saved position can only be put back
  // after it.
  ctx.cursor.CursorRow = saved.row;
  ctx.cursor.CursorCol = saved.col;
  Display(ctx, "", kBrightWhite, {.Row = ctx.cursor.CursorRow, .Col = ctx.cursor.CursorCol});
  ctx.InputText = saved.input;
}

void CommandShell(DoorContext& ctx) {
  // Saved before the notice is written, so that the later repaint shows the call's screen without
  // it.
  Interrupted saved = SaveInterrupted(ctx);
  NewLines(ctx, 1);
  Display(ctx, "Sysop has exited to DOS ...", kLightRed, {.NewLine = 1});
  NewLines(ctx, 1);
  machine::LocalScreen& local = ctx.platform.local;
  local.writer.SetWindow(1, 25);
  ClearLocalScreen(local);
  ctx.platform.shell.Run();
  ClearLocalScreen(local);
  // The shell's time is neither idle time nor given back.
  ctx.LastKeySeconds = SecondsOfDay(ctx);
  ClearScreen(ctx, kBlack);
  NewLines(ctx, 2);
  Display(ctx, "I'm back. Thanks for waiting!", kLightCyan, {.NewLine = 1, .Center = 1});
  PressEnter(ctx);
  RestoreInterrupted(ctx, saved);
}

int16_t ClockMinute(DoorContext& ctx) {
  return machine::MinutesOfDay(ctx.platform.clock.Now());
}

void ChatLoop(DoorContext& ctx) {
  // Escape ends the loop because its key handler stores kEscChar in InputText, but only while
  // InChat is 1; Chat must therefore set the flag before calling this.
  do {
    InputField(ctx, {.EchoFore = kLightGreen, .AutoEnter = 1, .PromptFore = kLightCyan, .Echo = 1});
    ctx.platform.local.writer.SetCursor(ctx.cursor.CursorRow, ctx.cursor.CursorCol);
    // A caller who hangs up ends the chat: the input returns at once from then on.
  } while (ctx.InputText != kEscChar && ctx.CallerGone == 0);
}

void Chat(DoorContext& ctx) {
  // F10 pressed during a chat arrives here again through InputField; going on would nest a second
  // chat in the first.
  if (ctx.InChat != 0) return;
  int16_t local_screen = ctx.call.LocalScreen;
  ctx.call.LocalScreen = -1;
  ctx.platform.local.shown = true;
  Interrupted saved = SaveInterrupted(ctx);
  ClearScreen(ctx, kBlack);
  std::string now = machine::FormatHourMinute(ctx.platform.clock.Now());
  Display(ctx, "Sysop CHAT active at " + now, kBrightWhite,
          {.Row = ctx.cursor.CursorRow, .Col = ctx.cursor.CursorCol, .NewLine = 1});
  int16_t start = ClockMinute(ctx);
  ctx.InChat = 1;
  ctx.cursor.CursorRow = 3;
  ctx.cursor.CursorCol = 1;
  ctx.platform.local.writer.SetCursor(3, 1);
  ChatLoop(ctx);
  ctx.InputText.clear();
  NewLines(ctx, 2);
  now = machine::FormatHourMinute(ctx.platform.clock.Now());
  Display(ctx, "Sysop CHAT ended at " + now, kBrightWhite,
          {.Row = ctx.cursor.CursorRow, .Col = ctx.cursor.CursorCol, .NewLine = 1});
  // Clock minutes are subtracted, not seconds: a chat from 10:05 to 10:17 gives 617 - 605 = 12, so
  // TimeAdjust drops by 12.
  ctx.call.TimeAdjust = static_cast<int16_t>(ctx.call.TimeAdjust - (ClockMinute(ctx) - start));
  StatusLine(ctx);
  // Cleared before PressEnter, so that Escape at that prompt no longer puts kEscChar in InputText.
  ctx.InChat = 0;
  ctx.call.LocalScreen = local_screen;
  // With the display off the sysop's terminal goes blank again; the model keeps the call's screen.
  if (local_screen == 0) ctx.platform.local.shown = false;
  PressEnter(ctx);
  RestoreInterrupted(ctx, saved);
}

struct SysopKey {
  int16_t code;
  void (*run)(DoorContext&);
};

constexpr SysopKey kSysopKeys[] = {
    {key::kUp, [](DoorContext& c) { AdjustTime(c, -5); }},
    {key::kDown, [](DoorContext& c) { AdjustTime(c, 5); }},
    {key::kLeft, [](DoorContext& c) { AdjustLevel(c, -1); }},
    {key::kRight, [](DoorContext& c) { AdjustLevel(c, 1); }},
    {key::kEscape,
     [](DoorContext& c) {
       if (c.InChat == 1) c.InputText = kEscChar;
     }},
    {key::kHome, [](DoorContext& c) { HelpLine(c); }},
    {key::kF3, [](DoorContext& c) { ToggleAndShowHelp(c, c.call.PrinterOn); }},
    {key::kF4, [](DoorContext& c) { ToggleAndShowHelp(c, c.call.PageBell); }},
    {key::kF5, CommandShell},
    {key::kF7, [](DoorContext& c) { ToggleAndShowHelp(c, c.call.CallerAlarm); }},
    {key::kF8, [](DoorContext& c) { DoorExit(c, "Y"); }},
    {key::kF9, ToggleLocalDisplay},
    {key::kF10, Chat},
    {key::kAltX, [](DoorContext& c) { ToggleNextFlag(c, "X"); }},
    {key::kAltN, [](DoorContext& c) { ToggleNextFlag(c, "N"); }},
};

}  // namespace

void HandleSysopKey(DoorContext& ctx, int16_t code) {
  for (const SysopKey& entry : kSysopKeys) {
    if (entry.code == code) return entry.run(ctx);
  }
}

void ScreenRepaint(DoorContext& ctx, const SavedScreen& Cells) {
  ClearScreen(ctx, kBlack);
  int16_t fore = 0, back = 0, blink = 0;
  // The first cell gives the opening colours, but blink starts at 0: a blinking first cell counts
  // as a change and is shown by itself after an empty run.
  screen::UnpackAttr(fore, back, static_cast<int16_t>(Cells[0] >> 8));
  if (fore >= kBlink) fore = static_cast<int16_t>(fore - kBlink);
  std::string run;
  for (int row = 0; row < 23; ++row) {
    for (int col = 0; col < 80; ++col) {
      // The high byte is the attribute and the low byte the character: 0x1F41 is an A (0x41) in
      // attribute 0x1F.
      uint16_t cell = Cells[static_cast<size_t>(row * 80 + col)];
      int16_t f = 0, b = 0, k = 0;
      screen::UnpackAttr(f, b, static_cast<int16_t>(cell >> 8));
      if (f >= kBlink) f = static_cast<int16_t>(f - kBlink), k = 1;
      const char ch = machine::CallerGlyphByte(static_cast<uint8_t>(cell & 0xFF));
      // Cells of equal colours gather in run and go out in one Display. With A, A in green and B,
      // C in red, the first red cell ends the run: AA is shown, then B alone, and C opens the next
      // run in red.
      if (f == fore && b == back && k == blink) {
        run += ch;
        continue;
      }
      Display(ctx, run, fore, {.Back = back, .Blink = blink});
      Display(ctx, std::string(1, ch), f, {.Back = b, .Blink = k});
      run.clear();
      fore = f, back = b, blink = k;
    }
    // Row index 22 is screen row 23, the last one repainted; a line break there would move on past
    // the picture.
    const int16_t line_break = row < 22 ? 1 : 0;
    Display(ctx, run, fore, {.Back = back, .Blink = blink, .NewLine = line_break});
    run.clear();
  }
  // The runs went through the console device as the caller's bytes; the local screen takes the
  // saved cells themselves, glyphs the caller cannot be sent included.
  screen::ScreenPut(ctx.platform.local.memory, Cells, 1, 23);
}

}  // namespace mq::door
