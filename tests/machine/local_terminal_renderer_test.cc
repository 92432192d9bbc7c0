#include "machine/local_terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/cp437.h"
#include "support/terminal_screen.h"

namespace mq::machine {
namespace {

using testing::ScreenCell;
using testing::TerminalScreen;

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Every cell of the model shows on the terminal with its picture and colours.
void ExpectSameScreen(const LocalScreen& screen, const TerminalScreen& view, bool utf8) {
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell cell = screen.memory.At(row, col);
      const ScreenCell shown = view.Cell(row, col);
      const char32_t expected =
          utf8 ? Cp437ToUnicode(cell.ch) : static_cast<char32_t>(Cp437ToAscii(cell.ch));
      ASSERT_EQ(shown.code, expected) << row << "," << col;
      ASSERT_EQ(shown.fore_index, kAnsiOfPc[cell.attr & 7] + (cell.attr & 8)) << row << "," << col;
      ASSERT_EQ(shown.back_index, kAnsiOfPc[(cell.attr >> 4) & 7]) << row << "," << col;
      ASSERT_EQ(shown.blink, (cell.attr & 0x80) != 0) << row << "," << col;
    }
  }
}

void FillWithEveryCharAndColour(LocalScreen& screen) {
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
  for (int i = 0; i < 10; ++i) screen.writer.Beep();
  view.FeedUtf8(renderer.Frame(screen));
  EXPECT_EQ(view.Bells(), 1 + TerminalRenderer::kMaxBellsPerFrame);
}

TEST(TerminalRendererTest, InvalidateRedrawsEverything) {
  LocalScreen screen;
  screen.memory.Fill(1, 25, Cell{'x', 0x1E});
  TerminalRenderer renderer(true);
  renderer.Frame(screen);
  renderer.Invalidate();
  TerminalScreen fresh;  // a terminal that was cleared meanwhile
  fresh.FeedUtf8(renderer.Frame(screen));
  ExpectSameScreen(screen, fresh, true);
}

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
