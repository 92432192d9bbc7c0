// Whole calls for callers whose terminals read UTF-8: the screens as the door drew them, the
// terminal asked for its character set, and accented answers typed in either letter case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/call_steps.h"
#include "machine/cp437_utf8.h"
#include "support/game_dir.h"

namespace mq::testing {
namespace {

// True when every byte above 127 belongs to a well-formed UTF-8 character.
bool AllUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::optional<machine::Utf8Char> one = machine::Utf8CharAt(bytes.substr(i));
    if (!one) return false;
    i += one->length;
  }
  return true;
}

struct Terminal {
  const char* charset_setting;  // QLWORK_CHARSET, "" for unset
  bool utf8;                    // the caller's terminal reads UTF-8
  bool answers_probe = true;    // it answers more than the first cursor-position request
};

// The caller's screen at the opening screen's press-ENTER prompt (TIMEO.ANS, box lines and
// blocks), and every byte the caller got up to then.
struct OpeningScreen {
  std::vector<std::string> rows;
  std::string received;
};

OpeningScreen SeeTheOpeningScreen(const Terminal& terminal) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  CallerOptions options = dir.Door();
  options.utf8_terminal = terminal.utf8;
  if (*terminal.charset_setting != '\0')
    options.env.push_back({"QLWORK_CHARSET", terminal.charset_setting});
  PtyCaller caller(options);
  if (!terminal.answers_probe) caller.AnswerOnlyRequest(1);
  EXPECT_TRUE(WaitForNth(caller, kPressEnter, 1)) << caller.Received();
  caller.Collect(200);
  OpeningScreen seen{caller.Screen().Rows(), caller.Received()};
  caller.HangUp();
  EXPECT_EQ(caller.WaitForExit(), 0);
  return seen;
}

TEST(CallerCharsetCallTest, ScreenFileShowsItsGlyphsOnAUtf8Terminal) {
  OpeningScreen cp437 = SeeTheOpeningScreen({"", false});
  ASSERT_NE(cp437.received.find('\xDB'), std::string::npos) << "the screen file has blocks";
  bool blocks_shown = false;
  for (const std::string& row : cp437.rows) blocks_shown |= row.find('\xDB') != std::string::npos;
  ASSERT_TRUE(blocks_shown);

  OpeningScreen utf8 = SeeTheOpeningScreen({"utf8", true});
  EXPECT_EQ(utf8.rows, cp437.rows) << "the same screen, glyph for glyph";
  EXPECT_TRUE(AllUtf8(utf8.received)) << "nothing but UTF-8 on the line";
  EXPECT_NE(utf8.received.find("\xE2\x96\x88"), std::string::npos) << "the block as U+2588";

  // As it was before the setting, and still is without it: the PC's bytes are no UTF-8.
  OpeningScreen mojibake = SeeTheOpeningScreen({"", true});
  EXPECT_NE(mojibake.rows, cp437.rows);
}

struct AutoCase {
  const char* name;
  Terminal terminal;
  bool utf8_sent;
  const char* erase;  // what blanks the probe: one cell on a UTF-8 terminal, else three
  friend void PrintTo(const AutoCase& c, std::ostream* out) { *out << c.name; }
};

class CharsetProbeCallTest : public ::testing::TestWithParam<AutoCase> {};

TEST_P(CharsetProbeCallTest, AutoSendsWhatTheTerminalShows) {
  const AutoCase& c = GetParam();
  OpeningScreen cp437 = SeeTheOpeningScreen({"", false});
  OpeningScreen seen = SeeTheOpeningScreen(c.terminal);
  EXPECT_EQ(seen.rows, cp437.rows) << "the screen as a CP437 terminal shows it";
  size_t probe = seen.received.find("\r\x1b[6n\xE2\x94\x80\x1b[6n");
  ASSERT_NE(probe, std::string::npos) << "the probe follows the ANSI check";
  std::string after = seen.received.substr(probe + 12);
  EXPECT_EQ(after.substr(0, std::string(c.erase).size()), c.erase) << "then blanked";
  EXPECT_EQ(after.find("\xE2\x96\x88") != std::string::npos, c.utf8_sent);
  EXPECT_EQ(after.find('\xDB') != std::string::npos, !c.utf8_sent);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, CharsetProbeCallTest,
    ::testing::Values(AutoCase{"Utf8Terminal", {"auto", true}, true, "\r \r"},
                      AutoCase{"Cp437Terminal", {"auto", false}, false, "\r   \r"},
                      AutoCase{
                          "TerminalSilentToTheProbe", {"auto", false, false}, false, "\r   \r"}),
    [](const ::testing::TestParamInfo<AutoCase>& param) { return param.param.name; });

// Three questions with accented answers, in CP437 capitals.
constexpr char kAccentedQuestions[] =
    "3\r\n"
    "What do the French call a coffee house?,CAF\x90\r\n"
    "Which is the largest city of Switzerland?,Z\x9ARICH\r\n"
    "Which country is Madrid the capital of?,ESPA\xA5"
    "A\r\n";

struct AccentCase {
  const char* name;
  Terminal terminal;
  std::string first, second;  // what the caller types, in the terminal's own bytes
  friend void PrintTo(const AccentCase& c, std::ostream* out) { *out << c.name; }
};

class AccentedAnswerCallTest : public ::testing::TestWithParam<AccentCase> {};

TEST_P(AccentedAnswerCallTest, OtherLetterCaseIsRight) {
  const AccentCase& c = GetParam();
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  dir.Write("MARBLEQ.DAT", kAccentedQuestions);
  CallerOptions options = dir.Door();
  options.utf8_terminal = c.terminal.utf8;
  if (*c.terminal.charset_setting != '\0')
    options.env.push_back({"QLWORK_CHARSET", c.terminal.charset_setting});
  PtyCaller caller(options);
  ToFirstQuestion(caller);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  caller.Type(c.first + "\r");
  ASSERT_TRUE(WaitForNth(caller, "CORRECT", 1)) << caller.Received();
  ASSERT_TRUE(caller.WaitForText("largest city")) << caller.Received();
  caller.Type(c.second + "\r");
  ASSERT_TRUE(WaitForNth(caller, "CORRECT", 2)) << caller.Received();
  ASSERT_TRUE(caller.WaitForText("Madrid")) << caller.Received();
  caller.Type("QUIT\r");
  ToTheEnd(caller, 2);
  EXPECT_EQ(caller.Received().find("INCORRECT"), std::string::npos);
  std::vector<std::string> player = dir.Lines("PLAYER.DAT");
  ASSERT_EQ(player.size(), 7u);
  EXPECT_EQ(player[4], "\"CORRECT\"");
  EXPECT_EQ(player[5], "\"CORRECT\"");
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, AccentedAnswerCallTest,
    ::testing::Values(AccentCase{"Cp437Terminal", {"", false}, "caf\x82", "z\x81rich"},
                      AccentCase{"Utf8Terminal", {"utf8", true}, "Caf\xC3\xA9", "z\xC3\xBCRICH"}),
    [](const ::testing::TestParamInfo<AccentCase>& param) { return param.param.name; });

// Capitals that CP437 has only in small, typed on a UTF-8 terminal: each answer is right.
TEST(CallerCharsetCallTest, CapitalsCp437LacksAreRight) {
  struct Row {
    const char* question;
    const char* answer;  // CP437, as the question file holds it
    const char* typed;   // UTF-8 capitals
  } rows[] = {
      {"Which is the capital of Iceland?", "Reykjav\xA1k", "REYKJAV\xC3\x8DK"},
      {"Which country is Abidjan in?", "C\x93te d'Ivoire", "C\xC3\x94TE D'IVOIRE"},
      {"Which city is Calvin's?", "Gen\x8Ave", "GEN\xC3\x88VE"},
      {"Which town of the Val-de-Marne grows roses?", "L'Ha\x98-les-Roses",
       "L'HA\xC5\xB8-LES-ROSES"},
  };
  std::string questions = "5\r\n";
  for (const Row& row : rows) questions += std::string(row.question) + "," + row.answer + "\r\n";
  questions += "What do bees make?,HONEY\r\n";
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  dir.Write("MARBLEQ.DAT", questions);
  CallerOptions options = dir.Door();
  options.utf8_terminal = true;
  options.env.push_back({"QLWORK_CHARSET", "utf8"});
  PtyCaller caller(options);
  ToFirstQuestion(caller);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  int answered = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    ASSERT_TRUE(caller.WaitForText(row.question)) << caller.Received();
    caller.Type(std::string(row.typed) + "\r");
    ++answered;
    ASSERT_TRUE(WaitForNth(caller, "CORRECT", answered)) << caller.Received();
  }
  ASSERT_TRUE(caller.WaitForText("bees")) << caller.Received();
  caller.Type("QUIT\r");
  ToTheEnd(caller, 2);
  EXPECT_EQ(caller.Received().find("INCORRECT"), std::string::npos);
  std::vector<std::string> player = dir.Lines("PLAYER.DAT");
  ASSERT_EQ(player.size(), 9u);
  for (int n = 4; n < 8; ++n) EXPECT_EQ(player[static_cast<size_t>(n)], "\"CORRECT\"") << n;
}

}  // namespace
}  // namespace mq::testing
