// screen_demo: draws a known picture on the sysop's terminal (colours, blink, a big banner, CP437
// pictures, the status rows) and waits for a key or a timeout, then puts the terminal back.
// Usage: screen_demo [seconds [model-file]]   (default 30 seconds)
// With a model file, the model's rows are written there as UTF-8 text (blanks at the ends left
// out), for a test to compare with what a terminal shows.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "machine/cp437.h"
#include "machine/local_screen.h"
#include "machine/local_terminal.h"
#include "machine/local_terminal_keyboard.h"
#include "screen/big_banner.h"
#include "screen/colours.h"

namespace {

using mq::machine::LocalScreen;
using mq::machine::ScreenWriter;
using enum mq::screen::PcColour;

// Leaves the cursor after the text and the colours set, so anything written next without new ones
// carries on from there.
void At(ScreenWriter& writer, int row, int col, int fore, int back, const std::string& text) {
  writer.SetCursor(row, col);
  writer.SetColor(fore, back);
  writer.Write(text);
}

void DrawColours(LocalScreen& screen) {
  ScreenWriter& w = screen.writer;
  At(w, 3, 2, kLightGray, kBlack, "Colours:");
  // Fields three wide, four columns apart: colour 15 starts at 12 + 4 * 15 = 72. The label is fore
  // % 10 to stay one digit, so 12 shows as 2. Black gets a gray background, as it would vanish on
  // black.
  for (int fore = 0; fore < 16; ++fore)
    At(w, 3, 12 + 4 * fore, fore, fore == kBlack ? kLightGray : kBlack,
       " " + std::to_string(fore % 10) + " ");
  for (int back = 0; back < 8; ++back)
    At(w, 4, 12 + 8 * back, kBrightWhite, back, " back " + std::to_string(back));
  // Blink is added to the foreground number; the background argument stays a plain colour.
  At(w, 5, 12, kBrightWhite + kBlink, kRed, " Blinking white on red ");
  // Through the console device, as the door's own output comes.
  w.SetCursor(5, 40);
  // The string holds no cursor position, so it relies on the SetCursor just before it. The 0 in
  // the third sequence drops the bold of the second, and the last one keeps these attributes from
  // leaking into later console output.
  screen.console.Write("\x1b[0;30;47m ANSI \x1b[1;32;40m green \x1b[0;5;36;40m blink cyan \x1b[0m");
}

void DrawPictures(LocalScreen& screen) {
  ScreenWriter& w = screen.writer;
  At(w, 16, 2, kLightCyan, kBlue, "\xC9" + std::string(30, '\xCD') + "\xBB");
  At(w, 17, 2, kLightCyan, kBlue,
     "\xBA CP437 \x01\x02\x03\x04\x05\x06 \x18\x19\x1A\x1B \xB0\xB1\xB2\xDB \xE1\xE3\xFB\xF4\xF5 "
     "\x7F\xBA");
  At(w, 18, 2, kLightCyan, kBlue, "\xC8" + std::string(30, '\xCD') + "\xBC");
  // A hex escape takes in every hex digit after it, so a letter a-f or a digit must not directly
  // follow one; here a blank or an m does.
  At(w, 20, 2, kLightGreen, kBlack, "Caf\x82 cr\x88me \x9B\x9C\x9D  \xAE\xAB\xF8\xF1\xFD\xAF");
}

void DrawStatusRows(LocalScreen& screen, int seconds) {
  ScreenWriter& w = screen.writer;
  // Rows 24 and 25 lie outside the 1-23 window that DrawPicture has set, so the window is widened
  // here and narrowed again before the prompt.
  w.SetWindow(1, 25);
  w.SetColor(kBlack, kLightGray);
  w.SetCursor(24, 1);
  w.Write(std::string(80, ' '));
  w.SetCursor(25, 1);
  w.Write(std::string(80, ' '));
  At(w, 24, 1, kYellow, kRed, "1 ");
  At(w, 24, 3, kBlack, kLightGray, "(LOCAL) Demo Sysop");
  At(w, 24, 30, kBlack, kLightGray, "MARBLE QUIZ V.1.0A");
  // Ten characters from column 71 end exactly in column 80.
  At(w, 24, 71, kBlack, kLightGray, "  5  12:00");
  At(w, 25, 1, kBlack, kLightGray, "G (12-21-2026)  Sec(0)=100   Times On= 7   Up:Dn=0:0");
  At(w, 25, 60, kBlack, kLightGray, "HOME=Help");
  At(w, 25, 70, kBlack, kLightGray, " 55  12:05");
  w.SetWindow(1, 23);
  At(w, 23, 2, kBrightWhite, kBlack,
     "Press a key (or wait " + std::to_string(seconds) + " seconds) ");
}

void DrawPicture(LocalScreen& screen, int seconds) {
  screen.writer.SetColor(kLightGray, kBlack);
  // The full height comes first so that ClearWindow takes in the two status rows as well.
  screen.writer.SetWindow(1, 25);
  screen.writer.ClearWindow();
  screen.writer.SetWindow(1, 23);
  At(screen.writer, 1, 1, kYellow, kBlue,
     std::string(28, ' ') + "Marble Quiz screen demo" + std::string(29, ' '));
  DrawColours(screen);
  int16_t attr = 0;
  // PackAttr fills attr through its last argument, so it has to run before BigBanner uses it.
  mq::screen::PackAttr(kLightRed, kBlack, attr);
  mq::screen::BigBanner(screen, "QUIZ", "\xDB", 7, 9, attr);
  DrawPictures(screen);
  DrawStatusRows(screen, seconds);
}

// Reads the screen's memory, not the terminal, so the file doesn't depend on Present. Colours are
// left out, and a blank row still gives an empty line, so line n is row n.
void WriteModel(const LocalScreen& screen, const char* path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int row = 1; row <= mq::machine::VideoMemory::kRows; ++row) {
    std::string text;
    for (int col = 1; col <= mq::machine::VideoMemory::kCols; ++col)
      mq::machine::AppendUtf8(text, mq::machine::Cp437ToUnicode(screen.memory.At(row, col).ch));
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which empties the
    // text.
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << "\n";
  }
}

// Expects a key that isn't empty. A zero byte and 'H' give "scan 72", "a" gives "a", and a
// carriage return gives "code 13".
std::string Describe(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0')
    return "scan " + std::to_string(static_cast<unsigned char>(key[1]));
  const auto code = static_cast<unsigned char>(key[0]);
  return code >= 32 && code < 127 ? std::string(1, key[0]) : "code " + std::to_string(code);
}

// A handler can't reach main's terminal object, hence the free function. _exit then skips
// destructors and exit handlers.
void OnSignal(int) {
  mq::machine::RestoreLocalTerminal();
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // Text that isn't a number counts as 0, and so does a negative one; the loop below then never
  // runs and "no key" is printed.
  const int seconds = argc > 1 ? std::max(0, std::atoi(argv[1])) : 30;
  // Set before the terminal is opened, so a signal during the drawing already finds the handler.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, OnSignal);
  auto terminal = mq::machine::LocalTerminal::Open({});
  mq::machine::TerminalKeyboard keyboard(*terminal);
  LocalScreen screen;
  DrawPicture(screen, seconds);
  if (argc > 2) WriteModel(screen, argv[2]);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  std::string key;
  while (key.empty() && Clock::now() < deadline) {
    terminal->Present(screen);
    // Rounded up: 0.4 ms left becomes 1, where rounding down would give 0 and make the loop spin
    // until the deadline.
    int wait = static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count());
    // A pending time of 50 cuts a wait of 30000 to 50, so ReadKey gets its turn then even if no
    // byte arrives; a negative one sets no limit.
    if (keyboard.PendingMilliseconds() >= 0) wait = std::min(wait, keyboard.PendingMilliseconds());
    pollfd watched{keyboard.Descriptor(), POLLIN, 0};
    // Without a descriptor the count is 0 and poll only sleeps. The deadline may have passed since
    // the loop's test, and a negative timeout would wait forever, hence the max. The result isn't
    // needed: ReadKey is tried either way, and an empty key goes round again.
    poll(&watched, keyboard.Descriptor() >= 0 ? 1 : 0, std::max(wait, 0));
    key = keyboard.ReadKey();
  }
  // Comes before the printf so that the result line is written to the terminal as it was before
  // the demo.
  terminal->Restore();
  std::printf("screen_demo: %s\n", key.empty() ? "no key" : ("key " + Describe(key)).c_str());
  return 0;
}
