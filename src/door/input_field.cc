#include "door/input_field.h"

#include <cstdlib>
#include <vector>

#include "door/carrier_watch.h"
#include "door/next_wake.h"
#include "door/output.h"
#include "door/timeout_check.h"
#include "machine/cp437_letters.h"
#include "screen/colours.h"
#include "screen/tty_backspace.h"

namespace mq::door {
namespace {

using enum screen::PcColour;

constexpr int kMaxLines = 20;
// Backspace, blank, backspace: the caller's terminal erases the cell before its cursor.
constexpr std::string_view kEraseBackward = "\b \b";
constexpr int16_t kBackspace = 8;
constexpr int16_t kDelete = 127;  // what most terminals send for Backspace
constexpr int16_t kEscape = 27;

// The working state of one InputField call.
struct Field {
  InputFieldOptions options;
  int16_t entry_col = 1;
  int32_t entry_seconds = 0;
  std::vector<std::string> Lines;  // finished wrapped lines, each ending with its breaking blank
  int HeldLength = 0;
  int32_t refreshed_half = -1;  // the half minute of the day whose status refresh ran
  bool bell_rung = false;       // for a key past the full field since the last wait
  int32_t last_pass_seconds = -1;
  bool done = false;
};

int HeldTotal(const DoorContext& ctx, const Field& f) {
  return static_cast<int>(ctx.InputText.size()) + f.HeldLength;
}

// Moves the last word to the next line when the echo reached column 80.
void WordWrap(DoorContext& ctx, Field& f) {
  if (ctx.cursor.CursorCol < 80) return;
  size_t blank = ctx.InputText.rfind(' ');
  if (blank == std::string::npos) return;
  // The store holds 20 lines; past that the text stays on its line instead of wrapping.
  if (static_cast<int>(f.Lines.size()) >= kMaxLines) return;
  std::string carried = ctx.InputText.substr(blank + 1);
  f.Lines.push_back(ctx.InputText.substr(0, blank + 1));
  f.HeldLength += static_cast<int>(f.Lines.back().size());
  ctx.cursor.CursorCol = static_cast<int16_t>(ctx.cursor.CursorCol - carried.size());
  ctx.cursor.LiteralNext = 1;
  Display(ctx, std::string(carried.size(), ' '), f.options.EchoFore,
          {.Back = f.options.EchoBack,
           .Row = ctx.cursor.CursorRow,
           .Col = ctx.cursor.CursorCol,
           .NewLine = 1});
  ctx.cursor.LiteralNext = 1;
  Display(ctx, carried, f.options.EchoFore,
          {.Back = f.options.EchoBack, .Row = ctx.cursor.CursorRow, .Col = ctx.cursor.CursorCol});
  ctx.InputText = carried;
}

void Finish(DoorContext& ctx, Field& f) {
  if (ctx.SuppressNewLine == 1) {
    ctx.SuppressNewLine = 0;
  } else {
    NewLines(ctx, 1);
  }
  std::string joined;
  for (const std::string& line : f.Lines) joined += line;
  ctx.InputText = joined + ctx.InputText;
  f.done = true;
}

// A key past the full field rings the caller's bell, once for keys that arrived together: a
// paste into a full field costs one bell, not one per key.
void RefuseCharacter(DoorContext& ctx, Field& f) {
  if (f.bell_rung) return;
  f.bell_rung = true;
  ctx.cursor.LiteralNext = 1;
  Display(ctx, "", kBrightWhite, {.Bell = 1});
}

void TypeCharacter(DoorContext& ctx, Field& f, char ch, int32_t now) {
  ctx.LastKeySeconds = now;
  const InputFieldOptions& o = f.options;
  if (o.MaxLen > 0 && HeldTotal(ctx, f) == o.MaxLen && o.AutoEnter == 0) {
    RefuseCharacter(ctx, f);
    return;
  }
  ctx.cursor.LiteralNext = 1;
  if (o.Echo == 1) Display(ctx, std::string(1, ch), o.EchoFore, {.Back = o.EchoBack});
  ctx.InputText += ch;
  WordWrap(ctx, f);
  if (o.MaxLen > 0 && o.AutoEnter == 1 && HeldTotal(ctx, f) >= o.MaxLen) Finish(ctx, f);
}

// Blanks the echo of the last character on both screens. The screen model is kept while F9 hides
// it too, so the local backspace always moves the tracked position with it.
void EraseEcho(DoorContext& ctx) {
  machine::ScreenWriter& writer = ctx.platform.local.writer;
  screen::TtyBackspace(writer, ctx.cursor.CursorRow, ctx.cursor.CursorCol);
  if (ctx.call.RemoteCall()) SendRaw(ctx, kEraseBackward);
  writer.SetCursor(ctx.cursor.CursorRow, ctx.cursor.CursorCol);
  writer.ShowCursor(true);
}

void Backspace(DoorContext& ctx, Field& f) {
  if (!ctx.InputText.empty()) {
    // Without echo nothing was shown, so nothing is erased (the press-ENTER prompt stays whole).
    if (f.options.Echo == 1) EraseEcho(ctx);
    ctx.InputText.pop_back();
  }
  if (ctx.InputText.empty() && !f.Lines.empty()) {
    ctx.InputText = f.Lines.back();
    int length = static_cast<int>(ctx.InputText.size());
    ctx.cursor.CursorCol =
        static_cast<int16_t>(f.Lines.size() == 1 ? length + f.entry_col : length + 1);
    --ctx.cursor.CursorRow;
    Display(ctx, "", kBrightWhite, {.Row = ctx.cursor.CursorRow, .Col = ctx.cursor.CursorCol});
    f.Lines.pop_back();
    f.HeldLength = 0;
    for (const std::string& line : f.Lines) f.HeldLength += static_cast<int>(line.size());
  }
}

// Once at every half minute of the clock. A pass that took longer than a second (a delay, the
// idle port refresh) may step over the half minute itself; crossing it counts then. The waits
// between passes may be long, so the half minute done is remembered, not a flag that a pass in
// between would clear.
void StatusRefresh(DoorContext& ctx, Field& f, int32_t now) {
  const int32_t half = now / 30;
  bool crossed = f.last_pass_seconds >= 0 && half != f.last_pass_seconds / 30;
  f.last_pass_seconds = now;
  if ((now % 30 == 0 || crossed) && half != f.refreshed_half) {
    StatusLine(ctx);
    f.refreshed_half = half;
  }
}

// The moment a pass runs at, read from the clock once for the whole pass.
struct PassTime {
  int32_t seconds = 0;  // of the day
  int32_t ms = 0;       // milliseconds of the day
};

PassTime ReadPassTime(DoorContext& ctx) {
  machine::DateTime now = ctx.platform.clock.Now();
  int32_t seconds = machine::SecondsOfDay(now);
  return {seconds, seconds * 1000 + now.millisecond};
}

// Reads the caller's character of this pass: its code, 0 when nothing arrived. A line the last
// wait or read found empty is not read again before the next wait.
int16_t RemoteCode(DoorContext& ctx, int32_t now_ms) {
  if (!ctx.call.RemoteCall()) return 0;
  int code = ctx.line.MayHaveInput() ? ctx.line.SerialReadChar() : 0;
  ServeCarrierEvent(ctx);
  // A byte of a key's escape sequence (cursor keys, function keys) is ignored, as the escape
  // character itself is; it is still a byte that arrived, so the next pass does not wait.
  if (code != 0 &&
      !ctx.caller_sequences.Keep(static_cast<uint8_t>(code), now_ms, ctx.line.HasBufferedInput())) {
    return kEscape;
  }
  // Through FOSSIL a received "*" is dropped.
  if (ctx.UseFossil == 1 && code == '*') return 0;
  KeyCode(ctx, std::string(1, static_cast<char>(code)));
  return ctx.LastKeyCode;
}

bool IsBackspace(int16_t code) {
  return code == kBackspace || code == kDelete;
}

// Above 127 only the CP437 letters are typed (an answer may be CAFÉ); the other codes there, and
// the local keyboard's extended keys, spoil the pass.
bool RefusedAbove127(int16_t code) {
  return code < 0 ||
         (code > 127 && (code > 255 || !machine::IsCp437HighLetter(static_cast<uint8_t>(code))));
}

void HandleKeys(DoorContext& ctx, Field& f, int16_t remote, const std::string& local, int32_t now) {
  int16_t local_code = local.empty() ? 0 : KeyCodeOf(local);
  if (IsBackspace(remote) || IsBackspace(local_code)) {
    Backspace(ctx, f);
  } else if (remote == 13 || local_code == 13) {
    Finish(ctx, f);
  } else if (remote > 31 || local_code > 31 || local_code < 0) {
    if (!RefusedAbove127(remote) && !RefusedAbove127(local_code))
      TypeCharacter(ctx, f, static_cast<char>(local_code > 31 ? local_code : remote), now);
  }
}

// What a pass met: nothing, the caller's key alone, or a key of the sysop's (whose handling, a
// shell or a chat, may have taken long).
enum class Met { kNothing, kCallerKey, kSysopKey };

// One pass of the loop at `now`, which it reads.
Met Pass(DoorContext& ctx, Field& f, PassTime& now) {
  now = ReadPassTime(ctx);
  if (TimeoutCheckAt(ctx, ctx.LastKeySeconds, now.seconds)) now = ReadPassTime(ctx);
  StatusRefresh(ctx, f, now.seconds);
  if (CallerHungUpBetweenWaits(ctx)) CarrierLost(ctx);
  int16_t remote = RemoteCode(ctx, now.ms);
  if (ctx.ExitOnCarrierLoss == 0 && ctx.CallerGone == 1) {
    ctx.InputText.clear();
    f.done = true;
    return Met::kNothing;
  }
  std::string local = ctx.platform.keyboard.ReadKey();
  HandleKeys(ctx, f, remote, local, now.seconds);
  if (f.done) return Met::kCallerKey;
  if (!local.empty()) {
    ctx.LastKeySeconds = now.seconds;
    KeyCode(ctx, local);
    if (ctx.sysop_keys) ctx.sysop_keys(ctx, ctx.LastKeyCode);
    if (f.done || ctx.InputText == kEscChar) return Met::kSysopKey;
  }
  if (f.options.TimeLimit != 0 && now.seconds - f.entry_seconds > std::abs(f.options.TimeLimit)) {
    ctx.InputText = "-1";
    f.done = true;
  }
  if (!local.empty()) return Met::kSysopKey;
  return remote != 0 ? Met::kCallerKey : Met::kNothing;
}

// Sleeps until input arrives, the caller hangs up or the next moment a pass has something to do:
// the half-minute redraw of the status line, the idle limit and the idle line's refresh, the
// field's time limit, the end of the caller's escape sequence.
void WaitForNextPass(DoorContext& ctx, const Field& f, const PassTime& now) {
  NextWake wake(now.ms);
  TimeoutWakes(ctx, ctx.LastKeySeconds, now.seconds, wake);
  if (f.options.TimeLimit != 0) wake.AtSecond(f.entry_seconds + std::abs(f.options.TimeLimit) + 1);
  if (ctx.call.RemoteCall()) wake.In(ctx.caller_sequences.MillisecondsLeft(now.ms));
  ctx.platform.waiter.WaitForInput(wake.Milliseconds());
}

}  // namespace

int16_t KeyCodeOf(std::string_view key) {
  unsigned char low = key.size() > 0 ? static_cast<unsigned char>(key[0]) : 0;
  unsigned char high = key.size() > 1 ? static_cast<unsigned char>(key[1]) : 0;
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

void KeyCode(DoorContext& ctx, std::string_view key) {
  ctx.LastKeyCode = KeyCodeOf(key);
}

int32_t SecondsOfDay(DoorContext& ctx) {
  return machine::SecondsOfDay(ctx.platform.clock.Now());
}

void InputField(DoorContext& ctx, const InputFieldOptions& options) {
  Field f;
  f.options = options;
  ctx.platform.local.writer.ShowCursor(true);
  ctx.InputText.clear();
  ctx.LastKeySeconds = SecondsOfDay(ctx);
  f.entry_seconds = ctx.LastKeySeconds;
  f.entry_col = ctx.cursor.CursorCol;
  Display(ctx, options.Prompt, options.PromptFore,
          {.Back = options.PromptBack,
           .Row = options.PromptRow,
           .Col = options.PromptCol,
           .Markup = 1});
  PassTime now;
  while (!f.done) {
    const Met met = Pass(ctx, f, now);
    if (f.done || ctx.InputText == kEscChar) break;
    if (met == Met::kSysopKey) continue;
    // A pass that reads one key more is due, unless the line is known to hold nothing more: the
    // wait then comes at once, and ends at once should more have come meanwhile.
    if (met == Met::kCallerKey && ctx.line.MayHaveInput()) continue;
    // Nothing more waiting: the keys after the wait arrived apart from those before it.
    if (!ctx.line.HasBufferedInput()) f.bell_rung = false;
    WaitForNextPass(ctx, f, now);
  }
}

}  // namespace mq::door
