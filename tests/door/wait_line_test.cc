#include "door/wait_line.h"

#include <gtest/gtest.h>

#include <string>

#include "door/output.h"
#include "fakes/door_harness.h"
#include "screen/colours.h"
#include "support/terminal_screen.h"

namespace mq::door {
namespace {

using fakes::DoorHarness;
using enum screen::PcColour;

constexpr char kText[] = "Waiting for another node ...";

// The sysop's screen's row that holds `text`, 0 when none does.
int LocalRowOf(const machine::VideoMemory& memory, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (std::string(memory.RowText(row).data()).find(text) != std::string::npos) return row;
  }
  return 0;
}

// The caller's screen's row that holds `text`, 0 when none does.
int CallerRowOf(const testing::TerminalScreen& screen, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (screen.Row(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// The line stands on both screens while the wait lasts and is gone after it, leaving what was
// there before. An ANSI caller has it on the last text row, centred, with the cursor put back
// where it was; a caller without ANSI has it on a line of its own, blanked at the end.
TEST(WaitLineTest, StandsWhileTheWaitLastsAndLeavesNoTrace) {
  struct Row {
    bool ansi;
    int local_row;  // where the sysop sees the line
    int16_t row_after, col_after;
  } rows[] = {{true, 23, 10, 9}, {false, 11, 11, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ansi ? "ANSI" : "no ANSI");
    DoorHarness h;
    h.RemoteCall();
    if (!row.ansi) h.ctx.call.AnsiTerminal = 0;
    Display(h.ctx, "MARK", kLightGray, {.Row = 10, .Col = 5});
    testing::TerminalScreen caller;
    WaitLine line(kText);

    line.Show(h.ctx);
    caller.Feed(h.Sent());
    h.line.sent.clear();
    EXPECT_EQ(LocalRowOf(h.local.memory, kText), row.local_row);
    EXPECT_NE(CallerRowOf(caller, kText), 0);
    if (row.ansi) {
      EXPECT_EQ(caller.Row(23), std::string(25, ' ') + kText) << "centred";
      EXPECT_EQ(std::string(h.local.memory.RowText(23).data()).find(kText), 25u);
    }

    line.Clear(h.ctx);
    caller.Feed(h.Sent());
    EXPECT_EQ(LocalRowOf(h.local.memory, kText), 0);
    EXPECT_EQ(CallerRowOf(caller, kText), 0);
    EXPECT_EQ(LocalRowOf(h.local.memory, "MARK"), 10);
    EXPECT_NE(CallerRowOf(caller, "MARK"), 0);
    EXPECT_EQ(h.ctx.cursor.CursorRow, row.row_after);
    EXPECT_EQ(h.ctx.cursor.CursorCol, row.col_after);
    if (row.ansi) {
      EXPECT_EQ(caller.CursorRow(), 10);
      EXPECT_EQ(caller.CursorColumn(), 9);
    }
  }
}

// Clearing a line that was never shown sends nothing.
TEST(WaitLineTest, ClearWithoutShowDoesNothing) {
  DoorHarness h;
  h.RemoteCall();
  WaitLine line(kText);
  line.Clear(h.ctx);
  EXPECT_EQ(h.Sent(), "");
}

}  // namespace
}  // namespace mq::door
