/*
 * Calls Display and NewLines on a harness and checks three results against each other: the bytes
 * sent to the caller, the tracked cursor and the sysop's local screen. The tracked cursor is an
 * input too, since a position left out of the options is taken from it, and it has to follow the
 * caller's screen even when nothing is sent. Other tests replay the sent bytes through a terminal
 * emulator, or swap in an endpoint that records each write with the local row at that moment.
 */
#include "screen/display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/colours.h"
#include "screen/screen_harness.h"
#include "support/terminal_screen.h"

namespace mq::screen {
namespace {

using CallerScreen = mq::testing::TerminalScreen;
using testing::ScreenHarness;

// Without its markup the text has 27 characters, so centring starts it at column (80 - 27) / 2 =
// 26 and leaves the cursor at 53.
constexpr char kPressEnter[] = " Press (%}ENTER}) to Continue ";
// The prompt's coloured copy for Fore 12 on 0: ENTER in blinking bright white between resets.
constexpr char kPressEnterColoured[] =
    "\x1b[1;31;40m Press (\x1b[0m\x1b[1;37;40m\x1b[5;37;40mENTER\x1b[0m\x1b[1;31;40m) to Continue ";

// kMono still gets cursor positions and the closing reset but no colours; kNoAnsi gets the bare
// text and, if asked for, the bell.
enum Caller { kColour, kMono, kNoAnsi };

// One call of Display: the tracked cursor before it, the exact bytes the caller must get, and the
// tracked cursor after it.
struct DisplayCase {
  std::string name;
  Caller caller;
  std::string text;
  int16_t fore;
  DisplayOptions options;
  int16_t start_row, start_col;
  std::string sent;
  int16_t end_row, end_col;
};

void SetCaller(dropfile::CallRecord& call, Caller caller) {
  // These flags use -1 for on and 0 for off.
  call.AnsiTerminal = caller == kNoAnsi ? 0 : -1;
  call.ColorMode = caller == kColour ? -1 : 0;
}

TEST(DisplayTest, SendsTheCallerOneStringOfPositionColourAndText) {
  // Lengths on both sides of the limits for centring: 78 starts at column 1 by the formula, 79 and
  // 80 give 0 and are raised to 1, and 81 is too long to centre.
  const std::string x10(10, 'x'), x78(78, 'x'), x79(79, 'x'), x80(80, 'x'), x81(81, 'x');
  // Rows are held to 1..23 and columns to 1..80, so row 25 becomes 23 and column 200 becomes 80.
  // The tracked column stops at 80 instead of wrapping: one character written there leaves it at
  // 80. A bright blinking colour needs two sequences, first 1;33 and then 5;33, while a dark one
  // needs just 5;32. Without ANSI the tracked cursor still moves to the requested place, although
  // no position is sent. An 81-character text is not centred and starts at the tracked column, 9.
  const DisplayCase cases[] = {
      {"grey at 5,10", kColour, "ABC", kLightGray, DisplayOptions{.Row = 5, .Col = 10}, 1, 1,
       "\x1b[5;10f\x1b[0;37;40mABC\x1b[0m", 5, 13},
      {"no colour", kMono, "ABC", kLightGray, DisplayOptions{.Row = 5, .Col = 10}, 1, 1,
       "\x1b[5;10fABC\x1b[0m", 5, 13},
      {"no ANSI", kNoAnsi, "ABC", kLightGray, DisplayOptions{.Row = 5, .Col = 10}, 1, 1, "ABC", 5,
       13},
      {"bright blink", kColour, "ABC", kYellow, DisplayOptions{.Blink = 1, .Row = 1, .Col = 1}, 1,
       1, "\x1b[1;1f\x1b[1;33;40m\x1b[5;33;40mABC\x1b[0m", 1, 4},
      {"dark blink", kColour, "ABC", kGreen, DisplayOptions{.Blink = 1, .Row = 1, .Col = 1}, 1, 1,
       "\x1b[1;1f\x1b[5;32;40mABC\x1b[0m", 1, 4},
      {"press enter, colour", kColour, kPressEnter, kLightRed,
       DisplayOptions{.Row = 23, .Col = 1, .Center = 1, .Markup = 1}, 1, 1,
       std::string("\x1b[23;26f") + kPressEnterColoured + "\x1b[0m", 23, 53},
      {"press enter, no colour", kMono, kPressEnter, kLightRed,
       DisplayOptions{.Row = 23, .Col = 1, .Center = 1, .Markup = 1}, 1, 1,
       "\x1b[23;26f Press (ENTER) to Continue \x1b[0m", 23, 53},
      {"press enter, no ANSI", kNoAnsi, kPressEnter, kLightRed,
       DisplayOptions{.Row = 23, .Col = 1, .Center = 1, .Markup = 1}, 1, 1,
       " Press (ENTER) to Continue ", 23, 53},
      {"dark prefix", kColour, "*^red^", kLightGray,
       DisplayOptions{.Row = 2, .Col = 1, .Markup = 1}, 1, 1,
       "\x1b[2;1f\x1b[0;37;40m\x1b[0m\x1b[0;31;40mred\x1b[0m\x1b[0;37;40m\x1b[0m", 2, 4},
      {"dark blinking prefix", kColour, "%*~blue~", kLightGray,
       DisplayOptions{.Row = 2, .Col = 1, .Markup = 1}, 1, 1,
       "\x1b[2;1f\x1b[0;37;40m\x1b[0m\x1b[5;34;40mblue\x1b[0m\x1b[0;37;40m\x1b[0m", 2, 5},
      {"lone marker, colour", kColour, "a @ b", kLightGray,
       DisplayOptions{.Row = 2, .Col = 1, .Markup = 1}, 1, 1, "\x1b[2;1f\x1b[0;37;40ma @ b\x1b[0m",
       2, 6},
      {"lone marker, no ANSI", kNoAnsi, "a @ b", kLightGray,
       DisplayOptions{.Row = 2, .Col = 1, .Markup = 1}, 1, 1, "a @ b", 2, 6},
      {"markers without markup", kColour, "%}A}", kLightGray, DisplayOptions{.Row = 1, .Col = 1}, 1,
       1, "\x1b[1;1f\x1b[0;37;40m%}A}\x1b[0m", 1, 5},
      {"centred 10", kMono, x10, kLightGray, DisplayOptions{.Row = 3, .Center = 1}, 1, 9,
       "\x1b[3;35f" + x10 + "\x1b[0m", 3, 45},
      {"centred 78", kMono, x78, kLightGray, DisplayOptions{.Row = 3, .Center = 1}, 1, 9,
       "\x1b[3;1f" + x78 + "\x1b[0m", 3, 79},
      {"centred 79", kMono, x79, kLightGray, DisplayOptions{.Row = 3, .Center = 1}, 1, 9,
       "\x1b[3;1f" + x79 + "\x1b[0m", 3, 80},
      {"centred 80", kMono, x80, kLightGray, DisplayOptions{.Row = 3, .Center = 1}, 1, 9,
       "\x1b[3;1f" + x80 + "\x1b[0m", 3, 80},
      {"81 not centred", kMono, x81, kLightGray, DisplayOptions{.Row = 3, .Center = 1}, 1, 9,
       "\x1b[3;9f" + x81 + "\x1b[0m", 3, 80},
      {"row 24", kMono, "A", kLightGray, DisplayOptions{.Row = 24, .Col = 4}, 1, 1,
       "\x1b[23;4fA\x1b[0m", 23, 5},
      {"row 25", kMono, "A", kLightGray, DisplayOptions{.Row = 25, .Col = 4}, 1, 1,
       "\x1b[23;4fA\x1b[0m", 23, 5},
      {"row and column below range", kMono, "A", kLightGray, DisplayOptions{.Row = -3, .Col = -9},
       1, 1, "\x1b[1;1fA\x1b[0m", 1, 2},
      {"column above range", kMono, "A", kLightGray, DisplayOptions{.Row = 2, .Col = 200}, 1, 1,
       "\x1b[2;80fA\x1b[0m", 2, 80},
      {"stays at column 80", kMono, "Z", kLightGray, DisplayOptions{}, 4, 80, "\x1b[4;80fZ\x1b[0m",
       4, 80},
      {"empty text moves", kColour, "", kLightGray, DisplayOptions{.Row = 6, .Col = 7}, 1, 1,
       "\x1b[6;7f\x1b[0;37;40m\x1b[0m", 6, 7},
      {"bell", kColour, "ABC", kLightGray, DisplayOptions{.Bell = 1, .Row = 1, .Col = 1}, 1, 1,
       "\x1b[1;1f\x1b[0;37;40mABC\x1b[0m\a", 1, 4},
      {"bell, no ANSI", kNoAnsi, "ABC", kLightGray, DisplayOptions{.Bell = 1, .Row = 1, .Col = 1},
       1, 1, "ABC\a", 1, 4},
  };
  for (const DisplayCase& c : cases) {
    // A new harness per case keeps the cursor and the sent bytes of one case out of the next.
    ScreenHarness h;
    SetCaller(h.call, c.caller);
    h.cursor.CursorRow = c.start_row;
    h.cursor.CursorCol = c.start_col;
    Display(h.ctx, c.text, c.fore, c.options);
    EXPECT_EQ(h.TakeSent(), c.sent) << c.name;
    EXPECT_EQ(h.cursor.CursorRow, c.end_row) << c.name;
    EXPECT_EQ(h.cursor.CursorCol, c.end_col) << c.name;
    // The bell is meant for the caller, so the sysop's side must stay silent.
    EXPECT_EQ(h.local.writer.BeepCount(), 0) << c.name;
  }
}

// An endpoint that keeps every write apart, with the sysop's row 1 as it was at that moment.
struct SentPiece {
  // Both members are copies made at the time of the write, so later drawing cannot change the
  // recorded row.
  std::string bytes, local_row1;
};
// Holds references to the list and the screen, so both must outlive the endpoint. Reads give
// nothing, carrier is reported as present and writes succeed, which leaves the recorded writes as
// its one effect.
class WatchingEndpoint final : public machine::LineEndpoint {
 public:
  WatchingEndpoint(std::vector<SentPiece>& writes, const machine::LocalScreen& local)
      : writes_(writes), local_(local) {}
  int Read(char*, int) override { return 0; }
  bool Write(std::string_view bytes) override {
    writes_.push_back({std::string(bytes), local_.memory.RowText(1).data()});
    return true;
  }
  bool CarrierPresent() override { return true; }
  int Descriptor() const override { return -1; }

 private:
  std::vector<SentPiece>& writes_;
  const machine::LocalScreen& local_;
};
// Puts the recording endpoint under a real SerialLine. The port number and the error string are
// ignored; the line receives ownership of the new endpoint, while the list of writes stays with
// the test.
class WatchingOpener final : public machine::EndpointOpener {
 public:
  WatchingOpener(std::vector<SentPiece>& writes, const machine::LocalScreen& local)
      : writes_(writes), local_(local) {}
  std::unique_ptr<machine::LineEndpoint> Open(int, std::string*) override {
    return std::make_unique<WatchingEndpoint>(writes_, local_);
  }
  void MapPort(int, const std::string&) override {}

 private:
  std::vector<SentPiece>& writes_;
  const machine::LocalScreen& local_;
};

TEST(DisplayTest, WritesTheLocalCopyBeforeTheCallersSingleString) {
  ScreenHarness h;
  std::vector<SentPiece> writes;
  WatchingOpener opener(writes, h.local);
  machine::SerialLine line(opener);
  int16_t status = 0;
  // Has to come before Display, because the line obtains its recording endpoint from the opener.
  line.SerialOpen(1, status, {.fossil = true});
  // Built from the harness's own state, with the recording line in place of the harness's line.
  ScreenContext ctx{h.call,      h.cursor,      line,        h.local,        h.clock,
                    h.DoorTitle, h.DoorVersion, h.InputText, h.HelpLineShown};
  Display(ctx, kPressEnter, kLightRed, {.Bell = 1, .Row = 1, .Col = 1, .Markup = 1});
  // An assertion that stops the test, since the next lines index writes[0]. A size of 1 proves
  // that position, colours, text, reset and bell travel in one write.
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].bytes, std::string("\x1b[1;1f") + kPressEnterColoured + "\x1b[0m\a");
  // The recorded row already holds the 27 characters and a blank after them, which shows that the
  // local copy was drawn before the bytes went out.
  EXPECT_EQ(writes[0].local_row1.substr(0, 28), " Press (ENTER) to Continue  ");
}

// The same three texts reach both screens by different ways: the local one is drawn directly, the
// caller's is rebuilt from the sent escape sequences.
TEST(DisplayTest, ShowsTheSameTextAndColoursOnTheSysopsScreen) {
  ScreenHarness h;
  CallerScreen caller;
  Display(h.ctx, kPressEnter, kLightRed, {.Row = 23, .Col = 1, .Center = 1, .Markup = 1});
  Display(h.ctx, "grey", kLightGray, {.Row = 5, .Col = 10});
  Display(h.ctx, "a {yellow{ b", kLightGray, {.Row = 7, .Col = 1, .Markup = 1});
  caller.Feed(h.TakeSent());
  // Stops at row 23, the last row of the caller's text area; the rows below belong to the sysop's
  // status line.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(h.LocalRow(row), caller.PaddedRow(row)) << row;
  EXPECT_EQ(h.LocalRow(23),
            std::string(25, ' ') + " Press (ENTER) to Continue " + std::string(28, ' '));
  EXPECT_EQ(h.LocalCell(23, 26).attr, 0x0C);  // light red
  // The text starts at column 26 and " Press (" takes 8 columns, so ENTER covers 34 to 38 and the
  // bracket at 39 is light red again.
  EXPECT_EQ(h.LocalCell(23, 34).attr, 0x8F);  // blinking bright white
  EXPECT_TRUE(caller.Cell(23, 34).blink);
  EXPECT_FALSE(caller.Cell(23, 33).blink);
  EXPECT_EQ(h.LocalCell(23, 39).attr, 0x0C);
  EXPECT_EQ(h.LocalCell(5, 10).attr, 0x07);
  // With the markers gone the text is "a yellow b": the yellow word covers columns 3 to 8 and the
  // b at 10 is back in grey.
  EXPECT_EQ(h.LocalCell(7, 3).attr, 0x0E);  // yellow
  EXPECT_EQ(h.LocalCell(7, 10).attr, 0x07);
  EXPECT_EQ(h.local.writer.Attr(), 0x0F);  // the writer is left in 15 on 0
}

TEST(DisplayTest, LocalCallSendsNothingButShowsTheText) {
  ScreenHarness h;
  h.call.LocalMode = 1;
  // A local call sends neither text, bell nor line break, yet the tracked cursor still goes to the
  // start of row 3.
  Display(h.ctx, "local", kLightGray, {.Bell = 1, .Row = 2, .Col = 3, .NewLine = 1});
  EXPECT_EQ(h.TakeSent(), "");
  EXPECT_EQ(h.LocalRow(2).substr(2, 5), "local");
  EXPECT_EQ(h.cursor.CursorRow, 3);
  EXPECT_EQ(h.cursor.CursorCol, 1);
}

// The sysop's terminal does not show it (F9), but the model keeps the call's screen.
TEST(DisplayTest, HiddenLocalScreenIsStillKeptInTheModel) {
  ScreenHarness h;
  // Hiding the local screen must not change what the caller gets.
  h.call.LocalScreen = 0;
  Display(h.ctx, "remote", kLightGray, {.Row = 2, .Col = 3, .NewLine = 1});
  EXPECT_EQ(h.TakeSent(), "\x1b[2;3f\x1b[0;37;40mremote\x1b[0m\r\n");
  EXPECT_EQ(h.LocalRow(2), "  remote" + std::string(72, ' '));
  EXPECT_EQ(h.local.writer.Row(), 3);
  EXPECT_EQ(h.local.writer.Col(), 1);
}

// LiteralNext works once: the first call sends the markers as text and clears the flag, so the
// same text in the second call is coloured.
TEST(DisplayTest, LiteralNextLeavesPairsUncolouredOnceAndIsCleared) {
  ScreenHarness h;
  h.cursor.LiteralNext = 1;
  Display(h.ctx, "{x{", kLightGray, {.Row = 1, .Col = 1, .Markup = 1});
  EXPECT_EQ(h.TakeSent(), "\x1b[1;1f\x1b[0;37;40m{x{\x1b[0m");
  EXPECT_EQ(h.cursor.LiteralNext, 0);
  Display(h.ctx, "{x{", kLightGray, {.Row = 1, .Col = 1, .Markup = 1});
  // The first { ends grey and starts yellow, the second ends yellow and returns to grey; nothing
  // follows it, so the last grey sequence is reset at once.
  EXPECT_EQ(h.TakeSent(), "\x1b[1;1f\x1b[0;37;40m\x1b[0m\x1b[1;33;40mx\x1b[0m\x1b[0;37;40m\x1b[0m");
}

TEST(DisplayTest, NewLineEndsTheText) {
  ScreenHarness h;
  Display(h.ctx, "Q", kLightGray, {.Row = 4, .Col = 6, .NewLine = 1});
  // The line break follows the reset, so it is sent in the default colours.
  EXPECT_EQ(h.TakeSent(), "\x1b[4;6f\x1b[0;37;40mQ\x1b[0m\r\n");
  EXPECT_EQ(h.cursor.CursorRow, 5);
  EXPECT_EQ(h.cursor.CursorCol, 1);
}

// A break on row 23 sends two CR LF pairs, unless the input is exactly one CR, when it sends one.
// Three breaks from row 22 therefore send 1 + 2 + 2 = 5 pairs, but 3 after a bare Enter. The
// tracked row stays at 23 in either case.
TEST(NewLinesTest, BreaksLinesOnBothScreens) {
  struct Case {
    std::string name;
    int16_t count, start_row;
    std::string input;
    std::string sent;
    int16_t end_row, end_col;
  };
  const std::string crlf = "\r\n";
  const Case cases[] = {
      {"none", 0, 22, "", "", 22, 9},
      {"below zero", -2, 22, "", "", 22, 9},
      {"one", 1, 5, "", crlf, 6, 1},
      {"three from row 22", 3, 22, "", crlf + crlf + crlf + crlf + crlf, 23, 1},
      {"three after a bare Enter", 3, 22, "\r", crlf + crlf + crlf, 23, 1},
      {"after other input", 2, 23, "\r\r", crlf + crlf + crlf + crlf, 23, 1},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    h.cursor.CursorRow = c.start_row;
    // Starting away from column 1 shows that a count of zero or less leaves the cursor alone,
    // while a real break returns it to column 1.
    h.cursor.CursorCol = 9;
    h.InputText = c.input;
    NewLines(h.ctx, c.count);
    EXPECT_EQ(h.TakeSent(), c.sent) << c.name;
    EXPECT_EQ(h.cursor.CursorRow, c.end_row) << c.name;
    EXPECT_EQ(h.cursor.CursorCol, c.end_col) << c.name;
  }
}

// Two breaks on the last text row lift "bottom" from row 23 to 21 and push "top" off the screen.
TEST(NewLinesTest, ScrollsOnlyTheSysopsTextRows) {
  ScreenHarness h;
  Display(h.ctx, "top", kLightGray, {.Row = 1, .Col = 1});
  Display(h.ctx, "bottom", kLightGray, {.Row = 23, .Col = 1});
  // A mark in the status area, which must survive because scrolling ends at row 23.
  h.local.memory.At(24, 1) = {'S', 0x70};
  NewLines(h.ctx, 2);
  EXPECT_EQ(h.LocalRow(21).substr(0, 6), "bottom");
  EXPECT_EQ(h.LocalRow(1).substr(0, 3), "   ");
  EXPECT_EQ(h.LocalCell(24, 1).ch, 'S');
  EXPECT_EQ(h.local.writer.Row(), 23);
  EXPECT_EQ(h.local.writer.Col(), 1);
}

// The tracked row must stay at 23 on a local call as well, with no bytes sent.
TEST(NewLinesTest, LocalCallSendsNothing) {
  ScreenHarness h;
  h.call.LocalMode = 1;
  h.cursor.CursorRow = 23;
  NewLines(h.ctx, 2);
  EXPECT_EQ(h.TakeSent(), "");
  EXPECT_EQ(h.cursor.CursorRow, 23);
}

}  // namespace
}  // namespace mq::screen
