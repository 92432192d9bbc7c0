/*
 * Follows the choice of the caller's character set from its sources to the line. The environment
 * variable QLWORK_CHARSET and the drop file settle it in ChooseCallerCharset, or leave a request
 * to probe, which DetectTerminal carries out by asking the terminal for its cursor position. The
 * probe tests join a simulated screen to the fake line: what the door sends moves the screen's
 * cursor, and the reports come back as input. The door's bytes, the chosen set and the row left on
 * the screen are then checked together.
 */
#include "door/caller_charset.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "door/terminal_detect.h"
#include "fakes/door_harness.h"
#include "machine/failure.h"
#include "support/terminal_screen.h"

namespace mq::door {
namespace {

using fakes::DoorHarness;
using machine::LineCharset;

TEST(CallerCharsetTest, SettingNamesTheCharsetInAnyLetterCase) {
  struct Case {
    const char* value;
    CharsetSetting setting;
  } cases[] = {
      {"", CharsetSetting::kCp437},      {"cp437", CharsetSetting::kCp437},
      {"CP437", CharsetSetting::kCp437}, {"utf8", CharsetSetting::kUtf8},
      {"UTF-8", CharsetSetting::kUtf8},  {" Auto ", CharsetSetting::kAuto},
  };
  for (const Case& c : cases) EXPECT_EQ(CharsetSettingOf(c.value), c.setting) << c.value;
  // Caught by hand, because the error number and location are compared as well as the text.
  try {
    CharsetSettingOf("latin1");
    ADD_FAILURE() << "latin1 taken";
  } catch (const machine::Failure& failure) {
    EXPECT_EQ(failure.error_number(), machine::err::kIllegalFunctionCall);
    EXPECT_EQ(failure.location(), 60);
    EXPECT_STREQ(failure.what(), "QLWORK_CHARSET is \"latin1\": give cp437, utf8 or auto");
  }
}

// A set named by the drop file also cancels the probe that "auto" asks for. While a probe is still
// due, the line stands at CP437.
TEST(CallerCharsetTest, DropFilesCharsetWinsOverTheSetting) {
  struct Case {
    const char* setting;
    dropfile::NamedCharset named;
    LineCharset line;
    bool probe;
  } cases[] = {
      {"", dropfile::NamedCharset::kNotNamed, LineCharset::kCp437, false},
      {"utf8", dropfile::NamedCharset::kNotNamed, LineCharset::kUtf8, false},
      {"auto", dropfile::NamedCharset::kNotNamed, LineCharset::kCp437, true},
      {"", dropfile::NamedCharset::kUtf8, LineCharset::kUtf8, false},
      {"auto", dropfile::NamedCharset::kUtf8, LineCharset::kUtf8, false},
      {"utf8", dropfile::NamedCharset::kCp437, LineCharset::kCp437, false},
  };
  for (const Case& c : cases) {
    // Has to be set before ChooseCallerCharset runs.
    setenv("QLWORK_CHARSET", c.setting, 1);
    DoorHarness h;
    h.ctx.call.CallerCharset = c.named;
    ChooseCallerCharset(h.ctx);
    EXPECT_EQ(h.serial_line.Charset(), c.line) << c.setting << int(c.named);
    EXPECT_EQ(h.ctx.probe_charset, c.probe) << c.setting << int(c.named);
  }
  // The environment belongs to the whole process and would otherwise reach the tests that follow.
  unsetenv("QLWORK_CHARSET");
}

TEST(CallerCharsetTest, CursorReportsAmongOtherBytes) {
  EXPECT_EQ(ReportedColumns("\x1b[5;1R\x1b[5;2R"), (std::vector<int>{1, 2}));
  EXPECT_EQ(ReportedColumns("x\x1b[12;40Ry\x1b[12;43R\x1b[A"), (std::vector<int>{40, 43}));
  // Reports without a row or column, with a letter for a number or cut off before the R are passed
  // over.
  EXPECT_EQ(ReportedColumns("\x1b[5;R\x1b[;3R\x1b[2;xR\x1b[7;9"), std::vector<int>{});
  // The probe sends three bytes that are one character in UTF-8. A cursor that moves by 1 shows
  // UTF-8, one that moves by 3 does not, and a single report decides nothing.
  EXPECT_EQ(ProbeShowsUtf8({1, 2}), true);
  EXPECT_EQ(ProbeShowsUtf8({1, 4}), false);
  EXPECT_EQ(ProbeShowsUtf8({1}), std::nullopt);
}

// A terminal on the fake line that answers the door as it shows its bytes: as a UTF-8 terminal
// of today, or as a CP437 one, or not at all.
enum class Terminal { kUtf8, kCp437, kSilentToTheProbe };

struct ProbeCase {
  const char* name;
  Terminal terminal;
  LineCharset charset;
  const char* erase;  // what blanks the probe again
  const char* row;    // the terminal's row, where "BBS text" stood before the probe
};

class CharsetProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(CharsetProbeTest, TerminalTellsItsCharsetAndTheProbeIsBlanked) {
  const ProbeCase& c = GetParam();
  DoorHarness h;
  h.RemoteCall();
  // Starts at 0 so that the -1 below can only come from the detection.
  h.ctx.call.AnsiTerminal = 0;
  h.ctx.probe_charset = true;
  testing::TerminalScreen screen;
  screen.SetUtf8(c.terminal == Terminal::kUtf8);
  screen.Feed("BBS text");
  int requests = 0;
  h.line.on_write = [&](std::string_view bytes) {
    screen.Feed(bytes, [&](const std::string& report) {
      // The silent terminal answers the first request, the ANSI check, and withholds both reports
      // of the probe.
      if (++requests == 1 || c.terminal != Terminal::kSilentToTheProbe) h.line.input += report;
    });
  };
  DetectTerminal(h.ctx);
  EXPECT_EQ(h.ctx.call.AnsiTerminal, -1);
  EXPECT_EQ(h.serial_line.Charset(), c.charset);
  EXPECT_EQ(requests, 3) << "the ANSI check and the two of the probe";
  // The first request is the ANSI check. The carriage return puts the probe in column 1, between
  // two more requests, and the erase string blanks one column for UTF-8 and three otherwise, also
  // when no answer came.
  EXPECT_EQ(h.Sent(), "\x1b[6n\r\x1b[6n\xE2\x94\x80\x1b[6n" + std::string(c.erase));
  // The probe overwrites the start of "BBS text": one column lost leaves " BS text", three leave "
  // text".
  EXPECT_EQ(screen.Row(1), c.row) << "the probe is blanked, nothing more";
  EXPECT_TRUE(h.line.input.empty()) << "no answer is left to be taken for a key";
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, CharsetProbeTest,
    ::testing::Values(ProbeCase{"Utf8", Terminal::kUtf8, LineCharset::kUtf8, "\r \r", " BS text"},
                      ProbeCase{"Cp437", Terminal::kCp437, LineCharset::kCp437, "\r   \r",
                                "    text"},
                      ProbeCase{"Silent", Terminal::kSilentToTheProbe, LineCharset::kCp437,
                                "\r   \r", "    text"}),
    [](const ::testing::TestParamInfo<ProbeCase>& param) { return param.param.name; });

// A terminal across a slow link: its second report reaches the door in a later read, after the door
// has found the first alone and waited.
TEST(CallerCharsetTest, ProbeWaitsForTheSecondReportInALaterRead) {
  DoorHarness h;
  h.RemoteCall();
  h.ctx.call.AnsiTerminal = 0;
  h.ctx.probe_charset = true;
  testing::TerminalScreen screen;
  screen.SetUtf8(true);
  int reports = 0;
  std::string held;
  h.line.on_write = [&](std::string_view bytes) {
    screen.Feed(bytes, [&](const std::string& report) {
      (++reports == 3 ? held : h.line.input) += report;
    });
  };
  // The held report arrives when the door sleeps, and the exchange empties it so that it comes
  // once. A door that did not wait would be left with one column and no verdict.
  h.clock.on_sleep = [&] { h.line.input += std::exchange(held, ""); };
  DetectTerminal(h.ctx);
  EXPECT_EQ(reports, 3) << "the ANSI check and the two of the probe";
  EXPECT_EQ(h.serial_line.Charset(), LineCharset::kUtf8);
}

TEST(CallerCharsetTest, NoProbeUnlessAsked) {
  DoorHarness h;
  h.RemoteCall();
  h.line.on_write = [&](std::string_view bytes) {
    // Answers a write that is exactly the request, enough for the ANSI check.
    if (bytes == "\x1b[6n") h.line.input += "\x1b[1;1R";
  };
  DetectTerminal(h.ctx);
  EXPECT_EQ(h.Sent(), "\x1b[6n");
  EXPECT_EQ(h.serial_line.Charset(), LineCharset::kCp437);
}

}  // namespace
}  // namespace mq::door
