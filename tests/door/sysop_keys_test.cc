/*
 * Plays a sysop at the local keyboard during a caller's prompt and checks what the keys do to the
 * call record, the local screen and the bytes sent to the caller. Press decodes terminal bytes and
 * queues the keys; Ask runs a prompt that takes them in order and passes sysop keys to the
 * context's sysop_keys hook. Remote must come first, since it sets up the call and that hook; some
 * tests then wrap the hook to take snapshots around the handler. Time is the harness clock's, and
 * OnWait callbacks feed in input while a prompt or chat is waiting.
 */
#include "door/sysop_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "door/input_field.h"
#include "door/output.h"
#include "fakes/door_harness.h"
#include "machine/cp437.h"
#include "machine/local_key_decoder.h"
#include "machine/local_terminal_renderer.h"
#include "machine/program_end.h"
#include "screen/colours.h"
#include "screen/screen_save.h"
#include "support/scratch_dir.h"
#include "support/terminal_screen.h"

namespace mq::door {
namespace {

using fakes::DoorHarness;
using enum screen::PcColour;

// The keys the sysop's terminal sends, decoded as the door's keyboard decodes them.
std::vector<std::string> Decode(std::string_view bytes, bool utf8 = false) {
  machine::KeyDecoder decoder(utf8);
  const machine::KeyDecoder::TimePoint at{};
  for (char c : bytes) decoder.Feed(static_cast<uint8_t>(c), at);
  // A lone ESC byte may be the start of a longer sequence, so the decoder holds it until the delay
  // has passed. Without this step the Escape row would give no key at all.
  decoder.Expire(at + machine::KeyDecoder::kEscapeDelay);
  std::vector<std::string> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

// The sysop presses a key: its bytes go through the decoder into the keyboard.
void Press(DoorHarness& h, std::string_view bytes) {
  // Appends behind what is already queued, so the order of Press and Type calls in a test is the
  // order in which the door reads the keys.
  for (std::string& key : Decode(bytes)) h.keyboard.keys.push_back(std::move(key));
}

// xterm's and the Linux console's bytes for each key the door knows, and the key code.
struct KeyRow {
  const char* name;
  const char* xterm;
  const char* linux_console;
  int16_t code;
};

// The two terminals differ in Home, F3, F4 and F5; the other rows have the same bytes twice.
constexpr KeyRow kKeys[] = {
    {"Up", "\x1b[A", "\x1b[A", key::kUp},       {"Down", "\x1b[B", "\x1b[B", key::kDown},
    {"Left", "\x1b[D", "\x1b[D", key::kLeft},   {"Right", "\x1b[C", "\x1b[C", key::kRight},
    {"Escape", "\x1b", "\x1b", key::kEscape},   {"Home", "\x1b[H", "\x1b[1~", key::kHome},
    {"F3", "\x1bOR", "\x1b[[C", key::kF3},      {"F4", "\x1bOS", "\x1b[[D", key::kF4},
    {"F5", "\x1b[15~", "\x1b[[E", key::kF5},    {"F7", "\x1b[18~", "\x1b[18~", key::kF7},
    {"F8", "\x1b[19~", "\x1b[19~", key::kF8},   {"F9", "\x1b[20~", "\x1b[20~", key::kF9},
    {"F10", "\x1b[21~", "\x1b[21~", key::kF10}, {"Alt-X", "\x1bx", "\x1bx", key::kAltX},
    {"Alt-N", "\x1bn", "\x1bn", key::kAltN},    {"PgUp", "\x1b[5~", "\x1b[5~", 18688},
    {"PgDn", "\x1b[6~", "\x1b[6~", 20736},      {"Ins", "\x1b[2~", "\x1b[2~", 20992},
    {"Del", "\x1b[3~", "\x1b[3~", 21248},
};

const char* Bytes(const char* name, bool linux_console = false) {
  for (const KeyRow& row : kKeys)
    if (std::string_view(row.name) == name) return linux_console ? row.linux_console : row.xterm;
  // ADD_FAILURE marks the test as failed but lets it run on, so a string still has to be returned;
  // the empty one presses nothing.
  ADD_FAILURE() << "no key " << name;
  return "";
}

std::string LocalRow(const DoorHarness& h, int row) {
  // Rows count from 1 but the string from 0, so column c is at index c - 1: substr(59, 9) reads
  // columns 60 to 68. This is the model, which keeps its text even while the sysop's display is
  // off.
  return std::string(h.local.memory.RowText(row).data(), 80);
}

// What a fresh sysop's terminal shows of the screen model.
void ShowOnSysopTerminal(const DoorHarness& h, testing::TerminalScreen& view) {
  machine::TerminalRenderer renderer(true);
  // Goes through the renderer's output rather than the model, which is how a test can see that a
  // switched-off display is blank while LocalRow still finds text.
  view.FeedUtf8(renderer.Frame(h.local));
}

// A prompt as the question turns have it, with the sysop keys on; Enter ends it.
void Ask(DoorHarness& h, int32_t time_limit = 0) {
  // The prompt stands at column 15 of row 21, so the first typed character is at index 14 of that
  // row. A test that queues no Enter needs a time limit or a lost carrier to get back from here.
  InputField(h.ctx, {.MaxLen = 8,
                     .TimeLimit = time_limit,
                     .EchoFore = kLightGray,
                     .PromptFore = kLightGray,
                     .PromptRow = 21,
                     .PromptCol = 15,
                     .Echo = 1});
}

DoorHarness& Remote(DoorHarness& h) {
  h.RemoteCall();
  // Lets a prompt return when the carrier drops, so the hang-up test can look at the context
  // afterwards.
  h.ctx.ExitOnCarrierLoss = 0;
  h.ctx.call.NodeNumber = 1;
  // A test that wants its own hook has to set it after Remote, or this line overwrites it.
  h.ctx.sysop_keys = HandleSysopKey;
  // Off the half minute, so that the prompt's own status refresh does not hide what a key drew.
  if (machine::SecondsOfDay(h.clock.Now()) % 30 == 0) h.clock.Advance(1000);
  StatusLine(h.ctx);
  return h;
}

TEST(SysopKeyDecodingTest, XtermAndLinuxConsoleKeysGiveTheTableCodes) {
  for (const KeyRow& row : kKeys) {
    for (const char* bytes : {row.xterm, row.linux_console}) {
      for (bool utf8 : {false, true}) {
        std::vector<std::string> keys = Decode(bytes, utf8);
        // Stops the test here on a wrong count, because keys[0] is read next. More than one key
        // would mean that part of a sequence leaked through as typed characters.
        ASSERT_EQ(keys.size(), 1u) << row.name;
        EXPECT_EQ(KeyCodeOf(keys[0]), row.code) << row.name;
      }
    }
  }
}

TEST(SysopKeysTest, ArrowsChangeTimeAndLevelAndRedrawTheStatusLine) {
  for (bool linux_console : {false, true}) {
    DoorHarness h;
    Remote(h);
    EXPECT_EQ(LocalRow(h, 25).substr(70, 3), " 60");
    // Each Up gives 5 minutes, and time given counts as negative in TimeAdjust: three presses make
    // -15, and 60 minutes left become 75.
    for (int i = 0; i < 3; ++i) Press(h, Bytes("Up", linux_console));
    h.keyboard.Type("\r");
    Ask(h);
    EXPECT_EQ(h.ctx.call.TimeAdjust, -15);
    EXPECT_EQ(h.ctx.call.TimeLeft, 75);
    EXPECT_EQ(LocalRow(h, 25).substr(70, 3), " 75") << "15 more minutes on the status line";

    h.ctx.call.SecurityLevel = 20;
    // Down takes 5 minutes back, so -15 becomes -10 and 75 becomes 70. Two Lefts and a Right move
    // the level 20, 19, 18, 19.
    Press(h, Bytes("Down", linux_console));
    Press(h, Bytes("Left", linux_console));
    Press(h, Bytes("Left", linux_console));
    Press(h, Bytes("Right", linux_console));
    h.keyboard.Type("\r");
    Ask(h);
    EXPECT_EQ(h.ctx.call.TimeAdjust, -10);
    EXPECT_EQ(h.ctx.call.SecurityLevel, 19);
    EXPECT_EQ(LocalRow(h, 25).substr(14, 10), "Sec(0)=19 ");
    EXPECT_EQ(LocalRow(h, 25).substr(70, 3), " 70");
  }
}

TEST(SysopKeysTest, HomeTogglesTheHelpLine) {
  DoorHarness h;
  Remote(h);
  Press(h, Bytes("Home"));
  h.keyboard.Type("\r");
  Ask(h);
  EXPECT_EQ(h.ctx.HelpLineShown, 1);
  EXPECT_EQ(LocalRow(h, 25).substr(0, 20), "  F3=Print[N]  F4=Pa");
  EXPECT_NE(LocalRow(h, 24).find(" = Add Time     "), std::string::npos) << LocalRow(h, 24);

  // The second press uses the Linux console's bytes, so both encodings of Home are seen to reach
  // the same toggle.
  Press(h, Bytes("Home", true));
  h.keyboard.Type("\r");
  Ask(h);
  EXPECT_EQ(h.ctx.HelpLineShown, 0);
  EXPECT_EQ(LocalRow(h, 25).substr(59, 9), "HOME=Help");
}

TEST(SysopKeysTest, FlagKeysToggleAndShowTheirMarks) {
  struct Case {
    const char* key;
    // A pointer to member lets one loop check three different fields. They hold -1 for on and 0
    // for off.
    int16_t dropfile::CallRecord::*flag;
    size_t mark;  // index of the mark on row 25
  } cases[] = {{"F3", &dropfile::CallRecord::PrinterOn, 11},
               {"F4", &dropfile::CallRecord::PageBell, 23},
               {"F7", &dropfile::CallRecord::CallerAlarm, 46}};
  for (const Case& c : cases) {
    DoorHarness h;
    Remote(h);
    h.ctx.HelpLineShown = 1;  // shown once already: the key draws it again, not away
    Press(h, Bytes(c.key));
    h.keyboard.Type("\r");
    Ask(h);
    EXPECT_EQ(h.ctx.call.*c.flag, -1) << c.key;
    EXPECT_EQ(h.ctx.HelpLineShown, 1) << c.key;
    EXPECT_EQ(LocalRow(h, 25)[c.mark], 'Y') << c.key << "\n" << LocalRow(h, 25);

    Press(h, Bytes(c.key, true));
    h.keyboard.Type("\r");
    Ask(h);
    EXPECT_EQ(h.ctx.call.*c.flag, 0) << c.key;
    EXPECT_EQ(LocalRow(h, 25)[c.mark], 'N') << c.key;
  }
}

TEST(SysopKeysTest, AltXAndAltNSetPcboardFlagsOnly) {
  // The key list ends at the first null, so a row has room for two keys at most. With PCBOARD.SYS
  // a second Alt-X clears the flag again; with USERS.SYS Alt-N replaces an X; for the other kinds
  // the flag stays blank.
  struct Case {
    int16_t kind;
    const char* keys[3];
    const char* flag;
  } cases[] = {
      {dropfile::kPcboardSys, {"Alt-X", nullptr}, "X"},
      {dropfile::kPcboardSys, {"Alt-X", "Alt-X", nullptr}, " "},
      {dropfile::kUsersSys, {"Alt-N", nullptr}, "N"},
      {dropfile::kUsersSys, {"Alt-X", "Alt-N", nullptr}, "N"},
      {dropfile::kDoorSys, {"Alt-X", "Alt-N", nullptr}, " "},
      {dropfile::kNoDropFile, {"Alt-N", nullptr}, " "},
  };
  for (const Case& c : cases) {
    DoorHarness h;
    Remote(h);
    h.ctx.call.DropFileKind = c.kind;
    h.ctx.call.SysopNextFlag = " ";
    // Help is drawn first, so that HOME=Help on row 25 afterwards shows that the key brought the
    // status line back.
    HelpLine(h.ctx);
    for (const char* const* k = c.keys; *k != nullptr; ++k) Press(h, Bytes(*k));
    h.keyboard.Type("\r");
    Ask(h);
    EXPECT_EQ(h.ctx.call.SysopNextFlag, c.flag) << c.kind << " " << c.keys[0];
    EXPECT_EQ(h.ctx.HelpLineShown, 0) << "the status line is drawn for any kind";
    EXPECT_EQ(LocalRow(h, 25).substr(59, 9), "HOME=Help");
    if (c.kind == dropfile::kPcboardSys || c.kind == dropfile::kUsersSys) {
      // Index 73 and column 74 in the next check are the same cell, counted from 0 and from 1.
      EXPECT_EQ(LocalRow(h, 24)[73], c.flag[0]);
      EXPECT_EQ(h.local.memory.At(24, 74).attr, 0xF0) << "blinking black on grey";
    }
  }
}

TEST(SysopKeysTest, PageUpPageDownInsertAndDeleteDoNothing) {
  for (bool linux_console : {false, true}) {
    // Both calls get the same script, a, b and Enter, and one gets the four keys in between.
    // Comparing sent bytes and all 25 rows then catches a visible effect without listing what the
    // screen should hold.
    DoorHarness plain, pressed;
    for (DoorHarness* h : {&plain, &pressed}) {
      Remote(*h);
      h->keyboard.Type("a");
      if (h == &pressed) {
        for (const char* k : {"PgUp", "PgDn", "Ins", "Del"}) Press(*h, Bytes(k, linux_console));
      }
      h->keyboard.Type("b\r");
      Ask(*h);
    }
    EXPECT_EQ(pressed.ctx.InputText, "ab");
    EXPECT_EQ(pressed.Sent(), plain.Sent());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(LocalRow(pressed, row), LocalRow(plain, row));
    EXPECT_EQ(pressed.ctx.call.TimeAdjust, 0);
    EXPECT_EQ(pressed.ctx.call.SecurityLevel, plain.ctx.call.SecurityLevel);
    EXPECT_EQ(pressed.ctx.HelpLineShown, 0);
    EXPECT_EQ(pressed.ctx.call.LocalScreen, -1);
  }
}

TEST(SysopKeysTest, EscapeOutsideTheChatDoesNothing) {
  DoorHarness h;
  Remote(h);
  h.keyboard.Type("ab");
  // Press decodes Escape by itself and lets it expire. Fed together with the c that follows, the
  // two bytes could be read as one Alt key, like the ESC x of Alt-X.
  Press(h, Bytes("Escape"));
  h.keyboard.Type("c\r");
  Ask(h);
  EXPECT_EQ(h.ctx.InputText, "abc");
}

TEST(SysopKeysTest, F8EndsTheCallAndWritesTheDropFileBack) {
  testing::ScratchDir dir;
  DoorHarness h;
  Remote(h);
  h.ctx.call.DropFileKind = dropfile::kDoorSys;
  h.ctx.call.DropFilePath = dir / "DOOR.SYS";
  Press(h, Bytes("Up"));
  Press(h, Bytes("F8"));
  h.keyboard.Type("\r");
  // The handler ends the program by throwing through the prompt. The Enter queued above is there
  // so that a key without effect would end the prompt and fail the check instead of leaving it
  // waiting.
  EXPECT_THROW(Ask(h), machine::ProgramEnd);
  EXPECT_NE(h.Sent().find("Thank you for using "), std::string::npos) << "the normal farewell";
  std::optional<std::string> door_sys = testing::ReadFile(dir / "DOOR.SYS");
  ASSERT_TRUE(door_sys.has_value()) << "the drop file is written";
  std::vector<std::string> lines;
  for (size_t at = 0; at < door_sys->size();) {
    // On a last line without CR LF, end is npos: substr then takes the rest and the next line
    // moves at to the end, which stops the loop.
    size_t end = door_sys->find("\r\n", at);
    lines.push_back(door_sys->substr(at, end - at));
    at = end == std::string::npos ? door_sys->size() : end + 2;
  }
  ASSERT_GE(lines.size(), 19u);
  EXPECT_EQ(lines[18], "65") << "the minutes left, with the 5 given";
}

TEST(SysopKeysTest, F9SwitchesTheLocalDisplayOffAndOn) {
  DoorHarness h;
  Remote(h);
  Display(h.ctx, "Question one", kYellow, {.Row = 5, .Col = 1});
  Press(h, Bytes("F9"));
  bool typed = false;
  h.OnWait([&](const machine::DateTime&) {
    // The flag typed makes this happen once; otherwise each further wait would put another x on
    // the line.
    if (!typed) h.line.input = "x";  // the caller types while the display is off
    typed = true;
  });
  // No Enter is queued, so the limit of 3 is what ends this prompt.
  Ask(h, 3);
  EXPECT_EQ(h.ctx.call.LocalScreen, 0);
  testing::TerminalScreen off;
  ShowOnSysopTerminal(h, off);
  EXPECT_FALSE(off.CursorVisible());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(off.Row(row), "") << "row " << row;
  EXPECT_NE(h.Sent().find('x'), std::string::npos) << "the caller still gets the echo";
  EXPECT_EQ(LocalRow(h, 5).substr(0, 12), "Question one") << "the model keeps the call's screen";
  EXPECT_EQ(LocalRow(h, 21)[14], 'x');

  // Moves the clock into the next minute, so the 10:01 checked below can come from a newly drawn
  // status line and not from the old one.
  h.clock.Advance(60000);
  Press(h, Bytes("F9", true));
  h.keyboard.Type("\r");
  Ask(h);
  EXPECT_EQ(h.ctx.call.LocalScreen, -1);
  testing::TerminalScreen on;
  ShowOnSysopTerminal(h, on);
  EXPECT_TRUE(on.CursorVisible());
  EXPECT_EQ(on.Row(5), "Question one") << "on again shows the call's screen whole";
  EXPECT_EQ(on.Row(21), std::string(14, ' ') + "x");
  EXPECT_EQ(LocalRow(h, 25).substr(59, 9), "HOME=Help") << "a fresh status line";
  EXPECT_EQ(LocalRow(h, 25).substr(74, 5), "10:01");
  EXPECT_EQ(on.Row(25).substr(59, 9), "HOME=Help");
  EXPECT_EQ(h.local.memory.At(24, 80).attr, 0x70);

  h.keyboard.Type("y\r");
  Ask(h);
  EXPECT_NE(LocalRow(h, 21).find('y'), std::string::npos) << "new output shows again";
}

// What both screens show on rows 1-23, and the cursor.
struct Screens {
  std::vector<std::string> local, caller;
  std::vector<int> local_attrs, caller_fores;
  int row = 0, col = 0;
  bool operator==(const Screens&) const = default;
};

Screens Snapshot(const DoorHarness& h) {
  Screens s;
  testing::TerminalScreen caller;
  // Rebuilds the caller's screen by replaying the bytes sent so far. When a test has cleared
  // line.sent, the replay starts from an empty terminal and shows just what was sent since.
  caller.Feed(h.Sent());
  for (int row = 1; row <= 23; ++row) {
    s.local.push_back(LocalRow(h, row));
    s.caller.push_back(caller.Row(row));
    for (int col = 1; col <= 80; ++col) {
      s.local_attrs.push_back(h.local.memory.At(row, col).attr);
      s.caller_fores.push_back(caller.Cell(row, col).fore);
    }
  }
  s.row = h.ctx.cursor.CursorRow;
  s.col = h.ctx.cursor.CursorCol;
  return s;
}

// A question on screen and the start of an answer, before the sysop's key.
void QuestionOnScreen(DoorHarness& h) {
  Remote(h);
  ClearScreen(h.ctx, kBlack);
  Display(h.ctx, "Which marble is the largest?", kYellow,
          {.Back = kBlue, .Row = 5, .Col = 3, .NewLine = 1});
  Display(h.ctx, "Shooter, taw or mib", kLightCyan, {.NewLine = 1});
  // Queued before the sysop's key, so the answer already holds ab when that key is handled. As
  // Remote has run by now, a test may replace the hook after this function.
  h.keyboard.Type("ab");
}

TEST(SysopKeysTest, ShellLeavesTheCallerAMessageAndRestoresThePrompt) {
  DoorHarness h;
  QuestionOnScreen(h);
  Screens before, after;
  // Both snapshots are taken around the one handler call, so the screen must be restored by the
  // time it returns; nothing the prompt draws later can make up for a gap.
  h.ctx.sysop_keys = [&](DoorContext& ctx, int16_t code) {
    if (code == key::kF5) before = Snapshot(h);
    HandleSysopKey(ctx, code);
    if (code == key::kF5) after = Snapshot(h);
  };
  std::string sent_at_shell;
  bool local_blank = true;
  // Runs while the fake shell is active, the one moment at which the cleared screen and the
  // caller's last bytes can be seen.
  h.shell.during = [&] {
    sent_at_shell = h.Sent();
    for (int row = 1; row <= 25; ++row) local_blank &= LocalRow(h, row) == std::string(80, ' ');
    h.clock.Advance(10 * 60 * 1000);  // ten minutes in the shell
  };
  Press(h, Bytes("F5"));
  h.keyboard.Type("\r");  // the press-ENTER prompt after the shell
  // Backspace removes the b of the partial ab and c follows, so the answer becomes ac. This works
  // only if the prompt goes on with the old text.
  h.keyboard.Type("\bc\r");
  Ask(h);
  EXPECT_EQ(h.shell.runs, 1);
  EXPECT_TRUE(local_blank) << "the shell gets a clear screen";
  size_t message = sent_at_shell.rfind("Sysop has exited to DOS ...");
  ASSERT_NE(message, std::string::npos) << sent_at_shell;
  // 27 is the length of the message, so rest starts right after it.
  std::string rest = sent_at_shell.substr(message + 27);
  EXPECT_EQ(rest, "\x1b[0m\r\n\r\n\r\n") << "nothing but the message and its line ends";
  std::string later = h.Sent().substr(sent_at_shell.size());
  size_t back = later.find("I'm back. Thanks for waiting!");
  ASSERT_NE(back, std::string::npos);
  EXPECT_NE(later.find("to Continue", back), std::string::npos) << "the press-ENTER prompt";

  EXPECT_EQ(after, before) << "both screens, the cursor and the answer come back";
  EXPECT_EQ(h.ctx.InputText, "ac") << "the partial answer is still editable";
  EXPECT_EQ(h.ctx.call.TimeAdjust, 0) << "shell time is not given back";
  // 10 * 3600 + 600 is 10:10:00. The call began just after 10:00 and the shell took ten minutes,
  // so the last key time must have been moved past the shell.
  EXPECT_GE(h.ctx.LastKeySeconds, 10 * 3600 + 600) << "shell time is not idle time";
}

// Runs a chat opened at `start` and ended with Escape at `end`.
struct ChatRun {
  DoorHarness h;
  explicit ChatRun(machine::DateTime start) : h("MARBLEQ.CFG /FD", start) { Remote(h); }
  // Opens the chat, then lets the wait callback end it at the first wait in the second
  // end_seconds. The callback holds references to locals of Run, so it is meant for the Ask call
  // at the end and no later prompt. The number passed to during counts waits from 1, which lets a
  // test script its input by wait.
  void Run(int end_seconds, const std::function<void(int)>& during = {}) {
    Press(h, Bytes("F10"));
    int waits = 0;
    bool ended = false;
    h.OnWait([&, end_seconds](const machine::DateTime& now) {
      ++waits;
      if (during) during(waits);
      // InChat keeps the end time from counting before the chat is open, and ended keeps further
      // waits in the same second from queueing the keys twice. The remainder turns seconds into a
      // time of day, so 30 stands for 00:00:30.
      if (!ended && h.ctx.InChat == 1 && machine::SecondsOfDay(now) % 86400 == end_seconds) {
        ended = true;
        Press(h, Bytes("Escape"));
        h.keyboard.Type("\r\r");  // the press-ENTER prompt, then the interrupted prompt
      }
    });
    Ask(h);
  }
};

TEST(SysopChatTest, GivesBackTheWholeMinutesOfTheClock) {
  // Minutes are the difference of the clock's minute values, not elapsed seconds: 10:14:50 to
  // 10:15:10 is 20 seconds but gives 1, while 10:14:05 to 10:14:55 is 50 seconds and gives 0.
  struct Case {
    machine::DateTime start;
    int end_seconds;
    int16_t given;
  } cases[] = {
      {{2026, 12, 21, 10, 14, 50, 0}, 10 * 3600 + 15 * 60 + 10, 1},
      {{2026, 12, 21, 10, 14, 5, 0}, 10 * 3600 + 14 * 60 + 55, 0},
      {{2026, 12, 21, 10, 14, 5, 0}, 10 * 3600 + 17 * 60 + 0, 3},
  };
  for (const Case& c : cases) {
    ChatRun chat(c.start);
    chat.Run(c.end_seconds);
    EXPECT_EQ(chat.h.ctx.call.TimeAdjust, -c.given) << c.start.minute << ":" << c.start.second;
    EXPECT_EQ(chat.h.ctx.InChat, 0);
    EXPECT_NE(chat.h.Sent().find("Sysop CHAT active at 10:14"), std::string::npos);
    EXPECT_NE(chat.h.Sent().find("Sysop CHAT ended at 10:1"), std::string::npos);
  }
}

TEST(SysopChatTest, OverMidnightTheCallerLosesADayLessTheChat) {
  ChatRun chat({2026, 12, 21, 23, 59, 30, 0});
  // More than the 1439 minutes about to be taken, so the call still has time left when the prompt
  // goes on.
  chat.h.ctx.call.TimeLeftAtEntry = 2000;
  chat.Run(30);
  // The chat runs from minute 1439 of the day to minute 0. The difference is -1439, and since
  // given time is negative in TimeAdjust, the result is +1439: 1440 less the one minute of chat.
  EXPECT_EQ(chat.h.ctx.call.TimeAdjust, 1439);
}

TEST(SysopChatTest, BothSidesTypeInLightGreenOnTheirOwnLines) {
  ChatRun chat({2026, 12, 21, 10, 14, 50, 0});
  DoorHarness& h = chat.h;
  chat.Run(10 * 3600 + 15 * 60 + 30, [&](int wait) {
    if (wait == 2) h.line.input = "hi there\r";
    if (wait == 4) h.keyboard.Type("hello");
    if (wait == 5) Press(h, Bytes("F10"));  // no second chat inside the first
    if (wait == 6) h.keyboard.Type("\r");
    // 70 + 1 + 15 characters do not fit in 80 columns, so the second word moves whole to the next
    // row: row 5 keeps the 70 and row 6 gets the 15.
    if (wait == 8) h.line.input = std::string(70, 'w') + " " + std::string(15, 'z');
  });
  const std::string& sent = h.Sent();
  size_t first = sent.find("Sysop CHAT active at ");
  // A search from just past the first header finds a second one if F10 at wait 5 had opened
  // another chat.
  EXPECT_EQ(sent.find("Sysop CHAT active at ", first + 1), std::string::npos);
  EXPECT_NE(sent.find("Sysop CHAT ended at 10:15"), std::string::npos);

  // The caller's view just before the chat ended.
  std::string chat_part = sent.substr(0, sent.find("Sysop CHAT ended at"));
  testing::TerminalScreen caller;
  caller.Feed(chat_part);
  EXPECT_EQ(caller.Row(1), "Sysop CHAT active at 10:14");
  EXPECT_EQ(caller.Row(3), "hi there");
  EXPECT_EQ(caller.Row(4), "hello");
  EXPECT_EQ(caller.Row(5), std::string(70, 'w')) << "the line wraps at column 80";
  EXPECT_EQ(caller.Row(6), std::string(15, 'z'));
  for (int row : {3, 4, 6}) EXPECT_EQ(caller.Cell(row, 1).fore, 10) << "row " << row;
  EXPECT_EQ(h.ctx.InputText, "");
}

TEST(SysopChatTest, TheLocalScreenShowsTheChatEvenWithTheDisplayOff) {
  ChatRun chat({2026, 12, 21, 10, 14, 50, 0});
  DoorHarness& h = chat.h;
  Display(h.ctx, "Which marble?", kYellow, {.Row = 5, .Col = 3});
  // Queued ahead of the F10 that Run presses, so the display is already off when the chat opens.
  Press(h, Bytes("F9"));
  std::string local_row3;
  int local_attr = 0;
  chat.Run(10 * 3600 + 15 * 60 + 10, [&](int wait) {
    if (wait == 2) h.keyboard.Type("yo");
    // Sampled two waits after typing, while the chat is still on screen; afterwards row 3 belongs
    // to the restored screen again. The 0x0A expected below is light green on black.
    if (wait == 4) local_row3 = LocalRow(h, 3), local_attr = h.local.memory.At(3, 1).attr;
  });
  EXPECT_EQ(local_row3.substr(0, 2), "yo");
  EXPECT_EQ(local_attr, 0x0A);
  EXPECT_EQ(h.ctx.call.LocalScreen, 0) << "back off after the chat";
  testing::TerminalScreen sysop;
  ShowOnSysopTerminal(h, sysop);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(sysop.Row(row), "") << row;
  // The model was kept while the display was off: the repaint brings the question back.
  testing::TerminalScreen caller;
  caller.Feed(h.Sent());
  EXPECT_EQ(caller.Row(5), "  Which marble?");
  EXPECT_EQ(LocalRow(h, 5).substr(0, 15), "  Which marble?");
}

TEST(SysopChatTest, ChatRestoresThePromptAndThePartialAnswer) {
  DoorHarness h;
  QuestionOnScreen(h);
  Screens before, after;
  h.ctx.sysop_keys = [&](DoorContext& ctx, int16_t code) {
    // Worked out before the handler runs, as InChat changes during it. The whole chat takes place
    // inside that one call, so after is taken once the chat is over, and keys pressed within the
    // chat leave both snapshots alone.
    bool opens = code == key::kF10 && ctx.InChat == 0;
    if (opens) before = Snapshot(h);
    HandleSysopKey(ctx, code);
    if (opens) after = Snapshot(h);
  };
  Press(h, Bytes("F10"));
  h.OnWait([&](const machine::DateTime& now) {
    if (machine::SecondsOfDay(now) == 10 * 3600 + 5) {
      h.line.input = "hello\r";
    } else if (machine::SecondsOfDay(now) == 10 * 3600 + 10) {
      Press(h, Bytes("Escape"));
      // The first Enter answers the press-ENTER prompt; backspace, c and Enter then turn the
      // partial ab into ac.
      h.keyboard.Type("\r\bc\r");
    }
  });
  Ask(h);
  EXPECT_EQ(after, before);
  EXPECT_EQ(h.ctx.InputText, "ac");
  EXPECT_EQ(h.ctx.InChat, 0);
}

TEST(SysopChatTest, ACallerWhoHangsUpEndsTheChat) {
  // When the time is up, SIGALRM kills the process by default, so a hang shows as a failed run.
  // The alarm(0) after Ask cancels it for the tests that follow.
  alarm(20);  // a chat that never ends would spin here for ever
  DoorHarness h;
  Remote(h);
  Press(h, Bytes("F10"));
  h.OnWait([&](const machine::DateTime& now) {
    // 10 * 3600 + 70 is 10:01:10. The chat opened in minute 10:00, so one minute is given back and
    // TimeAdjust becomes -1.
    if (machine::SecondsOfDay(now) == 10 * 3600 + 70) h.line.carrier = false;
  });
  Ask(h);
  alarm(0);
  EXPECT_EQ(h.ctx.CallerGone, 1);
  EXPECT_EQ(h.ctx.InChat, 0);
  EXPECT_EQ(h.ctx.call.TimeAdjust, -1) << "the minute of the chat is given back";
  EXPECT_EQ(h.ctx.InputText, "");
}

// A shell or a chat over a screen that holds glyphs on every row, low ones (codes below 32) and
// row 23 included: the sysop's screen comes back cell for cell.
TEST(ScreenRepaintTest, ShellAndChatGiveTheSysopEveryRowBack) {
  for (const char* key : {"F5", "F10"}) {
    DoorHarness h;
    Remote(h);
    // The cells go straight into the model, not through Display. Row 1, column 1 gets glyph 2 in
    // colours 0x11; at column 31 the sum reaches 32 and the letter b takes over. The row % 8 keeps
    // the background within 0 to 7, so the blink bit stays clear.
    for (int row = 1; row <= 23; ++row)
      for (int col = 1; col <= 80; ++col)
        h.local.memory.At(row, col) = machine::Cell{
            static_cast<uint8_t>((row + col) % 40 < 32 ? (row + col) % 40 : 'a' + row),
            static_cast<uint8_t>(0x10 * (row % 8) + col % 16)};
    SavedScreen before{}, after{};
    h.ctx.sysop_keys = [&](DoorContext& ctx, int16_t code) {
      const bool interrupts = code == key::kF5 || code == key::kF10;
      // Saves the screen on either side of the handler for F5 and F10 alone; another key reaching
      // the hook must not overwrite the two copies.
      if (interrupts) screen::ScrSave(h.local, before, 0, 1);
      HandleSysopKey(ctx, code);
      if (interrupts) screen::ScrSave(h.local, after, 0, 1);
    };
    Press(h, Bytes(key));
    Press(h, Bytes("Escape"));  // ends the chat; the shell takes no keys
    h.keyboard.Type("\r\r");    // the press-ENTER prompt, then the interrupted prompt
    Ask(h);
    // Covers rows 1 to 23, as the status rows may change. Cells run row by row, so cell 80 is row
    // 2, column 1. The assertion stops at the first difference instead of reporting up to 1840 of
    // them.
    for (int cell = 0; cell < 23 * 80; ++cell)
      ASSERT_EQ(after[cell], before[cell])
          << key << ": row " << cell / 80 + 1 << ", column " << cell % 80 + 1;
  }
}

TEST(ScreenRepaintTest, RepaintsRowsOneToTwentyThreeInTheirColours) {
  DoorHarness h;
  Remote(h);
  ClearScreen(h.ctx, kBlack);
  Display(h.ctx, "Red", kLightRed, {.Row = 1, .Col = 1});
  // Eight characters from column 78 run past the right edge, and the full row 23 below ends in
  // column 80: the places where a repaint could wrap or scroll by mistake.
  Display(h.ctx, "Blinking", kBrightWhite, {.Back = kRed, .Blink = 1, .Row = 2, .Col = 78});
  Display(h.ctx, std::string(80, '#'), kLightGreen, {.Row = 23, .Col = 1});
  SavedScreen cells{};
  screen::ScrSave(h.local, cells, 0, 1);
  Screens before = Snapshot(h);
  // From here on the caller's view is built from new bytes alone, so the later snapshot matches
  // only if the repaint sends the whole picture and covers the junk on row 10.
  h.line.sent.clear();
  ClearScreen(h.ctx, kBlack);
  Display(h.ctx, "junk", kLightBlue, {.Row = 10, .Col = 10});
  ScreenRepaint(h.ctx, cells);
  h.ctx.cursor = {static_cast<int16_t>(before.row), static_cast<int16_t>(before.col), 0};
  Screens after = Snapshot(h);
  EXPECT_EQ(after.local, before.local);
  EXPECT_EQ(after.local_attrs, before.local_attrs);
  EXPECT_EQ(after.caller, before.caller);
  EXPECT_EQ(after.caller_fores, before.caller_fores);
  EXPECT_EQ(LocalRow(h, 25).substr(59, 9), "HOME=Help") << "the status rows are left alone";
}

// Every code 0-31 and 127 in a saved cell, as a screen file or the door's own drawing leaves
// them. The caller gets each as the byte a screen file would have sent for it; the codes an ANSI
// terminal acts on (NUL, BEL, BS, TAB, LF, VT, FF, CR, ESC) cannot be drawn there and come as a
// blank in the cell's colours. The local screen gets the cells back exactly.
TEST(ScreenRepaintTest, LowGlyphsGoAsTheirOwnBytesNeverAsControls) {
  DoorHarness h;
  Remote(h);
  ClearScreen(h.ctx, kBlack);
  // Code n sits at column 2n + 1, so code 31 is at column 63 and a blank cell separates
  // neighbours. A code acted on as a control would shift or wipe what comes after it.
  for (int code = 0; code < 32; ++code)
    h.local.memory.At(3, 2 * code + 1) = machine::Cell{static_cast<uint8_t>(code), 0x1E};
  h.local.memory.At(3, 65) = machine::Cell{127, 0x1E};
  h.local.memory.At(3, 66) = machine::Cell{'!', 0x1E};
  // Row 4 spells ESC [ 2 J in cells. Sent as raw bytes it would clear the caller's screen, so the
  // caller must see a blank followed by [2J, with row 5 still in place.
  h.local.memory.At(4, 1) = machine::Cell{27, 0x07};
  h.local.memory.At(4, 2) = machine::Cell{'[', 0x07};
  h.local.memory.At(4, 3) = machine::Cell{'2', 0x07};
  h.local.memory.At(4, 4) = machine::Cell{'J', 0x07};
  Display(h.ctx, "after", kLightGray, {.Row = 5, .Col = 1});
  SavedScreen cells{};
  screen::ScrSave(h.local, cells, 0, 1);
  h.line.sent.clear();
  ScreenRepaint(h.ctx, cells);

  SavedScreen repainted{};
  screen::ScrSave(h.local, repainted, 0, 1);
  EXPECT_TRUE(std::equal(cells.begin(), cells.begin() + 23 * 80, repainted.begin()))
      << "the local screen gets the saved cells back";
  testing::TerminalScreen caller;
  caller.Feed(h.Sent());
  EXPECT_EQ(caller.Bells(), 0);
  // The length is given because the string begins with NUL; without it the constructor would stop
  // there and leave the string empty.
  const std::string unsafe("\0\a\b\t\n\v\f\r\x1b", 9);
  for (int code = 0; code < 32; ++code) {
    const bool drawable = unsafe.find(static_cast<char>(code)) == std::string::npos;
    const char32_t shown = caller.Cell(3, 2 * code + 1).code;
    // A drawable code must show its code page 437 glyph, and the nine others a blank. The next two
    // checks hold for both, so even a blank keeps yellow on blue.
    EXPECT_EQ(shown, drawable ? machine::Cp437ToUnicode(static_cast<uint8_t>(code)) : U' ') << code;
    EXPECT_EQ(caller.Cell(3, 2 * code + 1).fore, kYellow) << code;
    EXPECT_EQ(caller.Cell(3, 2 * code + 1).back, kBlue) << code;
  }
  EXPECT_EQ(caller.Cell(3, 65).code, U'\u2302');
  EXPECT_EQ(caller.Row(3).substr(65), "!") << "every cell in its place";
  EXPECT_EQ(caller.Row(4), " [2J");
  EXPECT_EQ(caller.Row(5), "after");
}

}  // namespace
}  // namespace mq::door
