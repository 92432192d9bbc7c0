/*
 * Draws the sysop's rows 24 and 25 on the harness's local screen and compares them as whole
 * 80-column texts and by cell colour. A case fills a fresh harness with the typical call, changes
 * what it is about and runs StatusLine, which works out the counters from the fake clock, or
 * HelpLine. HelpLineShown carries the state between calls: HelpLine switches between the two
 * displays, and StatusLine clears it when it draws.
 */
#include "screen/status_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "screen/screen_harness.h"

namespace mq::screen {
namespace {

using testing::ScreenHarness;

// An 80-column row with the given texts at their 1-based columns.
std::string RowOf(std::vector<std::pair<int, std::string>> pieces) {
  std::string row(80, ' ');
  // Later pieces overwrite earlier ones, which the overlong name case relies on. A piece running
  // past column 80 would lengthen the row, and it could no longer match.
  for (const auto& [col, text] : pieces)
    row.replace(static_cast<size_t>(col - 1), text.size(), text);
  return row;
}

// A DOOR.SYS caller on node 3 at 10:30, in the door since 10:20, on since 10:05.
void TypicalCall(dropfile::CallRecord& call) {
  // At 10:30 the clock is at minute 630: 630 - 605 = 25 minutes used, 630 - 620 = 10 in the door
  // and 60 - 10 = 50 left.
  call.NodeNumber = 3;
  call.BaudText = "38400";
  call.ErrorCorrected = 1;
  call.UserName = "JOHN DOE";
  call.DropFileKind = dropfile::kDoorSys;
  call.LogonTime = "10:05";
  call.LogonMinutes = 605;
  call.DoorStartMinutes = 620;
  call.TimeLeftAtEntry = 60;
  call.LastCallDate = "12-21-26";
  call.SecurityLevel = 110;
  call.TimesOn = 7;
  call.Uploads = 4;
  call.Downloads = 12;
}

const std::string kTypical24 =
    RowOf({{1, "3 (38400E) JOHN DOE"}, {31, "MARBLE QUIZV.1.0A"}, {71, " 25"}, {75, "10:05"}});
const std::string kTypical25 = RowOf({{1, "G"},
                                      {3, "(12-21-26)"},
                                      {15, "Sec(0)=110"},
                                      {27, "Times On= 7   Up:Dn=4:12"},
                                      {60, "HOME=Help"},
                                      {71, " 50"},
                                      {75, "10:30"}});

TEST(StatusLineTest, DrawsBothRowsInBlackOnGreyWithTheNodeInYellowOnRed) {
  ScreenHarness h;
  TypicalCall(h.call);
  h.cursor = {7, 12, 0};
  h.HelpLineShown = 1;
  StatusLine(h.ctx);
  EXPECT_EQ(h.LocalRow(24), kTypical24);
  EXPECT_EQ(h.LocalRow(25), kTypical25);
  // 0x4E is yellow (14) on red (4 * 16); the blank after a one-digit node takes the same colours.
  EXPECT_EQ(h.LocalCell(24, 1).attr, 0x4E);
  EXPECT_EQ(h.LocalCell(24, 2).attr, 0x4E);
  for (int col = 3; col <= 80; ++col) EXPECT_EQ(h.LocalCell(24, col).attr, 0x70) << col;
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(h.LocalCell(25, col).attr, 0x70) << col;
  EXPECT_EQ(h.HelpLineShown, 0);
  // The window ends at row 23 again, so that scrolling output leaves the two sysop rows alone.
  EXPECT_EQ(h.local.writer.WindowTop(), 1);
  EXPECT_EQ(h.local.writer.WindowBottom(), 23);
  EXPECT_EQ(h.local.writer.Attr(), 0x0F);
  EXPECT_EQ(h.local.writer.Row(), 7);
  EXPECT_EQ(h.local.writer.Col(), 12);
  EXPECT_TRUE(h.local.writer.CursorShown());
  EXPECT_EQ(h.TakeSent(), "");  // the caller never sees it
}

TEST(StatusLineTest, LaysOutEachFieldAsTheSysopExpects) {
  struct Case {
    std::string name;
    std::function<void(dropfile::CallRecord&)> change;
    int row;
    std::string expected;
  };
  // The prefix "3 (38400E) " is 11 characters, so 19 more reach column 30 and 30 more reach column
  // 41. The longer name passes column 31, and the title moves to 44, after two blanks.
  const std::string name28(19, 'N');  // the name ends just before the title's column
  const std::string name30(30, 'L');
  // A logon at minute 1070 lies after 630 and counts as the day before: 630 + 1440 - 1070 = 1000.
  // The times-on cases replace columns 27 to 53, because the Up:Dn text moves with the width of
  // the number. With a 90-letter name the title drops off the row, while the minutes and the time
  // are drawn over the letters.
  const Case cases[] = {
      {"times on 12345", [](auto& c) { c.TimesOn = 12345; }, 25,
       kTypical25.substr(0, 26) + "Times On=12,345  Up:Dn=4:12" + kTypical25.substr(53)},
      {"times on 1000", [](auto& c) { c.TimesOn = 1000; }, 25,
       kTypical25.substr(0, 26) + "Times On=1,000  Up:Dn=4:12 " + kTypical25.substr(53)},
      {"times on 9999", [](auto& c) { c.TimesOn = 9999; }, 25,
       kTypical25.substr(0, 26) + "Times On=9,999  Up:Dn=4:12 " + kTypical25.substr(53)},
      {"times on 42", [](auto& c) { c.TimesOn = 42; }, 25,
       kTypical25.substr(0, 26) + "Times On=42  Up:Dn=4:12    " + kTypical25.substr(53)},
      {"minutes used 5", [](auto& c) { c.LogonMinutes = 625; }, 24,
       RowOf({{1, "3 (38400E) JOHN DOE"}, {31, "MARBLE QUIZV.1.0A"}, {71, "  5"}, {75, "10:05"}})},
      {"minutes used 1000", [](auto& c) { c.LogonMinutes = 1070; }, 24,
       RowOf({{1, "3 (38400E) JOHN DOE"}, {31, "MARBLE QUIZV.1.0A"}, {70, "1000"}, {75, "10:05"}})},
      {"time left 1090", [](auto& c) { c.TimeLeftAtEntry = 1100; }, 25,
       kTypical25.substr(0, 69) + "1090 10:30 "},
      {"long name pushes the title", [&](auto& c) { c.UserName = name30; }, 24,
       RowOf({{1, "3 (38400E) " + name30}, {44, "MARBLE QUIZV.1.0A"}, {71, " 25"}, {75, "10:05"}})},
      {"name up to the title", [&](auto& c) { c.UserName = name28; }, 24,
       RowOf({{1, "3 (38400E) " + name28}, {31, "MARBLE QUIZV.1.0A"}, {71, " 25"}, {75, "10:05"}})},
      {"name too long for the row", [](auto& c) { c.UserName = std::string(90, 'W'); }, 24,
       RowOf({{1, "3 (38400E) " + std::string(69, 'W')}, {71, " 25"}, {75, "10:05"}})},
      {"two-digit node", [](auto& c) { c.NodeNumber = 12; }, 24,
       RowOf({{1, "12(38400E) JOHN DOE"}, {31, "MARBLE QUIZV.1.0A"}, {71, " 25"}, {75, "10:05"}})},
      {"local call has no E", [](auto& c) { c.LocalMode = 1, c.BaudText = "LOCAL"; }, 24,
       RowOf({{1, "3 (LOCAL) JOHN DOE"}, {31, "MARBLE QUIZV.1.0A"}, {71, " 25"}, {75, "10:05"}})},
      {"no error correction", [](auto& c) { c.ErrorCorrected = 0; }, 24,
       RowOf({{1, "3 (38400) JOHN DOE"}, {31, "MARBLE QUIZV.1.0A"}, {71, " 25"}, {75, "10:05"}})},
      {"flag only for PCBoard", [](auto& c) { c.SysopNextFlag = "X"; }, 24, kTypical24},
      {"flag on PCBoard", [](auto& c) { c.SysopNextFlag = "X", c.DropFileKind = 1; }, 24,
       RowOf({{1, "3 (38400E) JOHN DOE"}, {31, "MARBLE QUIZV.1.0A"}, {71, " 25X10:05"}})},
      {"not an ANSI caller", [](auto& c) { c.AnsiTerminal = 0; }, 25, "A" + kTypical25.substr(1)},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    TypicalCall(h.call);
    c.change(h.call);
    StatusLine(h.ctx);
    EXPECT_EQ(h.LocalRow(c.row), c.expected) << c.name;
  }
}

TEST(StatusLineTest, SysopFlagBlinksBlackOnGreyForBothPcboardKinds) {
  for (int16_t kind : {1, 2}) {
    ScreenHarness h;
    TypicalCall(h.call);
    h.call.DropFileKind = kind;
    h.call.SysopNextFlag = "N";
    StatusLine(h.ctx);
    // 0xF0 is the grey bar's 0x70 with the blink bit 0x80; column 75 shows that the blinking stops
    // after the flag.
    EXPECT_EQ(h.LocalCell(24, 74), (machine::Cell{'N', 0xF0})) << kind;
    EXPECT_EQ(h.LocalCell(24, 75).attr, 0x70);
  }
}

TEST(StatusLineTest, HiddenSysopScreenOnlyUpdatesTheTimeCounters) {
  ScreenHarness h;
  TypicalCall(h.call);
  h.call.LocalScreen = 0;
  h.call.DoorStartMinutes = 1430;
  h.call.LogonMinutes = 1420;
  h.call.TimeLeftAtEntry = 20;
  h.call.TimeAdjust = -5;
  // Five past midnight counts as 5 + 1440 = 1445 against a door start of 1430; the adjustment of
  // -5 gives time, so 20 - 15 + 5 = 10 are left.
  h.clock.Set({2026, 12, 23, 0, 5, 0, 0});
  h.HelpLineShown = 1;
  StatusLine(h.ctx);
  EXPECT_EQ(h.call.ClockMinutes, 1445);
  EXPECT_EQ(h.call.MinutesInDoor, 15);
  EXPECT_EQ(h.call.MinutesUsed, 25);
  EXPECT_EQ(h.call.TimeLeft, 10);
  EXPECT_EQ(h.LocalRow(24), std::string(80, ' '));
  EXPECT_EQ(h.LocalCell(24, 1).attr, 0x07);
  // The flag is cleared as part of drawing, so a hidden screen leaves it at 1.
  EXPECT_EQ(h.HelpLineShown, 1);
}

TEST(StatusLineTest, ShowsTheCountersOfTheSameMoment) {
  ScreenHarness h;
  TypicalCall(h.call);
  h.call.DoorStartMinutes = 1430;
  h.call.LogonMinutes = 1420;
  h.call.TimeLeftAtEntry = 20;
  h.call.TimeAdjust = 5;
  h.clock.Set({2026, 12, 23, 0, 5, 0, 0});
  // Nothing has worked out the counters before this call, so the 25 in row 24 needs the update to
  // come before the drawing.
  StatusLine(h.ctx);
  EXPECT_EQ(h.call.TimeLeft, 0);
  EXPECT_EQ(h.LocalRow(24).substr(70, 3), " 25");
  EXPECT_EQ(h.LocalRow(25).substr(70, 9), "  0 00:05");
}

// Bytes 0x18 to 0x1B are the CP437 arrows up, down, right and left. The text is 79 characters, and
// the last blank is column 80.
const std::string kPcboardHelp24 =
    "3 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = Level- ";
const std::string kOtherHelp24 =
    "3  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level  ";

TEST(HelpLineTest, ListsTheSysopKeysWithTheToggleMarks) {
  struct Case {
    int16_t kind, printer, page, alarm;
    std::string row24, row25;
  };
  // A mark is Y for -1 and N for 0; the last case shows that 1 also gives N, so a plain non-zero
  // test would break it. Kinds 1 and 2 get the ALT keys in row 24, the others the longer wording.
  const Case cases[] = {
      {1, -1, 0, -1, kPcboardHelp24,
       "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  F10=Chat "},
      {2, 0, -1, 0, kPcboardHelp24,
       "  F3=Print[N]  F4=Page[Y]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat "},
      {3, 0, 0, 0, kOtherHelp24,
       "  F3=Print[N]  F4=Page[N]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat "},
      {0, 1, 1, 1, kOtherHelp24,
       "  F3=Print[N]  F4=Page[N]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat "},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    TypicalCall(h.call);
    h.call.DropFileKind = c.kind;
    h.call.PrinterOn = c.printer;
    h.call.PageBell = c.page;
    h.call.CallerAlarm = c.alarm;
    h.cursor = {9, 9, 0};
    HelpLine(h.ctx);
    EXPECT_EQ(h.HelpLineShown, 1);
    EXPECT_EQ(h.LocalRow(24), c.row24) << c.kind;
    EXPECT_EQ(h.LocalRow(25), c.row25) << c.kind;
    EXPECT_EQ(h.LocalCell(24, 2).attr, 0x4E);
    EXPECT_EQ(h.LocalCell(24, 3).attr, 0x70);
    EXPECT_EQ(h.local.writer.WindowBottom(), 23);
    EXPECT_EQ(h.local.writer.Row(), 9);
    EXPECT_TRUE(h.local.writer.CursorShown());
  }
}

TEST(HelpLineTest, SecondCallBringsBackTheStatusLine) {
  ScreenHarness h;
  TypicalCall(h.call);
  HelpLine(h.ctx);
  // The flag is 1 after the first call, which sends this one to StatusLine, and that draws and
  // sets it back to 0.
  HelpLine(h.ctx);
  EXPECT_EQ(h.HelpLineShown, 0);
  EXPECT_EQ(h.LocalRow(24), kTypical24);
  EXPECT_EQ(h.LocalRow(25), kTypical25);
}

TEST(HelpLineTest, OtherFlagValuesAndAHiddenScreenDrawNothing) {
  ScreenHarness h;
  TypicalCall(h.call);
  // A value other than 0 and 1, here 2, leaves both the flag and the rows as they are.
  h.HelpLineShown = 2;
  HelpLine(h.ctx);
  EXPECT_EQ(h.HelpLineShown, 2);
  EXPECT_EQ(h.LocalRow(24), std::string(80, ' '));
  h.HelpLineShown = 0;
  h.call.LocalScreen = 0;
  // With the screen hidden the flag still switches from 0 to 1 and back, though no row is drawn.
  HelpLine(h.ctx);
  EXPECT_EQ(h.HelpLineShown, 1);
  HelpLine(h.ctx);
  EXPECT_EQ(h.HelpLineShown, 0);
  EXPECT_EQ(h.LocalRow(24), std::string(80, ' '));
  EXPECT_EQ(h.call.ClockMinutes, 0);  // the status line did not run
}

}  // namespace
}  // namespace mq::screen
