// Whole calls with BBSDEV.DRP: the caller on the line it names in words, a UTF-8 terminal served
// in UTF-8, the file named in the environment, the sysop's screen kept headless on request, and
// bad files refused before anything is played or written.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/call_steps.h"
#include "machine/pty_pair.h"
#include "support/game_dir.h"

namespace mq::testing {
namespace {

// The lines BBSDEV.DRP is changed in by a test.
enum Line { kCommType = 2, kParameters = 3, kAlias = 4, kCharset = 12, kOperatorDisplay = 19 };
using Drop = std::map<int, std::string>;

// The sample file, as a board writes it (UTF-8, CR LF): a stdio call of Glassy with the
// operator-side display; here for a CP437 terminal unless `changes`, which replace lines, say
// otherwise.
std::string BbsdevDrp(Drop changes = {}) {
  // `changes` is taken by value so that the default character set can be added to it; try_emplace
  // does nothing when the test already gave one. The keys are line numbers from 1, hence the - 1,
  // and at() throws for a line the sample does not have.
  std::vector<std::string> lines = CrLfLines(SampleDropFile("BBSDEV.DRP"));
  changes.try_emplace(kCharset, "IBM437");
  for (const auto& [number, text] : changes) lines.at(static_cast<size_t>(number - 1)) = text;
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A game directory whose configuration names BBSDEV.DRP, and the door for a caller on `line`.
struct BbsdevGame {
  // Both files are in place before the door starts, which happens only when a test makes a
  // PtyCaller from `options`. Tests declare the game before the caller, so the caller is destroyed
  // first and the directory outlives it.
  explicit BbsdevGame(const std::string& drop_file, CallerLine line = CallerLine::kPtyStdio) {
    dir.Write("MARBLEQ.CFG", ConfigFor("BBSDEV.DRP"));
    dir.Write("BBSDEV.DRP", drop_file);
    options = dir.Door();
    options.line = line;
    options.name_line = false;  // only the drop file tells where the caller is
  }
  GameDir dir;
  CallerOptions options;
};

// PrintTo makes a failure report show the case's name in place of the struct's raw bytes.
struct LineCase {
  const char* name;
  CallerLine line;
  Drop drop;
  friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

class BbsdevLineCallTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(BbsdevLineCallTest, GameIsPlayedOnTheLineTheFileNames) {
  const LineCase& c = GetParam();
  std::string drop_file = BbsdevDrp(c.drop);
  BbsdevGame game(drop_file, c.line);
  PtyCaller caller(game.options);
  // On the socket line Enter is sent as CR NUL, the way telnet sends a bare carriage return. The
  // length 2 is needed because a plain literal would end before the NUL.
  std::string enter = c.line == CallerLine::kSocket ? std::string("\r\0", 2) : "\r";
  QuitAtTheFirstQuestion(caller, enter);
  // The door logs its errors to QLWORK.ERR, so the file must not exist after a good call. If it
  // does, its text goes into the failure message.
  EXPECT_FALSE(game.dir.Read("QLWORK.ERR").has_value()) << game.dir.Read("QLWORK.ERR").value_or("");
  EXPECT_EQ(game.dir.Read("BBSDEV.DRP"), drop_file) << "never written back";
  EXPECT_EQ(game.dir.Lines("PLAYER.DAT").at(0), "\"Glassy\"") << "the alias is the player's name";
}

INSTANTIATE_TEST_SUITE_P(CommTypes, BbsdevLineCallTest,
                         ::testing::Values(LineCase{"Stdio", CallerLine::kPtyStdio, {}},
                                           LineCase{"Socket",
                                                    CallerLine::kSocket,
                                                    {{kCommType, "socket"}, {kParameters, "5"}}}),
                         [](const ::testing::TestParamInfo<LineCase>& param) {
                           return param.param.name;
                         });

// The sysop's own game: the door's terminal is the sysop's screen and keyboard, drawn by the
// door's renderer, which sends only what changed.
TEST(BbsdevDrpCallTest, LocalCallIsPlayedOnTheDoorsTerminal) {
  // The character set line still says IBM437 here, while the terminal and the locale in LC_ALL are
  // both UTF-8.
  BbsdevGame game(BbsdevDrp({{kCommType, "local"}}));
  game.options.utf8_terminal = true;
  game.options.env.push_back({"LC_ALL", "C.UTF-8"});
  PtyCaller sysop(game.options);
  // These waits look at the screen, not at the bytes received. A renderer that sends only what
  // changed may leave out letters already in place, so a prompt need not arrive as one run of
  // bytes. That is also why the shared call steps are not used here.
  ASSERT_TRUE(sysop.WaitForScreenText("to Continue")) << sysop.Received();
  sysop.Type("\r");
  ASSERT_TRUE(sysop.WaitForScreenText("Answer:")) << sysop.Received();
  sysop.Type("\r");
  ASSERT_TRUE(sysop.WaitForScreenText("What is the capital city of France?"));
  sysop.Type("QUIT\r");
  ASSERT_TRUE(sysop.WaitForScreenText("Top Ten Scores")) << sysop.Received();
  sysop.Type("\r");
  EXPECT_EQ(sysop.WaitForExit(), 0);
  EXPECT_FALSE(game.dir.Read("QLWORK.ERR").has_value()) << game.dir.Read("QLWORK.ERR").value_or("");
  EXPECT_EQ(game.dir.Lines("PLAYER.DAT").at(0), "\"Glassy\"");
}

TEST(BbsdevDrpCallTest, Utf8TerminalIsServedInUtf8) {
  // The same call for a CP437 terminal first: what the screen must look like.
  BbsdevGame cp437_game(BbsdevDrp());
  PtyCaller cp437(cp437_game.options);
  ASSERT_TRUE(WaitForNth(cp437, kPressEnter, 1)) << cp437.Received();
  cp437.Collect(200);
  // The rows are kept as the pattern for the second call. Only the opening screen is needed, so
  // this caller hangs up, which the door must also take as an orderly end with status 0.
  std::vector<std::string> rows = cp437.Screen().Rows();
  cp437.HangUp();
  EXPECT_EQ(cp437.WaitForExit(), 0);

  // The alias holds an a-umlaut as the UTF-8 bytes C3 A4. The door has to turn it into the single
  // CP437 byte 84 before it stores the name, which the last check reads back from PLAYER.DAT.
  BbsdevGame game(BbsdevDrp({{kAlias, "Gl\xC3\xA4ssy"}, {kCharset, "UTF-8"}}));
  game.options.utf8_terminal = true;
  PtyCaller caller(game.options);
  ASSERT_TRUE(WaitForNth(caller, kPressEnter, 1)) << caller.Received();
  caller.Collect(200);
  EXPECT_EQ(caller.Screen().Rows(), rows) << "the opening screen, glyph for glyph";
  EXPECT_NE(caller.Received().find("\xE2\x96\x88"), std::string::npos) << "blocks as U+2588";
  // DB is the full block in CP437. In well-formed UTF-8 it could only be the first byte of U+06C0
  // to U+06FF, letters this game does not show, so finding one means an untranslated block.
  EXPECT_EQ(caller.Received().find('\xDB'), std::string::npos) << "no raw CP437 block";
  caller.Type("\r");
  ASSERT_TRUE(WaitForNth(caller, kPressEnter, 2)) << caller.Received();
  caller.Type("\r");
  ASSERT_TRUE(caller.WaitForText("\x1b[21;15f")) << "the answer prompt";
  caller.Type("QUIT\r");
  // Two press-ENTER prompts have gone by, on the opening and question screens, so the bulletin's
  // is the third.
  ToTheEnd(caller, 2);
  EXPECT_EQ(game.dir.Lines("PLAYER.DAT").at(0), "\"Gl\x84ssy\"") << "the alias in CP437";
}

// The drop file lies in a directory of its own, outside the game's, and the configuration names
// DOOR.SYS. Only the path in BBSDEV_DRP can lead the door to it, so "Glassy" as the player's name
// shows which file was used.
TEST(BbsdevDrpCallTest, VariableWinsOverTheConfiguredDropFile) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");  // MARBLEQ.CFG names it
  std::string door_sys = dir.Read("DOOR.SYS").value();
  ScratchDir node;
  std::string drop_file = BbsdevDrp();
  WriteFile(node / "bbsdev.drp", drop_file);
  CallerOptions options = dir.Door();
  options.line = CallerLine::kPtyStdio;
  options.name_line = false;
  options.env.push_back({"BBSDEV_DRP", node / "bbsdev.drp"});
  PtyCaller caller(options);
  QuitAtTheFirstQuestion(caller);
  EXPECT_EQ(dir.Lines("PLAYER.DAT").at(0), "\"Glassy\"");
  EXPECT_EQ(dir.Read("DOOR.SYS"), door_sys) << "DOOR.SYS was neither read nor written";
  EXPECT_EQ(ReadFile(node / "bbsdev.drp"), drop_file);
}

// "Y" is the control for "N": without it an empty sysop's screen could just mean that the terminal
// was never connected. The caller is on a socket, so whatever appears on the sysop's terminal was
// drawn for the sysop.
TEST(BbsdevDrpCallTest, OperatorDisplayNKeepsTheSysopsScreenHeadless) {
  for (const char* wanted : {"N", "Y"}) {
    PtyPair sysop;
    BbsdevGame game(
        BbsdevDrp({{kCommType, "socket"}, {kParameters, "5"}, {kOperatorDisplay, wanted}}),
        CallerLine::kSocket);
    game.options.env.push_back({"QLWORK_LOCAL_TTY", sysop.name()});
    PtyCaller caller(game.options);
    // The condition never holds, so this read ends on its time limit of zero. What is drawn during
    // the call is added by Drain once the call is over.
    std::string shown =
        sysop.ReadUntil([](const std::string&) { return false; }, std::chrono::milliseconds(0));
    QuitAtTheFirstQuestion(caller, std::string("\r\0", 2));
    shown += sysop.Drain();
    // The conversion to std::string is needed because == on two char pointers compares addresses,
    // not text.
    if (std::string(wanted) == "N") {
      EXPECT_EQ(shown, "") << "nothing drawn for the sysop";
    } else {
      EXPECT_NE(shown.find("Glassy"), std::string::npos) << "the status line names the caller";
    }
  }
}

// `error` is the number expected in the first line of QLWORK.ERR; `detail` is a piece of the
// cause, expected both in the log's second line and in the program's own output.
struct BadCase {
  const char* name;
  std::string drop_file;
  CallerLine line;
  int error;
  const char* detail;
  friend void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }
};

class BadBbsdevDrpCallTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBbsdevDrpCallTest, EndsInTheErrorPathWithNothingWritten) {
  const BadCase& c = GetParam();
  BbsdevGame game(c.drop_file, c.line);
  PtyCaller caller(game.options);
  // A refused file still ends the door with status 0, so the exit status cannot tell the refusal
  // from a played call; the log and the missing PLAYER.DAT do.
  EXPECT_EQ(caller.WaitForExit(), 0);
  std::vector<std::string> log = game.dir.Lines("QLWORK.ERR");
  // This check has to be fatal, because log[0] and log[1] are read below.
  ASSERT_EQ(log.size(), 2u) << caller.ProgramOutput();
  std::string expected =
      "Quillwork: ERROR #  " + std::to_string(c.error) + "  in Line 34  ON 12-21-2026 AT ";
  // Only the beginning is compared, since the time of day follows "AT ". The date is fixed text,
  // so the door must run with its clock on that day.
  EXPECT_EQ(log[0].substr(0, expected.size()), expected);
  EXPECT_NE(log[1].find(c.detail), std::string::npos) << "the cause under the line: " << log[1];
  EXPECT_NE(caller.ProgramOutput().find(c.detail), std::string::npos) << caller.ProgramOutput();
  EXPECT_EQ(game.dir.Read("BBSDEV.DRP"), c.drop_file) << "left as it was";
  EXPECT_FALSE(game.dir.Read("PLAYER.DAT").has_value()) << "nothing was played";
  EXPECT_EQ(caller.Received().find("Press"), std::string::npos) << "nothing shown to the caller";
}

// The final CR LF starts at size - 2, so a search from size - 3 backwards finds the end of the
// line before it, and + 2 keeps that line's own CR LF. "A\r\nB\r\n" has 6 characters: the search
// finds 1 and the first 3 remain, "A\r\n". The text needs at least two lines.
std::string WithoutLastLine(const std::string& text) {
  return text.substr(0, text.rfind("\r\n", text.size() - 3) + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BadBbsdevDrpCallTest,
    ::testing::Values(
        BadCase{"EighteenLines", WithoutLastLine(BbsdevDrp()), CallerLine::kPtyStdio, 5,
                "BBSDEV.DRP has 18 lines, not 19"},
        BadCase{"NoAlias", BbsdevDrp({{kAlias, ""}}), CallerLine::kPtyStdio, 5,
                "BBSDEV.DRP line 4 (user's alias) is empty"},
        BadCase{"UnknownCommType", BbsdevDrp({{kCommType, "modem"}}), CallerLine::kPtyStdio, 5,
                "BBSDEV.DRP line 2 (communications type) is \"modem\""},
        BadCase{"CharsetTheDoorCannotServe", BbsdevDrp({{kCharset, "ISO-8859-1"}}),
                CallerLine::kPtyStdio, 5, "a character set this door cannot serve"},
        BadCase{"FormatVersion2", "2.0" + BbsdevDrp().substr(3), CallerLine::kPtyStdio, 5,
                "BBSDEV.DRP format version 2.0 is not one this door reads (1.x)"},
        BadCase{"DescriptorThatIsNoSocket", BbsdevDrp({{kCommType, "socket"}, {kParameters, "9"}}),
                CallerLine::kPtyStdio, 68, "BBSDEV.DRP line 3: descriptor 9 is no open socket"}),
    [](const ::testing::TestParamInfo<BadCase>& param) { return param.param.name; });

}  // namespace
}  // namespace mq::testing
