// marbleq-questions as a sysop runs it: check on broken files and on the sample, count and
// fix-count, and import from a tab-separated file and from the BSD quiz game's data, giving
// files that check accepts and that a call plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/call_steps.h"
#include "support/game_dir.h"

namespace mq::testing {
namespace {

// Each test writes a small question file into a scratch or game directory, runs the tool there as
// a real process, and compares its exit code, its printed text and the bytes left on disk.
// Questions is the one way in and hands back a ToolRun. Broken files go through a table of cases,
// while the import tests end by playing a call with the file just made, so the tool and the door
// must agree on the format. Refused input is checked twice over, by the message and by the file
// staying as it was.
struct ToolRun {
  int exit_code = -1;
  std::string output;  // standard output and error
};

// Runs the tool to its end before reading the output, so a ToolRun holds all of it. An exit code
// of -1 means WaitForExit gave no status, which matches none of the codes expected here (0, 1 and
// 2).
ToolRun Questions(std::vector<std::string> args, const std::string& directory) {
  CallerOptions options;
  options.program = MQ_QUESTIONS_BINARY;
  options.args = std::move(args);
  options.working_directory = directory;
  options.name_line = false;
  PtyCaller tool(options);
  std::optional<ExitStatus> status = tool.WaitForExit();
  return {status.value_or(-1), tool.ProgramOutput()};
}

// The summary line that closes the report is not listed in lines; the test adds one for it.
// PrintTo makes a failing case show its name instead of the raw bytes of the struct.
struct BrokenCase {
  const char* name;
  std::string file;
  int exit_code;
  std::vector<std::string> lines;  // the start of each reported line
  friend void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }
};

class QuestionsCheckTest : public ::testing::TestWithParam<BrokenCase> {};

// The tool runs inside the scratch directory and gets a bare file name, which is why the expected
// messages start with "MARBLEQ.DAT" and no path.
TEST_P(QuestionsCheckTest, ReportsEveryFaultWithItsLine) {
  const BrokenCase& c = GetParam();
  ScratchDir dir;
  WriteFile(dir / "MARBLEQ.DAT", c.file);
  ToolRun run = Questions({"check", "MARBLEQ.DAT"}, dir.path());
  EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
  std::vector<std::string> reported;
  for (size_t at = 0; at < run.output.size();) {
    size_t end = run.output.find('\n', at);
    reported.push_back(run.output.substr(at, end - at));
    at = end + 1;
  }
  // Equal sizes prove that no extra fault is reported, and the assertion must stop the test here
  // because the loop below indexes reported by the size of c.lines.
  ASSERT_EQ(reported.size(), c.lines.size() + 1) << run.output;
  for (size_t i = 0; i < c.lines.size(); ++i)
    EXPECT_EQ(reported[i].substr(0, c.lines[i].size()), c.lines[i]) << run.output;
  // rfind with position 0 can match only at the start, so this is a test for a prefix.
  EXPECT_EQ(reported.back().rfind("MARBLEQ.DAT: ", 0), 0u);
  EXPECT_EQ(ReadFile(dir / "MARBLEQ.DAT"), c.file) << "check changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Files, QuestionsCheckTest,
    ::testing::Values(
        BrokenCase{"MissingAnswerAtTheEnd",
                   "2\r\nA?,B\r\nC?\r\n",
                   1,
                   {"MARBLEQ.DAT:3: error: question 2 has no answer"}},
        BrokenCase{"CountLargerThanTheLines",
                   "5\r\nA?,B\r\nC?,D\r\n",
                   1,
                   {"MARBLEQ.DAT:1: error: the count says 5 questions, but 2"}},
        BrokenCase{"CommaInAQuestion",
                   "2\r\nA?,B\r\nIs 1,5 more than 1?,YES\r\n",
                   1,
                   {"MARBLEQ.DAT:3: error: the line holds more than a question and its answer"}},
        BrokenCase{"Utf8AndALongAnswerWarnOnly",
                   "2\r\nCapital of Iceland?,REYKJAV\xC3\x8DK\r\nLongest?," + std::string(70, 'A') +
                       "\r\n",
                   0,
                   {"MARBLEQ.DAT:2: warning: the line looks like UTF-8: the bytes "
                    "\"\xE2\x94\x9C\xC3\xAC\"",
                    "MARBLEQ.DAT:3: warning: question 2 has an answer of 70 characters"}},
        BrokenCase{"SplitInsideAWordAndARepeat",
                   "2\r\n" + std::string(60, 'a') + " abcdefghijk?,X\r\n" + std::string(60, 'A') +
                       " ABCDEFGHIJK?,Y\r\n",
                   0,
                   {"MARBLEQ.DAT:2: warning: question 1 breaks inside a word on the screen",
                    "MARBLEQ.DAT:3: warning: question 2 breaks inside a word on the screen",
                    "MARBLEQ.DAT:3: warning: question 2 repeats question 1 of line 2"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& param) { return param.param.name; });

TEST(QuestionsToolTest, SampleFilePassesWithoutWarnings) {
  ToolRun run = Questions({"check", std::string(MQ_SOURCE_DIR) + "/sample/MARBLEQ.DAT"}, "/");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, std::string(MQ_SOURCE_DIR) +
                            "/sample/MARBLEQ.DAT: 180 question lines, 0 errors, 0 warnings\n");
}

TEST(QuestionsToolTest, FixCountSetsTheCountAndNothingElse) {
  ScratchDir dir;
  // The blanks before the 5 must survive the rewrite, and the quoted question with a comma must
  // count as one question, giving 2.
  WriteFile(dir / "MARBLEQ.DAT", "  5\r\nA?,B\r\n\"C, D?\",E\r\n");
  EXPECT_EQ(Questions({"count", "MARBLEQ.DAT"}, dir.path()).output, "2\n");
  ToolRun fixed = Questions({"fix-count", "MARBLEQ.DAT"}, dir.path());
  EXPECT_EQ(fixed.exit_code, 0);
  EXPECT_EQ(fixed.output, "MARBLEQ.DAT: count 5 set to 2\n");
  EXPECT_EQ(ReadFile(dir / "MARBLEQ.DAT"), "  2\r\nA?,B\r\n\"C, D?\",E\r\n");
  // A second run finds nothing to change and says so.
  EXPECT_EQ(Questions({"fix-count", "MARBLEQ.DAT"}, dir.path()).output,
            "MARBLEQ.DAT: the count is right (2)\n");
  EXPECT_EQ(Questions({"check", "MARBLEQ.DAT"}, dir.path()).exit_code, 0);

  // With no count line, the first line is a question; writing a number over it would lose that
  // question, so the tool must refuse.
  WriteFile(dir / "NOCOUNT.DAT", "A?,B\r\nC?,D\r\n");
  ToolRun refused = Questions({"fix-count", "NOCOUNT.DAT"}, dir.path());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output,
            "NOCOUNT.DAT: its first line is no question count (a number alone on its line); left "
            "as it was\n");
  EXPECT_EQ(ReadFile(dir / "NOCOUNT.DAT"), "A?,B\r\nC?,D\r\n");
}

// A call that answers the first question of the game directory's question file.
void AnswerTheFirstQuestion(GameDir& dir, const std::string& question, const std::string& typed) {
  dir.DropFile("DOOR.SYS");
  PtyCaller caller(dir.Door());
  ToFirstQuestion(caller);
  // An ASSERT that fails inside ToFirstQuestion returns only from that helper, so the failure has
  // to be looked for here to stop this function too.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(caller.WaitForText(question)) << caller.Received();
  caller.Type(typed + "\r");
  ASSERT_TRUE(caller.WaitForText("CORRECT")) << caller.Received();
  caller.Type("QUIT\r");
  ToTheEnd(caller, 2);
  // "INCORRECT" contains "CORRECT", so the wait above would also succeed on a wrong answer; this
  // line rules that out.
  EXPECT_EQ(caller.Received().find("INCORRECT"), std::string::npos);
  EXPECT_EQ(dir.Lines("PLAYER.DAT").at(4), "\"CORRECT\"");
}

TEST(QuestionsToolTest, ImportFromATabSeparatedFileMakesAPlayableFileAndExtendsIt) {
  GameDir dir;
  // The first import has to create the file, not extend the game directory's own.
  std::filesystem::remove(dir.Path("MARBLEQ.DAT"));
  dir.Write("NEW.TSV",
            "What do the French call a coffee house?\tCAF\xC3\x89\n"
            "What is 1,000 + 1?\t1001\n");
  ToolRun made = Questions({"import", "NEW.TSV", "MARBLEQ.DAT"}, dir.Path(""));
  EXPECT_EQ(made.exit_code, 0) << made.output;
  EXPECT_EQ(made.output, "MARBLEQ.DAT: 2 questions added, 2 in all\n");
  // The UTF-8 bytes C3 89 become the single CP437 byte 90, and the question with a comma gains
  // quotes so that the comma does not end it.
  std::string first =
      "2\r\nWhat do the French call a coffee house?,CAF\x90\r\n"
      "\"What is 1,000 + 1?\",1001\r\n";
  EXPECT_EQ(dir.Read("MARBLEQ.DAT"), first);
  EXPECT_EQ(Questions({"check", "MARBLEQ.DAT"}, dir.Path("")).output,
            "MARBLEQ.DAT: 2 question lines, 0 errors, 0 warnings\n");

  // More questions: every line keeps its place, and so its number.
  dir.Write("MORE.TSV", "Which is the largest city of Switzerland?\tZ\xC3\x9CRICH\n");
  EXPECT_EQ(Questions({"import", "MORE.TSV", "MARBLEQ.DAT"}, dir.Path("")).exit_code, 0);
  // substr(1) drops the old count "2", so everything after it must be unchanged byte for byte.
  EXPECT_EQ(dir.Read("MARBLEQ.DAT"),
            "3" + first.substr(1) + "Which is the largest city of Switzerland?,Z\x9ARICH\r\n");

  // A character CP437 has not: nothing is added.
  dir.Write("EURO.TSV", "Which coin?\t2\xE2\x82\xAC\n");
  ToolRun refused = Questions({"import", "EURO.TSV", "MARBLEQ.DAT"}, dir.Path(""));
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output,
            "EURO.TSV:1: error: the character U+20AC has no CP437 form\n"
            "MARBLEQ.DAT: nothing added, left as it was\n");
  // Four lines are the count and three questions, as before the refused import.
  EXPECT_EQ(dir.Lines("MARBLEQ.DAT").size(), 4u);

  // Byte 82 is the small letter of the stored 90, so the answer has to match without regard to
  // case beyond ASCII as well.
  AnswerTheFirstQuestion(dir, "coffee house", "caf\x82");
}

TEST(QuestionsToolTest, ImportFromTheBsdQuizGamesData) {
  const std::string africa = "/usr/share/games/bsdgames/quiz/africa";
  if (!std::filesystem::exists(africa)) GTEST_SKIP() << "bsdgames is not installed";
  GameDir dir;
  std::filesystem::remove(dir.Path("MARBLEQ.DAT"));
  ToolRun made = Questions({"import", "--bsdgames", africa, "MARBLEQ.DAT"}, dir.Path(""));
  EXPECT_EQ(made.exit_code, 0) << made.output;
  std::vector<std::string> lines = dir.Lines("MARBLEQ.DAT");
  // Guards the indexing below, and shows that the import took in more than a handful of lines.
  ASSERT_GT(lines.size(), 50u);
  EXPECT_EQ(lines[0], std::to_string(lines.size() - 1));
  EXPECT_EQ(lines[1], "Algeria: capital?,Algiers");
  ToolRun check = Questions({"check", "MARBLEQ.DAT"}, dir.Path(""));
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_NE(check.output.find(" 0 errors, 0 warnings"), std::string::npos) << check.output;
  AnswerTheFirstQuestion(dir, "Algeria: capital?", "ALGIERS");
}

// The quiz data is the game's, not the sysop's: a line that has no CP437 form is left out and
// the rest is added (a sysop's own file is refused whole, above).
TEST(QuestionsToolTest, BsdQuizLineThatCannotBeConvertedIsSkipped) {
  GameDir dir;
  std::filesystem::remove(dir.Path("MARBLEQ.DAT"));
  std::filesystem::create_directory(dir.Path("quiz"));
  // The path in this index entry differs from where the test's file lies, yet its column name
  // "coin" must turn up in the questions, so the entry is found without the full paths being
  // equal.
  dir.Write("quiz/index", "/usr/share/games/bsdgames/quiz/coins:country:coin\n");
  dir.Write("quiz/coins", "Japan:yen\nEurope:\xE2\x82\xAC\nSwitzerland:franc\n");
  ToolRun made = Questions({"import", "--bsdgames", "quiz/coins", "MARBLEQ.DAT"}, dir.Path(""));
  // A skipped line still leaves exit code 0, whereas the refused tab-separated file gave 1.
  EXPECT_EQ(made.exit_code, 0) << made.output;
  EXPECT_EQ(made.output,
            "quiz/coins:2: skipped: the character U+20AC has no CP437 form\n"
            "MARBLEQ.DAT: 2 questions added, 2 in all\n");
  // The count is of the questions written, 2, not of the 3 lines read.
  EXPECT_EQ(dir.Read("MARBLEQ.DAT"), "2\r\nJapan: coin?,yen\r\nSwitzerland: coin?,franc\r\n");
}

// Exit code 2 keeps a wrong command line apart from a file with errors, which gives 1.
TEST(QuestionsToolTest, UsageForAnythingElse) {
  ToolRun run = Questions({"frobnicate"}, "/");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.output.rfind("Usage: marbleq-questions check FILE\n", 0), 0u);
}

}  // namespace
}  // namespace mq::testing
