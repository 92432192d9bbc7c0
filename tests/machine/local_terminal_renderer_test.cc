/*
 * Checks the renderer that turns the screen model into escape sequences for a real terminal. Frame
 * compares the model with what was last sent and returns only the difference, so its results must
 * reach the terminal in order and without gaps. The tests feed them to TerminalScreen, an emulated
 * terminal, and compare that with the model. A new size that fits, or Invalidate, makes the next
 * frame a full one, because the terminal's contents can no longer be relied on. ScreenPlacement
 * decides which terminal row shows a screen row.
 */
#include "machine/local_terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/cp437.h"
#include "support/terminal_screen.h"

namespace mq::machine {
namespace {

using testing::ScreenCell;
using testing::TerminalScreen;

// PC colours count blue as 1 and red as 4, ANSI the other way round, so the entries swap bits 0
// and 2: 4 becomes 1 and 3 becomes 6. The table is its own inverse.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Every cell of the model shows on the terminal with its picture and colours.
void ExpectSameScreen(const LocalScreen& screen, const TerminalScreen& view, bool utf8) {
  // A failed ASSERT leaves only this helper, not the test that called it.
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell cell = screen.memory.At(row, col);
      const ScreenCell shown = view.Cell(row, col);
      const char32_t expected =
          utf8 ? Cp437ToUnicode(cell.ch) : static_cast<char32_t>(Cp437ToAscii(cell.ch));
      ASSERT_EQ(shown.code, expected) << row << "," << col;
      // The bright bit adds 8 to the ANSI colour: attribute 0x1E has foreground 6, shown as 3 + 8
      // = 11, and background 1, shown as 4.
      ASSERT_EQ(shown.fore_index, kAnsiOfPc[cell.attr & 7] + (cell.attr & 8)) << row << "," << col;
      ASSERT_EQ(shown.back_index, kAnsiOfPc[(cell.attr >> 4) & 7]) << row << "," << col;
      ASSERT_EQ(shown.blink, (cell.attr & 0x80) != 0) << row << "," << col;
    }
  }
}

void FillWithEveryCharAndColour(LocalScreen& screen) {
  // The 2000 cells go through the 256 characters almost eight times. As 7 has no factor in common
  // with 256, the attributes run through all values as well, and k / 256 shifts them from round to
  // round: character 0 gets attribute 0 at first and 1 at k = 256.
  for (int k = 0; k < 2000; ++k)
    screen.memory.At(k / 80 + 1, k % 80 + 1) =
        Cell{static_cast<uint8_t>(k % 256), static_cast<uint8_t>((k * 7 + k / 256) % 256)};
}

// No byte of the model may reach the terminal as a control code: outside escape sequences only
// printable bytes (and the BEL of a beep) are sent.
void ExpectNoControlCodes(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b == 0x1b) {
      ASSERT_LT(i + 1, bytes.size());
      ASSERT_EQ(bytes[i + 1], '[');
      // Steps over the bracket first, since `[` itself lies between `@` and `~` and would end the
      // search for the final byte at once. The search stops on that final byte, and the ++i of the
      // for loop passes it.
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) ++i;
      continue;
    }
    ASSERT_TRUE(b >= 0x20 && b != 0x7f) << "byte " << int{b} << " at " << i;
  }
}

TEST(TerminalRendererTest, FirstFrameShowsEveryCellInUtf8) {
  LocalScreen screen;
  FillWithEveryCharAndColour(screen);
  TerminalRenderer renderer(true);
  const std::string frame = renderer.Frame(screen);
  ExpectNoControlCodes(frame);
  TerminalScreen view;
  view.FeedUtf8(frame);
  ExpectSameScreen(screen, view, true);
}

TEST(TerminalRendererTest, WithoutUtf8OnlyPrintableAsciiIsSent) {
  LocalScreen screen;
  FillWithEveryCharAndColour(screen);
  TerminalRenderer renderer(false);
  const std::string frame = renderer.Frame(screen);
  ExpectNoControlCodes(frame);
  for (char c : frame) ASSERT_LT(static_cast<uint8_t>(c), 0x80);
  TerminalScreen view;
  view.FeedUtf8(frame);
  ExpectSameScreen(screen, view, false);
  EXPECT_EQ(Cp437ToAscii(0xC9), '+');
  EXPECT_EQ(Cp437ToAscii(0xDB), '#');
  EXPECT_EQ(Cp437ToAscii(0x82), 'e');
}

TEST(TerminalRendererTest, LaterFramesSendOnlyWhatChanged) {
  LocalScreen screen;
  screen.writer.SetColor(14, 1);
  screen.writer.SetCursor(3, 5);
  screen.writer.Write("Hello");
  TerminalRenderer renderer(true);
  TerminalScreen view;
  view.FeedUtf8(renderer.Frame(screen));
  EXPECT_EQ(renderer.Frame(screen), "");

  screen.memory.At(10, 40) = Cell{0xDB, 0xCF};
  const std::string frame = renderer.Frame(screen);
  // The cursor is hidden while the frame draws, then goes back to where `Hello` ended. 0xCF
  // becomes bright white 97, red background 41 and blink 5; the three bytes after them are the
  // full block in UTF-8.
  EXPECT_EQ(frame, "\x1b[?25l\x1b[10;40H\x1b[0;97;41;5m\xe2\x96\x88\x1b[3;10H\x1b[?25h");
  view.FeedUtf8(frame);
  ExpectSameScreen(screen, view, true);
  EXPECT_EQ(view.CursorRow(), 3);
  EXPECT_EQ(view.CursorColumn(), 10);
}

TEST(TerminalRendererTest, ConsoleOutputScrolledAndRedrawnMatches) {
  LocalScreen screen;
  TerminalRenderer renderer(true);
  TerminalScreen view;
  view.FeedUtf8(renderer.Frame(screen));
  for (int line = 1; line <= 40; ++line)
    screen.console.Write("\x1b[1;3" + std::to_string(line % 8) + ";4" + std::to_string(line % 3) +
                         "mline " + std::to_string(line) + " \x01\x1a\xc9\xcd\xbb\r\n");
  view.FeedUtf8(renderer.Frame(screen));
  ExpectSameScreen(screen, view, true);
  EXPECT_EQ(view.PaddedRow(22).substr(0, 8), "line 40 ");
  EXPECT_EQ(view.CursorRow(), screen.writer.Row());
  EXPECT_EQ(view.CursorColumn(), screen.writer.Col());
}

TEST(TerminalRendererTest, CursorVisibilityFollowsTheWriter) {
  LocalScreen screen;
  TerminalRenderer renderer(true);
  TerminalScreen view;
  screen.writer.ShowCursor(false);
  view.FeedUtf8(renderer.Frame(screen));
  EXPECT_FALSE(view.CursorVisible());
  screen.writer.ShowCursor(true);
  screen.writer.SetCursor(25, 80);
  const std::string frame = renderer.Frame(screen);
  // The cursor is already hidden and no cell has changed, so the frame has just the move and the
  // show.
  EXPECT_EQ(frame, "\x1b[25;80H\x1b[?25h");
  view.FeedUtf8(frame);
  EXPECT_TRUE(view.CursorVisible());
  EXPECT_EQ(view.CursorRow(), 25);
  EXPECT_EQ(view.CursorColumn(), 80);
}

TEST(TerminalRendererTest, EachBeepRingsOnceUpToAFewPerFrame) {
  LocalScreen screen;
  TerminalRenderer renderer(true);
  TerminalScreen view;
  screen.writer.Beep();
  view.FeedUtf8(renderer.Frame(screen));
  EXPECT_EQ(view.Bells(), 1);
  view.FeedUtf8(renderer.Frame(screen));
  EXPECT_EQ(view.Bells(), 1);
  // Ten beeps between two frames are cut to the limit, and the first beep is not rung again.
  for (int i = 0; i < 10; ++i) screen.writer.Beep();
  view.FeedUtf8(renderer.Frame(screen));
  EXPECT_EQ(view.Bells(), 1 + TerminalRenderer::kMaxBellsPerFrame);
}

TEST(TerminalRendererTest, InvalidateRedrawsEverything) {
  LocalScreen screen;
  screen.memory.Fill(1, 25, Cell{'x', 0x1E});
  TerminalRenderer renderer(true);
  // This makes the renderer take the screen as sent; without Invalidate the next frame would be
  // empty.
  renderer.Frame(screen);
  renderer.Invalidate();
  TerminalScreen fresh;  // a terminal that was cleared meanwhile
  fresh.FeedUtf8(renderer.Frame(screen));
  ExpectSameScreen(screen, fresh, true);
}

// Rows 24 and 25 on the terminal's last two rows; rows 1-23 from its top down, their top cropped
// on a short terminal; nothing below 80 x 3.
TEST(ScreenPlacementTest, StatusRowsAtTheBottomTheTopCroppedWhenShort) {
  // Row 0 means not shown. With 24 rows one row is cropped, so row 2 moves to 1; with 3 rows, row
  // 23 is the only one left above the status rows. With 40, terminal rows 24 to 38 stay unused.
  // Rows are worked out even for sizes that do not fit.
  struct Case {
    int rows, cols;
    bool fits;
    int row1, row2, row23, row24, row25;
  } cases[] = {
      {25, 80, true, 1, 2, 23, 24, 25},  {24, 80, true, 0, 1, 22, 23, 24},
      {3, 80, true, 0, 0, 1, 2, 3},      {40, 100, true, 1, 2, 23, 39, 40},
      {26, 80, true, 1, 2, 23, 25, 26},  {2, 80, false, 0, 0, 0, 1, 2},
      {25, 79, false, 1, 2, 23, 24, 25},
  };
  for (const Case& c : cases) {
    const ScreenPlacement placement{c.rows, c.cols};
    EXPECT_EQ(placement.Fits(), c.fits) << c.rows << "x" << c.cols;
    EXPECT_EQ((std::vector<int>{placement.TerminalRow(1), placement.TerminalRow(2),
                                placement.TerminalRow(23), placement.TerminalRow(24),
                                placement.TerminalRow(25)}),
              (std::vector<int>{c.row1, c.row2, c.row23, c.row24, c.row25}))
        << c.rows << "x" << c.cols;
  }
}

// Every screen row's own text, so that a terminal row shows which screen row it holds.
void FillWithRowNames(LocalScreen& screen) {
  for (int row = 1; row <= 25; ++row) {
    screen.writer.SetCursor(row, 1);
    screen.writer.SetColor(row % 15 + 1, row % 8);
    screen.writer.Write("screen row " + std::to_string(row));
  }
}

TEST(TerminalRendererTest, AnySizeOfTerminalShowsTheStatusRowsAtItsBottom) {
  struct Case {
    int rows, cols;
  } cases[] = {{25, 80}, {24, 80}, {3, 80}, {40, 100}, {30, 132}};
  for (const Case& c : cases) {
    LocalScreen screen;
    FillWithRowNames(screen);
    // Row 23 is on view in all the tested sizes, even with 3 rows, where it is terminal row 1.
    screen.writer.SetCursor(23, 7);
    TerminalRenderer renderer(true);
    renderer.Resize(c.rows, c.cols);
    TerminalScreen view(c.rows, c.cols);
    view.FeedUtf8(renderer.Frame(screen));
    const ScreenPlacement placement{c.rows, c.cols};
    std::vector<std::string> expected(static_cast<size_t>(c.rows));
    for (int row = 1; row <= 25; ++row)
      if (int at = placement.TerminalRow(row); at != 0)
        expected[static_cast<size_t>(at - 1)] = "screen row " + std::to_string(row);
    EXPECT_EQ(view.Rows(), expected) << c.rows << "x" << c.cols;
    // Row 25 was written in colour 25 % 15 + 1 = 11, bright 3, which the terminal shows as ANSI 6
    // + 8 = 14.
    EXPECT_EQ(view.Cell(c.rows, 1).fore_index, kAnsiOfPc[11 % 8] + 8) << "row 25's colours";
    EXPECT_EQ(view.CursorRow(), placement.TerminalRow(23));
    EXPECT_EQ(view.CursorColumn(), 7);
    EXPECT_TRUE(view.CursorVisible());
  }
}

TEST(TerminalRendererTest, ACursorOnACroppedRowIsHidden) {
  LocalScreen screen;
  screen.writer.SetCursor(1, 1);
  TerminalRenderer renderer(true);
  renderer.Resize(24, 80);
  TerminalScreen view(24, 80);
  view.FeedUtf8(renderer.Frame(screen));
  EXPECT_FALSE(view.CursorVisible());
  screen.writer.SetCursor(2, 1);
  view.FeedUtf8(renderer.Frame(screen));
  EXPECT_TRUE(view.CursorVisible());
  EXPECT_EQ(view.CursorRow(), 1);
}

TEST(TerminalRendererTest, ANewSizeRedrawsEverythingInItsPlace) {
  LocalScreen screen;
  FillWithRowNames(screen);
  TerminalRenderer renderer(true);
  TerminalScreen view(25, 80);
  view.FeedUtf8(renderer.Frame(screen));
  renderer.Resize(25, 80);
  EXPECT_EQ(renderer.Frame(screen), "") << "the same size changes nothing";
  renderer.Resize(0, 0);
  EXPECT_EQ(renderer.Frame(screen), "") << "a size not known is 80 x 25";

  renderer.Resize(40, 100);
  TerminalScreen larger(40, 100);
  larger.FeedUtf8("\x1b[30;90Hleft over from before");  // a terminal that kept its old contents
  larger.FeedUtf8(renderer.Frame(screen));
  EXPECT_EQ(larger.Row(23), "screen row 23");
  EXPECT_EQ(larger.Row(30), "") << "the rest of the terminal is cleared";
  EXPECT_EQ(larger.Row(39), "screen row 24");
  EXPECT_EQ(larger.Row(40), "screen row 25");
}

TEST(TerminalRendererTest, ATooSmallTerminalIsToldOnceAndThenLeftAlone) {
  LocalScreen screen;
  FillWithRowNames(screen);
  TerminalRenderer renderer(true);
  renderer.Resize(20, 60);
  const std::string told = renderer.Frame(screen);
  TerminalScreen view(20, 60);
  view.FeedUtf8(told);
  // The message may run over a 60-column row, so the first row is taken with its padding, which
  // keeps a blank at the break.
  EXPECT_EQ(view.PaddedRow(1) + view.Row(2), std::string(TerminalRenderer::kTooSmall));
  EXPECT_EQ(view.Row(3), "");
  screen.memory.At(5, 5) = Cell{'x', 0x07};
  screen.writer.Beep();
  EXPECT_EQ(renderer.Frame(screen), "") << "nothing more, not even a bell";
  renderer.Resize(2, 80);
  EXPECT_EQ(renderer.Frame(screen), "");

  renderer.Resize(25, 80);
  TerminalScreen fits;
  fits.FeedUtf8(renderer.Frame(screen));
  ExpectSameScreen(screen, fits, true);
  // The beep made while the terminal was too small is dropped, not saved for later.
  EXPECT_EQ(fits.Bells(), 0);
  // A size that fits came in between, so the message is due again; it starts after 11 other bytes.
  renderer.Resize(10, 79);
  EXPECT_EQ(renderer.Frame(screen).find(TerminalRenderer::kTooSmall), 11u) << "told again";
}

// Hidden (F9), the terminal shows a blank screen without a cursor; shown again, the model whole.
TEST(TerminalRendererTest, AScreenNotShownIsBlankUntilShownAgain) {
  LocalScreen screen;
  FillWithRowNames(screen);
  TerminalRenderer renderer(true);
  TerminalScreen view;
  view.FeedUtf8(renderer.Frame(screen));
  screen.shown = false;
  view.FeedUtf8(renderer.Frame(screen));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(view.Row(row), "") << row;
  EXPECT_FALSE(view.CursorVisible());
  // The model goes on taking output while hidden, and the text appears when the screen is shown
  // again.
  screen.writer.SetCursor(9, 9);
  screen.writer.Write("kept");
  screen.shown = true;
  view.FeedUtf8(renderer.Frame(screen));
  ExpectSameScreen(screen, view, true);
  EXPECT_TRUE(view.CursorVisible());
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides: a C in LC_ALL beats a
// UTF-8 LANG, while an empty LC_ALL passes the choice on.
TEST(TerminalRendererTest, Utf8IsTakenFromTheLocale) {
  struct Case {
    const char *lc_all, *lc_ctype, *lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", true},  {nullptr, nullptr, "de_DE.utf8", true},
      {nullptr, nullptr, "C", false},           {nullptr, nullptr, nullptr, false},
      {"C", nullptr, "en_US.UTF-8", false},     {"", "C.UTF-8", "C", true},
      {nullptr, "POSIX", "en_US.UTF-8", false}, {"", "", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocaleIsUtf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
}

}  // namespace
}  // namespace mq::machine
