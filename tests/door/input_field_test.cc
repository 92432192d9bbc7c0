#include "door/input_field.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "door/timeout_check.h"
#include "fakes/door_harness.h"
#include "machine/program_end.h"
#include "screen/colours.h"

namespace mq::door {
namespace {

using fakes::DoorHarness;
using enum screen::PcColour;

// The answer field of a question turn, and what a test changes of it.
struct AnswerField {
  int16_t MaxLen = 8;
  int32_t TimeLimit = 400;
  int16_t AutoEnter = 0;
  int16_t Echo = 1;
};

void AskAnswer(DoorHarness& h, const AnswerField& field = {}) {
  InputField(h.ctx, {.MaxLen = field.MaxLen,
                     .TimeLimit = field.TimeLimit,
                     .EchoFore = kLightGray,
                     .AutoEnter = field.AutoEnter,
                     .PromptFore = kLightGray,
                     .PromptRow = 21,
                     .PromptCol = 15,
                     .Echo = field.Echo});
}

TEST(InputFieldTest, RefusesCharactersPastMaxLenWithABell) {
  DoorHarness h;
  h.RemoteCall();
  h.line.input = "abcd\r";
  AskAnswer(h, {.MaxLen = 3});
  EXPECT_EQ(h.ctx.InputText, "abc");
  EXPECT_NE(h.Sent().find("\x1b[0m\a"), std::string::npos) << "the refused d rings the bell";
  EXPECT_EQ(h.Sent().find('d'), std::string::npos);
}

// CAFÉ, ZÜRICH and ESPAÑA can be typed; box lines, signs and the blank at 255 still cannot.
TEST(InputFieldTest, TakesTheCp437LettersAbove127AndNoOtherHighCode) {
  DoorHarness h;
  h.RemoteCall();
  h.line.input = "caf\x82\xC4\xDB\x9C\xFF z\x81r\xA4\r";
  AskAnswer(h, {.MaxLen = 20});
  EXPECT_EQ(h.ctx.InputText, "caf\x82 z\x81r\xA4");
  EXPECT_EQ(h.Sent().find('\xC4'), std::string::npos) << "no echo of what is not taken";
  EXPECT_NE(h.Sent().find("\x82"), std::string::npos) << "the echo of \u00e9";

  h.keyboard.Type("\x90\xB0\r");  // É and a shade from the sysop's keyboard
  AskAnswer(h);
  EXPECT_EQ(h.ctx.InputText, "\x90");
}

TEST(InputFieldTest, AutoEnterWithoutEcho) {
  DoorHarness h;
  h.RemoteCall();
  h.line.input = "x";
  AskAnswer(h, {.MaxLen = 1, .AutoEnter = 1, .Echo = 0});
  EXPECT_EQ(h.ctx.InputText, "x");
  EXPECT_EQ(h.Sent().find('x'), std::string::npos) << "nothing is echoed";

  h.line.input = "\r";
  AskAnswer(h, {.MaxLen = 1, .AutoEnter = 1, .Echo = 0});
  EXPECT_EQ(h.ctx.InputText, "");
}

TEST(InputFieldTest, WrapsTheLastWordPastColumn80AndJoinsTheLines) {
  DoorHarness h;
  h.RemoteCall();
  std::string first(60, 'a');
  std::string typed = first + " " + std::string(25, 'b');
  h.line.input = typed + "\r";
  InputField(h.ctx, {.EchoFore = kLightGreen,
                     .PromptFore = kLightGray,
                     .PromptRow = 3,
                     .PromptCol = 1,
                     .Echo = 1});
  EXPECT_EQ(h.ctx.InputText, typed);
  // The carried word starts the next row locally.
  EXPECT_EQ(h.local.memory.At(4, 1).ch, 'b');
  EXPECT_EQ(h.local.memory.At(3, 62).ch, ' ');
}

TEST(InputFieldTest, BackspaceBringsBackTheWrappedLine) {
  DoorHarness h;
  h.RemoteCall();
  std::string first(70, 'a');
  h.line.input = first + " " + std::string(10, 'b') + std::string(10, '\b') + "\r";
  InputField(h.ctx, {.EchoFore = kLightGreen,
                     .PromptFore = kLightGray,
                     .PromptRow = 3,
                     .PromptCol = 1,
                     .Echo = 1});
  EXPECT_EQ(h.ctx.InputText, first + " ");
}

TEST(InputFieldTest, TimeLimitGivesMinusOneEvenWhileTyping) {
  DoorHarness h;
  h.RemoteCall();
  h.OnWait([&](const machine::DateTime&) {
    if (h.line.input.empty()) h.line.input = "a\b";
  });
  AskAnswer(h, {.TimeLimit = 400});
  EXPECT_EQ(h.ctx.InputText, "-1");
  int elapsed = machine::SecondsOfDay(h.clock.Now()) - 10 * 3600;
  EXPECT_GE(elapsed, 401);
  EXPECT_LE(elapsed, 402);
}

// The caller's Backspace comes as BS or, from most terminals, as DEL; the sysop's as either too.
TEST(InputFieldTest, BackspaceAndDeleteEraseFromEitherSide) {
  struct Row {
    const char* name;
    std::string remote;
    std::string local;
  };
  const Row rows[] = {
      {"caller's BS", "BLUX\bE\r", ""},
      {"caller's DEL", "BLUX\177E\r", ""},
      {"sysop's DEL", "", "BLUX\177E\r"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DoorHarness h;
    h.RemoteCall();
    h.line.input = row.remote;
    h.keyboard.Type(row.local);
    AskAnswer(h, {.MaxLen = 4});
    EXPECT_EQ(h.ctx.InputText, "BLUE");
    EXPECT_NE(h.Sent().find("\b \b"), std::string::npos)
        << "the X is erased on the caller's screen";
    EXPECT_EQ(h.Sent().find('\x7f'), std::string::npos);
    EXPECT_EQ(h.Sent().find('\a'), std::string::npos) << "the field was never full";
    EXPECT_EQ(h.local.memory.At(21, 18).ch, 'E');
  }
}

// Without echo (the press-ENTER prompt) nothing was shown, so erasing shows nothing either.
TEST(InputFieldTest, BackspaceWithoutEchoSendsNothing) {
  DoorHarness h;
  h.RemoteCall();
  h.line.input = "xy\x7f\b\r";
  InputField(h.ctx, {.MaxLen = 80,
                     .Prompt = "Press ENTER",
                     .PromptFore = kLightCyan,
                     .PromptRow = 22,
                     .PromptCol = 1});
  EXPECT_EQ(h.ctx.InputText, "");
  EXPECT_EQ(h.Sent().find('\b'), std::string::npos) << h.Sent();
  EXPECT_EQ(std::string(h.local.memory.RowText(22).data(), 11), "Press ENTER");
}

TEST(InputFieldTest, CallersKeySequencesDoNotLandInTheAnswer) {
  DoorHarness h;
  h.RemoteCall();
  // Cursor up, application cursor down, F5, Ctrl-Right and a late cursor-position report.
  h.line.input = "M\x1b[AE\x1bOBR\x1b[15~C\x1b[1;5CU\x1b[24;80RRY\r";
  AskAnswer(h, {.MaxLen = 7});
  EXPECT_EQ(h.ctx.InputText, "MERCURY");
  EXPECT_EQ(h.Sent().find('\a'), std::string::npos) << "no character of a sequence was typed";
}

// A sequence that the line delivers in two parts a few milliseconds apart is dropped all the
// same, within one field and from one field to the next; an Escape a human pause before the next
// key is only an Escape.
TEST(InputFieldTest, CallersKeySequenceSplitBetweenReads) {
  struct Row {
    int start_ms;  // the wait after "BL\x1b" lasts until the next whole second
    std::string text;
  };
  for (const Row& row : {Row{970, "BLUE"}, Row{900, "BL[AUE"}, Row{0, "BL[AUE"}}) {
    SCOPED_TRACE(row.start_ms);
    DoorHarness h({}, {2026, 12, 21, 10, 0, 0, row.start_ms});
    h.RemoteCall();
    h.line.input = "BL\x1b";
    h.OnWait([&](const machine::DateTime&) {
      if (h.line.input.empty()) h.line.input = "[AUE\r";
    });
    AskAnswer(h);
    EXPECT_EQ(h.ctx.InputText, row.text);
  }

  DoorHarness h;
  h.RemoteCall();
  h.line.input = "\x1b[AOK\r";
  h.keyboard.Type("\r");  // the sysop's Enter ends the field in the pass that reads the ESC
  AskAnswer(h);
  EXPECT_EQ(h.ctx.InputText, "");
  AskAnswer(h);
  EXPECT_EQ(h.ctx.InputText, "OK");
}

// Keys that arrived together belong together, however slowly the door takes them one by one: a
// sysop key in the pass that takes the escape keeps the door busy for 200 ms.
TEST(InputFieldTest, CallersKeySequenceTakenSlowlyIsStillOneKey) {
  DoorHarness h;
  h.RemoteCall();
  h.line.input = "\x1bOBOK\r";  // cursor down in application mode, then OK
  h.keyboard.Press(0x3B);       // F1
  h.ctx.sysop_keys = [&h](DoorContext&, int16_t) { h.clock.Advance(200); };
  AskAnswer(h);
  EXPECT_EQ(h.ctx.InputText, "OK");
}

// A paste into a full field rings the caller's bell once, not once for every key: the cost of
// the echo is bounded whatever the caller sends.
TEST(InputFieldTest, KeysPastAFullFieldThatArriveTogetherRingOnce) {
  DoorHarness h;
  h.RemoteCall();
  h.line.input = "abc" + std::string(100000, 'x') + "\r";
  AskAnswer(h, {.MaxLen = 3});
  EXPECT_EQ(h.ctx.InputText, "abc");
  EXPECT_EQ(std::count(h.line.sent.begin(), h.line.sent.end(), '\a'), 1);
  EXPECT_LT(h.Sent().size(), 200u) << "three echoes, one bell, the line break";
}

TEST(InputFieldTest, KeysPastAFullFieldAfterAWaitRingAgain) {
  DoorHarness h;
  h.RemoteCall();
  h.line.input = "abcde";
  int waits = 0;
  h.OnWait([&](const machine::DateTime&) {
    if (++waits == 1) h.line.input = "fg";
    if (waits == 2) h.line.input = "\r";
  });
  AskAnswer(h, {.MaxLen = 3});
  EXPECT_EQ(h.ctx.InputText, "abc");
  EXPECT_EQ(std::count(h.line.sent.begin(), h.line.sent.end(), '\a'), 2)
      << "one for de, one for fg";
}

TEST(InputFieldTest, KeyboardIdleLimitEndsTheCall) {
  DoorHarness h;
  h.RemoteCall();
  h.ctx.KbdTimeout = 30;  // below a minute counts as 300
  EXPECT_THROW(AskAnswer(h), machine::ProgramEnd);
  EXPECT_NE(h.Sent().find("Keyboard timeout after 5.0 minutes . . ."), std::string::npos);
  int elapsed = machine::SecondsOfDay(h.clock.Now()) - 10 * 3600;
  EXPECT_GE(elapsed, 301);
}

// The idle limit ends the call only once more than KbdTimeout seconds have passed without a key.
TEST(InputFieldTest, KeyboardIdleLimitBoundary) {
  struct Row {
    int16_t kbd_timeout;
    int32_t idle;
    const char* message;  // nullptr: still waiting
  };
  const Row rows[] = {
      {300, 299, nullptr},
      {300, 300, nullptr},
      {300, 301, "Keyboard timeout after 5.0 minutes . . ."},
      {30, 300, nullptr},  // below a minute counts as 300
      {30, 301, "Keyboard timeout after 5.0 minutes . . ."},
      {90, 90, nullptr},
      {90, 91, "Keyboard timeout after 1.50 minutes . . ."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.kbd_timeout) + " " + std::to_string(row.idle));
    DoorHarness h;
    h.RemoteCall();
    h.ctx.KbdTimeout = row.kbd_timeout;
    int32_t last_key = machine::SecondsOfDay(h.clock.Now()) - row.idle;
    if (row.message == nullptr) {
      EXPECT_NO_THROW(TimeoutCheck(h.ctx, last_key));
      EXPECT_EQ(h.Sent(), "");
    } else {
      EXPECT_THROW(TimeoutCheck(h.ctx, last_key), machine::ProgramEnd);
      EXPECT_NE(h.Sent().find(row.message), std::string::npos) << h.Sent();
    }
  }
}

TEST(InputFieldTest, IdleTimeIsNegativeAfterMidnight) {
  DoorHarness h("MARBLEQ.CFG /FD", {2026, 12, 21, 23, 59, 59, 0});
  h.RemoteCall();
  h.OnWait([&](const machine::DateTime& now) {
    if (now.hour == 0 && now.minute == 10) h.line.input = "\r";
  });
  AskAnswer(h, {.TimeLimit = 0});
  EXPECT_EQ(h.ctx.InputText, "");
  EXPECT_EQ(h.clock.Now().minute, 10) << "no keyboard timeout across midnight";
}

TEST(InputFieldTest, CallerGoneReturnsEmptyAtOnce) {
  DoorHarness h;
  h.RemoteCall();
  h.ctx.ExitOnCarrierLoss = 0;
  h.line.input = "ab";
  h.OnWait([&](const machine::DateTime&) { h.line.carrier = false; });
  AskAnswer(h);
  EXPECT_EQ(h.ctx.InputText, "");
  EXPECT_EQ(h.ctx.CallerGone, 1);
  EXPECT_EQ(h.ctx.call.LocalMode, 1);
  EXPECT_FALSE(h.ctx.line.IsOpen());
}

// A hang-up signal in a local call: there is no line to report it, yet the call ends as a
// hang-up does (the game still saves), after at most one wait.
TEST(InputFieldTest, HangupSignalEndsALocalCallAsAHangUp) {
  DoorHarness h("LOCAL");
  h.ctx.call.LocalMode = 1;
  h.ctx.call.BaudText = "LOCAL";
  h.ctx.call.TimeLeftAtEntry = h.ctx.call.TimeLeft = 999;
  h.ctx.ExitOnCarrierLoss = 0;
  bool signalled = false;
  h.ctx.platform.hangup_signalled = [&] { return signalled; };
  int waits = 0;
  h.OnWait([&](const machine::DateTime&) {
    ++waits;
    signalled = true;
  });
  AskAnswer(h);
  EXPECT_EQ(h.ctx.InputText, "");
  EXPECT_EQ(h.ctx.CallerGone, 1);
  EXPECT_EQ(waits, 1);
  AskAnswer(h);  // every later input returns at once
  EXPECT_EQ(waits, 1);

  DoorHarness starting("LOCAL");
  starting.ctx.call.LocalMode = 1;
  starting.ctx.call.TimeLeftAtEntry = starting.ctx.call.TimeLeft = 999;
  starting.ctx.platform.hangup_signalled = [] { return true; };
  EXPECT_THROW(AskAnswer(starting), machine::ProgramEnd) << "before the game's start-up: the end";
}

TEST(InputFieldTest, TimeUsedUpEndsTheCall) {
  DoorHarness h;
  h.RemoteCall();
  h.ctx.call.TimeLeft = 1;
  EXPECT_THROW(AskAnswer(h), machine::ProgramEnd);
  EXPECT_NE(h.Sent().find("Sorry, but your time has expired!"), std::string::npos);
}

// The status refresh recomputes TimeLeft once every half minute of the clock; a pass that comes
// late must not skip it. Each row: seconds the clock jumps at 10:00:29, whether a refresh ran.
TEST(InputFieldTest, StatusRefreshAtEveryHalfMinuteEvenAfterALatePass) {
  struct Row {
    int jump_ms;
    int16_t time_left;  // 99 (as set) when no refresh ran
  };
  for (const Row& row : {Row{0, 60}, Row{2000, 60}, Row{65000, 59}}) {
    SCOPED_TRACE(row.jump_ms);
    DoorHarness h({}, {2026, 12, 21, 10, 0, 28, 0});
    h.RemoteCall();
    h.ctx.call.DoorStartMinutes = 10 * 60;
    h.ctx.call.TimeLeft = 99;
    bool jumped = false;
    h.OnWait([&](const machine::DateTime& now) {
      if (now.second == 29 && !jumped) {
        h.clock.Advance(row.jump_ms);  // the next pass comes after 10:00:30 or 10:01:30
        jumped = true;
      } else if (jumped) {
        h.line.input = "\r";
      }
    });
    AskAnswer(h, {.TimeLimit = 0});
    EXPECT_EQ(h.ctx.call.TimeLeft, row.time_left);
  }
}

TEST(InputFieldTest, NoStatusRefreshBetweenHalfMinutes) {
  DoorHarness h({}, {2026, 12, 21, 10, 0, 31, 0});
  h.RemoteCall();
  h.ctx.call.TimeLeft = 99;
  h.OnWait([&](const machine::DateTime& now) {
    if (now.second == 59) h.line.input = "\r";
  });
  AskAnswer(h, {.TimeLimit = 0});
  EXPECT_EQ(h.ctx.call.TimeLeft, 99);
}

TEST(InputFieldTest, IdleLineIsRefreshedKeepingTheConnection) {
  DoorHarness h;
  h.RemoteCall();
  h.OnWait([&](const machine::DateTime& now) {
    if (machine::SecondsOfDay(now) - 10 * 3600 > 120 && h.line.input.empty()) h.line.input = "\r";
  });
  AskAnswer(h, {.TimeLimit = 0});
  EXPECT_GE(h.line.reapplies, 2) << "the settings put on again inside the idle windows";
  EXPECT_EQ(h.line.opens, 1) << "the line is held all the while, never given back";
  EXPECT_EQ(h.line.closes, 0);
  EXPECT_TRUE(h.ctx.line.IsOpen());
  EXPECT_EQ(h.ctx.call.LocalMode, 0);
}

TEST(InputFieldTest, LocalKeysTypeAndGoToTheSysopHandler) {
  DoorHarness h;
  h.RemoteCall();
  std::vector<int16_t> codes;
  h.ctx.sysop_keys = [&](DoorContext&, int16_t code) { codes.push_back(code); };
  h.keyboard.Type("hi");
  h.keyboard.Press(72);
  h.keyboard.Type("\r");
  AskAnswer(h);
  EXPECT_EQ(h.ctx.InputText, "hi");
  EXPECT_EQ(codes, (std::vector<int16_t>{'h', 'i', 18432}));
}

}  // namespace
}  // namespace mq::door

namespace mq::door {
namespace {

TEST(InputFieldTest, HalfMinuteRefreshIsNotLostWhenPassesStepOverIt) {
  fakes::DoorHarness h("MARBLEQ.CFG /FD", {2026, 12, 21, 10, 0, 1, 0});
  h.RemoteCall();
  h.ctx.call.TimeLeft = 99;  // only a status refresh recomputes it
  h.OnWait([&](const machine::DateTime& now) {
    h.clock.Advance(1000);  // every pass takes two seconds: only odd seconds are seen
    if (now.second >= 40) h.line.input = "\r";
  });
  AskAnswer(h, {.TimeLimit = 0});
  EXPECT_EQ(h.ctx.call.TimeLeft, 60) << "refreshed when the half minute was crossed";
}

}  // namespace
}  // namespace mq::door

namespace mq::door {
namespace {

// The clock's moment as "hh:mm:ss" or, off a whole second, "hh:mm:ss.mmm".
std::string Moment(const machine::DateTime& t) {
  std::string text = machine::FormatTime(t);
  if (t.millisecond != 0) text += "." + std::to_string(1000 + t.millisecond).substr(1);
  return text;
}

// An idle field sleeps from one thing due to the next, and each falls at the second it fell at
// when the field looked every second: the status line's half minutes, the idle line's refresh at
// 50 and 53 (the refresh takes 2 seconds) and at 110 and 113 seconds idle, the end of TimeLimit,
// the expiry once the time left is used up, the idle limit after 300 seconds.
TEST(InputFieldTest, AnIdleFieldWakesOnlyWhenSomethingIsDue) {
  struct Row {
    const char* name;
    bool remote;
    int32_t TimeLimit;
    int16_t TimeLeftAtEntry;
    std::vector<std::string> wakes;
    bool ends_call;
    const char* sent_last;  // the last text the caller got, or nullptr
  };
  const std::vector<std::string> half_minutes_to_the_limit = {
      "10:01:00", "10:01:30", "10:02:00", "10:02:30", "10:03:00",
      "10:03:30", "10:04:00", "10:04:30", "10:05:00", "10:05:02"};
  auto then = [](std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  const Row rows[] = {
      {"a caller who never types", true, 0, 60,
       then({"10:00:30", "10:00:51", "10:00:54", "10:01:00", "10:01:30", "10:01:51", "10:01:54"},
            {"10:02:00", "10:02:30", "10:03:00", "10:03:30", "10:04:00", "10:04:30", "10:05:00",
             "10:05:02"}),
       true, "Keyboard timeout after 5.0 minutes . . ."},
      {"the sysop's local game", false, 0, 60, then({"10:00:30"}, half_minutes_to_the_limit), true,
       nullptr},
      {"an answer's time limit", true, 40, 60, {"10:00:30", "10:00:42"}, false, nullptr},
      {"the time left used up at the half minute",
       true,
       0,
       1,
       {"10:00:30", "10:00:31"},
       true,
       "Sorry, but your time has expired!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DoorHarness h({}, {2026, 12, 21, 10, 0, 1, 0});
    if (row.remote) {
      h.RemoteCall();
    } else {
      h.ctx.call.LocalMode = 1;
      h.ctx.call.BaudText = "LOCAL";
      h.ctx.call.TimeLeft = 60;
    }
    h.ctx.call.DoorStartMinutes = h.ctx.call.LogonMinutes = 10 * 60;
    h.ctx.call.TimeLeftAtEntry = row.TimeLeftAtEntry;
    h.waiter.to_the_deadline = true;
    std::vector<std::string> wakes;
    h.OnWait([&](const machine::DateTime& now) { wakes.push_back(Moment(now)); });
    if (row.ends_call) {
      EXPECT_THROW(AskAnswer(h, {.TimeLimit = row.TimeLimit}), machine::ProgramEnd);
      if (row.sent_last) {
        EXPECT_NE(h.Sent().rfind(row.sent_last), std::string::npos) << h.Sent();
      }
    } else {
      AskAnswer(h, {.TimeLimit = row.TimeLimit});
      EXPECT_EQ(h.ctx.InputText, "-1");
    }
    EXPECT_EQ(wakes, row.wakes);
    EXPECT_EQ(h.line.reapplies,
              row.remote && row.TimeLimit == 0 && row.TimeLeftAtEntry > 1 ? 4 : 0);
  }
}

// With no key pressed the status line is drawn again at every half minute of the clock, and only
// then: at each wake the test marks the status row, and a pass that redraws it takes the mark off.
TEST(InputFieldTest, StatusLineIsRedrawnAtTheHalfMinuteWithNoKeyPressed) {
  DoorHarness h({}, {2026, 12, 21, 10, 0, 1, 0});
  h.RemoteCall();
  h.waiter.to_the_deadline = true;
  const machine::Cell mark{'#', 0x07};
  std::vector<std::string> redrawn_after;  // the wakes whose pass redrew the status line
  std::string last_wake = "entry";
  auto marked = [&] { return h.local.memory.At(24, 1).ch == mark.ch; };
  h.local.memory.At(24, 1) = mark;
  h.OnWait([&](const machine::DateTime& now) {
    if (!marked()) redrawn_after.push_back(last_wake);
    h.local.memory.At(24, 1) = mark;
    last_wake = Moment(now);
    if (now.minute == 1 && now.second >= 30) h.line.input = "\r";
  });
  AskAnswer(h, {.TimeLimit = 0});
  if (!marked()) redrawn_after.push_back(last_wake);
  EXPECT_EQ(redrawn_after, (std::vector<std::string>{"10:00:30", "10:01:00", "10:01:30"}));
  EXPECT_EQ(h.ctx.InputText, "");
}

}  // namespace
}  // namespace mq::door
