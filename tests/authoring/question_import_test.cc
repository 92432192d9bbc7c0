/*
 * Takes questions from outside sources to finished lines of a question file. Tab-separated text
 * and the quiz data files of bsdgames are both read into NewQuestion records, with the lines that
 * cannot be used listed as ImportProblem. QuestionLineOf turns one record into a line, or tells
 * why it cannot, and WithQuestionLines puts such lines into an existing file and corrects its
 * count. The two Described overloads flatten records and problems into texts that can be compared
 * as lists.
 */
#include "authoring/question_import.h"

#include <gtest/gtest.h>

#include "authoring/bsdgames_quiz.h"
#include "authoring/question_check.h"

namespace mq::authoring {
namespace {

// "3: question | answer" for each question, with the line it came from.
std::vector<std::string> Described(const std::vector<NewQuestion>& questions) {
  std::vector<std::string> out;
  for (const NewQuestion& q : questions)
    out.push_back(std::to_string(q.source_line) + ": " + q.question + " | " + q.answer);
  return out;
}

// "6: message" for each problem.
std::vector<std::string> Described(const std::vector<ImportProblem>& problems) {
  std::vector<std::string> out;
  for (const ImportProblem& p : problems) out.push_back(std::to_string(p.line) + ": " + p.message);
  return out;
}

TEST(QuestionImportTest, TsvLinesBecomeCp437Questions) {
  std::vector<ImportProblem> problems;
  std::vector<NewQuestion> questions = ReadTsvQuestions(
      "What do the French call a coffee house?\tCAF\xC3\x89\r\n"
      "\r\n"
      "  Largest city of Switzerland? \t Z\xC3\x9CRICH \n"
      "no answer here\n"
      "a\tb\tc\n"
      "Currency of Europe?\t\xE2\x82\xAC\n",
      problems);
  EXPECT_EQ(Described(questions),
            (std::vector<std::string>{"1: What do the French call a coffee house? | CAF\x90",
                                      "3: Largest city of Switzerland? | Z\x9ARICH"}));
  EXPECT_EQ(Described(problems),
            (std::vector<std::string>{
                "4: a line needs a question, a tab and the answer; this one has 1 texts",
                "5: a line needs a question, a tab and the answer; this one has 3 texts",
                "6: the character U+20AC has no CP437 form"}));
}

// A comma forces double quotes around a text, and a quoted text cannot hold a quote, so a question
// with both has no form. A quote at the very start would be taken as the opening one, while quotes
// further in are harmless without a comma.
TEST(QuestionImportTest, QuestionLinesReadBackAsTheyWereMeant) {
  struct Case {
    NewQuestion q;
    const char* line;  // nullptr: no line can carry it
  } cases[] = {
      {{"What is 2+2?", "4"}, "What is 2+2?,4"},
      {{"What is 1,000 + 1?", "1001"}, "\"What is 1,000 + 1?\",1001"},
      {{"Who wrote \"Hamlet\"?", "SHAKESPEARE"}, "Who wrote \"Hamlet\"?,SHAKESPEARE"},
      {{"\"Quoted\" at the start?", "X"}, nullptr},
      {{"Fill in: ___", ""}, "Fill in: ___,\"\""},
      {{"Say \"yes, please\"", "OK"}, nullptr},
  };
  for (const Case& c : cases) {
    std::string why;
    std::optional<std::string> line = QuestionLineOf(c.q, &why);
    if (c.line == nullptr) {
      EXPECT_FALSE(line.has_value()) << c.q.question;
      // A refusal has to come with its reason.
      EXPECT_FALSE(why.empty());
      continue;
    }
    // Stops the test here, since the next line would otherwise read an empty optional.
    ASSERT_TRUE(line.has_value()) << why;
    EXPECT_EQ(*line, c.line);
    // The door reads the line back into the same two texts.
    std::vector<Finding> findings = CheckQuestionFile("1\r\n" + *line + "\r\n");
    // Warnings are let through on purpose: the case with the empty answer brings one.
    EXPECT_FALSE(HasErrors(findings)) << *line;
  }
}

// The count is taken from the question lines present, not from the old number plus the new ones: 7
// over one question becomes 2 when one is added, and 3 over one question becomes 1 when none is.
TEST(QuestionImportTest, AddingKeepsEveryLineAndSetsTheCount) {
  std::string why;
  EXPECT_EQ(WithQuestionLines("", {"A?,B", "C?,D"}, &why), "2\r\nA?,B\r\nC?,D\r\n");
  EXPECT_EQ(WithQuestionLines("1\r\nA?,B\r\n", {"C?,D"}, &why), "2\r\nA?,B\r\nC?,D\r\n");
  EXPECT_EQ(WithQuestionLines("  7 \nA?,B", {"C?,D"}, &why), "  2 \nA?,B\r\nC?,D\r\n")
      << "the count line keeps its blanks, the last line gets its end";
  EXPECT_EQ(WithQuestionLines("9\r\nA?,B\r\n\x1a", {"C?,D"}, &why), "2\r\nA?,B\r\nC?,D\r\n\x1a")
      << "before the Ctrl-Z, where the door still reads";
  EXPECT_EQ(WithQuestionLines("3\r\nA?,B\r\n", {}, &why), "1\r\nA?,B\r\n") << "the count alone";
  // The first file starts with a question, the second has more text on its count line; both are
  // refused rather than given a guessed count.
  for (const char* no_count : {"A?,B\r\nC?,D\r\n", "2, A?\r\nB\r\n"}) {
    EXPECT_EQ(WithQuestionLines(no_count, {"E?,F"}, &why), std::nullopt) << no_count;
    EXPECT_EQ(why, "its first line is no question count (a number alone on its line)");
  }
}

// The flag decides whether the parts in braces are kept. "{G{eorge} }Washington" gives "George
// Washington" with them and "Washington" without. Square brackets are a choice that stays in both
// forms, so "Mo[z|,c|c,|c]ambique" takes the z each time. A backspace removes the character before
// it, which leaves the plain A of "Aland".
TEST(BsdgamesQuizTest, PatternsGiveTheirFirstAlternative) {
  struct Case {
    const char* pattern;
    const char* whole;
    const char* short_form;
  } cases[] = {
      {"Algiers", "Algiers", "Algiers"},
      {"{G{eorge} }Washington", "George Washington", "Washington"},
      {"1789-{17}97", "1789-1797", "1789-97"},
      {"{the }sparrow|{the }cat", "the sparrow", "sparrow"},
      {"Mo[z|,c|c,|c]ambique", "Mozambique", "Mozambique"},
      {"{James |Jim }{T. }Kirk|{james |jim }{t. }kirk", "James T. Kirk", "Kirk"},
      {"To be{,} or not to be{\\:}", "To be, or not to be:", "To be or not to be"},
      {"[\xC2\xB0\bA|A\xC2\xB0|A]land Islands", "Aland Islands", "Aland Islands"},
      {"Cal{if{ornia}}|CA", "California", "Cal"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuizPatternText(c.pattern, true), c.whole) << c.pattern;
    EXPECT_EQ(QuizPatternText(c.pattern, false), c.short_form) << c.pattern;
  }
}

TEST(BsdgamesQuizTest, DataLinesBecomeQuestionsForTheSecondCategory) {
  std::string index =
      "/usr/share/games/bsdgames/quiz/africa:Africa{n}:cap{ital}\n"
      "/usr/share/games/bsdgames/quiz/murders:victim:killer\n";
  EXPECT_EQ(QuizAnswerTitle(index, "/usr/share/games/bsdgames/quiz/africa"), "capital");
  // The file name alone finds the same entry as the full path; an unknown name gives an empty
  // title.
  EXPECT_EQ(QuizAnswerTitle(index, "africa"), "capital");
  EXPECT_EQ(QuizAnswerTitle(index, "europe"), "");
  std::vector<ImportProblem> skipped;
  std::vector<NewQuestion> questions = ReadQuizQuestions(
      "Algeria:Algiers\n"
      "{the }cat:curiosity|care\n"
      "The quality of mercy is not strain['|e]d:\\\n"
      "It droppeth as the gentle rain from heaven\n"
      "Nowhere:\n"
      "Euro land:\xE2\x82\xAC\n",
      "capital", skipped);
  EXPECT_EQ(Described(questions),
            (std::vector<std::string>{
                "1: Algeria: capital? | Algiers", "2: the cat: capital? | curiosity",
                "3: The quality of mercy is not strain'd: capital? | It droppeth as the gentle "
                "rain from heaven"}));
  EXPECT_EQ(Described(skipped),
            std::vector<std::string>{"6: the character U+20AC has no CP437 form"});
}

}  // namespace
}  // namespace mq::authoring
