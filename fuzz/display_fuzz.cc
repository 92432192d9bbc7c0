// Display with any text and any options, markup included, on the real sysop's screen model and a
// caller's line: the cursor model stays on the text area and the screen rows stay sound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../tests/fakes/fake_clock.h"
#include "../tests/fakes/fake_endpoint.h"
#include "machine/local_screen.h"
#include "machine/serial_line.h"
#include "screen/display.h"
#include "screen/primitives.h"
#include "screen/status_line.h"

namespace {

// Takes option values off the front of the input; 0 once it runs out.
class Options {
 public:
  // Keeps a reference, so each byte taken also disappears from the caller's view and what is left
  // can serve as the text.
  explicit Options(std::string_view& data) : data_(data) {}
  uint8_t Byte() {
    if (data_.empty()) return 0;
    const auto b = static_cast<uint8_t>(data_.front());
    data_.remove_prefix(1);
    return b;
  }
  // Goes through int8_t to keep the sign: 0xFF gives -1, where a plain widening would give 255.
  int16_t Small() { return static_cast<int16_t>(static_cast<int8_t>(Byte())); }
  // Spans the full 16-bit range, so rows and columns far off the screen turn up, negative ones
  // included.
  int16_t Word() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }

 private:
  std::string_view& data_;
};

// Markers and prefixes come often, so that pairs and stretches are exercised.
std::string MarkupText(std::string_view raw) {
  static constexpr char kMarkup[] = "@^|{}~`*%";
  std::string text;
  for (char c : raw) {
    const auto b = static_cast<uint8_t>(c);
    // A quarter of the byte values become markup: 0xC0 is 192, and 192 % 9 = 3 picks '{'. The 9
    // leaves out the array's closing NUL.
    text += b >= 0xC0 ? kMarkup[b % 9] : c;
  }
  return text;
}

void Check(bool ok) {
  // A trap stops the process at once, which the fuzzer records as a crash with its input.
  if (!ok) __builtin_trap();
}

}  // namespace

// The order in which options are read is the input format; changing it gives saved inputs another
// meaning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Options opt(input);
  mq::fakes::FakeLineState line_state;
  mq::fakes::FakeOpener opener(line_state);
  mq::machine::SerialLine line(opener);
  int16_t status = 0;
  line.SerialOpen(1, status, {.fossil = true});
  mq::machine::LocalScreen local;
  mq::fakes::FakeClock clock;
  mq::dropfile::CallRecord call;
  mq::screen::CursorModel cursor;
  const std::string title = "MARBLE QUIZ", version = "V.1.0A";
  std::string input_text = (opt.Byte() & 1) ? "\r" : "";
  int16_t help_shown = 0;
  mq::screen::ScreenContext ctx{call,  cursor,  line,       local,     clock,
                                title, version, input_text, help_shown};

  const uint8_t flags = opt.Byte();
  // True is -1 in these fields but 1 in LocalMode. Flags of 5, for example, give an ANSI terminal
  // in local mode without color.
  call.AnsiTerminal = (flags & 1) ? -1 : 0;
  call.ColorMode = (flags & 2) ? -1 : 0;
  call.LocalMode = (flags & 4) ? 1 : 0;
  call.LocalScreen = (flags & 8) ? -1 : 0;
  cursor.LiteralNext = (flags & 16) ? 1 : 0;
  // This bit is inverted, so an input that has run out leaves markup on.
  const int16_t markup = (flags & 32) ? 0 : 1;
  const uint8_t after = opt.Byte();
  // Starts within rows 1 to 23 and columns 1 to 80, the same bounds the checks below demand: byte
  // 22 gives row 23, byte 23 gives row 1 again.
  cursor.CursorRow = static_cast<int16_t>(1 + opt.Byte() % 23);
  cursor.CursorCol = static_cast<int16_t>(1 + opt.Byte() % 80);
  const int16_t fore = opt.Small(), back = opt.Small(), blink = opt.Small(), bell = opt.Small();
  const int16_t row = opt.Word(), col = opt.Word(), new_line = opt.Small(), center = opt.Small();
  // Must follow the option reads above, since it takes all that remains. The view itself isn't
  // consumed, so the options read after Display reuse the text's first bytes.
  const std::string text = MarkupText(input);

  mq::screen::Display(ctx, text, fore,
                      {.Back = back,
                       .Blink = blink,
                       .Bell = bell,
                       .Row = row,
                       .Col = col,
                       .NewLine = new_line,
                       .Center = center,
                       .Markup = markup});
  Check(cursor.CursorRow >= 1 && cursor.CursorRow <= 23);
  Check(cursor.CursorCol >= 1 && cursor.CursorCol <= 80);
  // May have been set to 1 above; Display has to leave it cleared, whatever the text.
  Check(cursor.LiteralNext == 0);
  Check(local.writer.WindowTop() == 1 && local.writer.WindowBottom() == 23);
  // The exact comparison is limited to remote calls without ANSI, bell or new line, where the text
  // alone is expected on the line.
  if (markup == 0 && call.RemoteCall() && call.AnsiTerminal != -1 && bell == 0 && new_line == 0) {
    Check(line_state.sent == text);  // without markup the text goes as it is
  }

  // A second call starts from whatever state Display left. An after of 9 gives 3 and clears the
  // screen; multiples of 6 make no further call.
  switch (after % 6) {
    case 1:
      mq::screen::ClrMol(ctx, opt.Small(), opt.Small(), opt.Small(), opt.Small());
      break;
    case 2:
      mq::screen::ClrEol(ctx, opt.Small(), opt.Small(), opt.Small());
      break;
    case 3:
      mq::screen::ClearScreen(ctx, opt.Small());
      break;
    case 4:
      mq::screen::HelpLine(ctx);
      // Repeated so that the second call meets the state left by the first.
      mq::screen::HelpLine(ctx);
      break;
    case 5:
      // Up to 39 lines, more than the 23 rows, so the cursor is pushed against the bottom of the
      // text area.
      mq::screen::NewLines(ctx, static_cast<int16_t>(opt.Byte() % 40));
      break;
    default:
      break;
  }
  Check(cursor.CursorRow >= 1 && cursor.CursorRow <= 23);
  Check(cursor.CursorCol >= 1 && cursor.CursorCol <= 80);
  Check(local.writer.WindowTop() == 1 && local.writer.WindowBottom() == 23);
  return 0;
}
