/*
 * Feeds whole question files, as byte strings, to CheckQuestionFile and compares the severity,
 * line and exact wording of what it finds. Findings flattens the result into short texts, so that
 * a failed case prints readable lines. Two tables hold the files without findings and the broken
 * ones; the tests after them cover how HasErrors weighs the severities and which byte offsets
 * LayoutOf gives. Line ends, Ctrl-Z and column positions are part of what is tested, which is why
 * the files are spelled out byte by byte.
 */
#include "authoring/question_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mq::authoring {
namespace {

// "E 3: text" for an error on line 3, "W 3: text" for a warning.
std::vector<std::string> Findings(const std::string& bytes) {
  std::vector<std::string> out;
  for (const Finding& f : CheckQuestionFile(bytes)) {
    out.push_back(std::string(f.severity == Severity::kError ? "E " : "W ") +
                  std::to_string(f.line) + ": " + f.message);
  }
  return out;
}

// The longest question that still stays in one piece; the 70 counts the blank before "end".
const std::string k70 = std::string(66, 'x') + " end";  // 70 characters

// Warnings count as findings too, so these files must pass without even a hint. In the last one
// the 68 letters and the blank make 69 characters, which is where the first row ends, so no word
// is cut.
TEST(QuestionCheckTest, GoodFilesHaveNoFindings) {
  for (const std::string& bytes : {
           std::string("2\r\nWhat is 2+2?,4\r\nWho wrote \"Hamlet\"?,SHAKESPEARE\r\n"),
           std::string("2\nA?,B\n\nC?,D\n"),                                 // LF, a blank line
           std::string("1\r\n\"What is 1,000 + 1?\",1001\r\n\x1a"),          // quotes, Ctrl-Z
           std::string("1\r\n" + k70 + ",X"),                                // 70 characters
           "1\r\n" + std::string(68, 'q') + " rest of it on row 19?,X\r\n",  // breaks at a blank
       }) {
    EXPECT_EQ(Findings(bytes), std::vector<std::string>{}) << bytes;
  }
}

// The row cases follow from a first row of 69 characters once a question is longer than 70. With
// 60 letters and a blank, 8 letters of the next word still fit, so "abcdefgh" stays on row 18 and
// "ijklmn?" goes to row 19. With 69 letters, a blank and 80 more, 150 characters in all, 81 are
// left for row 19, which holds 76.
TEST(QuestionCheckTest, BrokenFilesWithTheLinesToMend) {
  struct Case {
    const char* name;
    // Columns in the messages count bytes from 1: "Capital of Iceland?," takes 20 and "REYKJAV" 7,
    // so the accented letter starts at column 28.
    std::string bytes;
    // The complete list in the order reported: an extra, missing or swapped finding fails the
    // case.
    std::vector<std::string> findings;
  } cases[] = {
      {"empty", "", {"E 1: the file holds nothing: its first line must be the question count"}},
      {"no count",
       "What?,X\r\n",
       {"E 1: The question count of MARBLEQ.DAT is not a whole number of at least 1: \"What?\"",
        "E 1: the count line holds more than the count: the door reads \"X\" as the first "
        "question"}},
      {"count too large",
       "3\r\nA?,B\r\nC?,D\r\n",
       {"E 1: the count says 3 questions, but 2 question lines follow: players who have answered "
        "them all never finish their cycle (fix-count writes 2)"}},
      {"count too small",
       "1\r\nA?,B\r\nC?,D\r\n",
       {"W 1: the count says 1 questions, but 2 question lines follow: the questions after 1 are "
        "never asked (fix-count writes 2)"}},
      {"no answer",
       "2\r\nA?,B\r\nWhat is missing here?\r\n",
       {"E 3: question 2 has no answer: the line has no comma after the question"}},
      {"a comma in the question",
       "2\r\nWhat is 1,000 + 1?,1001\r\nC?,D\r\n",
       {"E 2: the line holds more than a question and its answer: the door takes \"1001\" as the "
        "next question (a text that holds a comma needs double quotes)"}},
      {"quote never closed",
       "2\r\n\"A?,B\r\nC?,D\r\n",
       {"E 2: a double quote opens a text that is not closed on its line"}},
      {"quoted text holding a quote",
       "1\r\n\"Who wrote \"Hamlet\"?\",SHAKESPEARE\r\n",
       {"W 2: a quoted text cannot hold a double quote: the door shows \"Who wrote \" and drops "
        "\"Hamlet\"?\"\""}},
      {"empty answer",
       "1\r\nA?,\"\"\r\n",
       {"W 2: question 1 has an empty answer: only a bare Enter is right"}},
      {"nothing after the comma",
       "2\r\nA?,\r\nC?,D\r\n",
       {"E 2: question 1 has no answer after its comma: the door takes the next line's text as "
        "its answer (an empty answer is written \"\")"}},
      {"answer too long",
       "1\r\nA?," + std::string(66, 'Z') + "\r\n",
       {"W 2: question 1 has an answer of 66 characters: more than 65 do not fit the answer "
        "field"}},
      {"breaks inside a word",
       "1\r\n" + std::string(60, 'a') + " abcdefghijklmn?,X\r\n",
       {"W 2: question 1 breaks inside a word on the screen: row 18 shows \"" +
        std::string(60, 'a') +
        " abcdefgh\", row 19 \"ijklmn?\" (break it between words, or keep "
        "it to 70 characters)"}},
      {"too long for two rows",
       "1\r\n" + std::string(69, 'a') + " " + std::string(80, 'b') + ",X\r\n",
       {"W 2: question 1 is too long for two rows: row 19 holds 76 characters, it needs 81"}},
      {"UTF-8",
       "1\r\nCapital of Iceland?,REYKJAV\xC3\x8DK\r\n",
       {"W 2: the line looks like UTF-8: the bytes \"\xC3\x8D\" at column 28 are U+00CD there, "
        "but 2 characters to the door, which reads CP437 (import converts UTF-8)"}},
      {"control code", "1\r\nA\tB?,C\r\n", {"W 2: byte 9 at column 2 is a control code, not text"}},
      {"repeated question",
       "3\r\nA?,B\r\nC?,D\r\na?,E\r\n",
       {"W 4: question 3 repeats question 1 of line 2"}},
      {"lines after a Ctrl-Z",
       "2\r\nA?,B\r\n\x1a"
       "C?,D\r\n",
       {"E 1: the count says 2 questions, but 1 question lines follow: players who have answered "
        "them all never finish their cycle (fix-count writes 1)",
        "W 3: a Ctrl-Z ends the file for the door: what follows it is never read"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Findings(c.bytes), c.findings) << c.name;
}

// The empty answer is only a warning, so that file stays usable. A count of 2 over one question is
// an error.
TEST(QuestionCheckTest, OnlyErrorsMakeAFileUnusable) {
  EXPECT_FALSE(HasErrors(CheckQuestionFile("1\r\nA?,\"\"\r\n")));
  EXPECT_TRUE(HasErrors(CheckQuestionFile("2\r\nA?,B\r\n")));
}

TEST(QuestionCheckTest, LayoutFindsTheCountAndTheQuestionLines) {
  // The literal is split after \x1a because the E that follows is a hex digit and would be read as
  // part of the escape.
  QuestionFileLayout layout = LayoutOf(
      "\r\n  180 \r\nA?,B\r\n\r\nC?,D\x1a"
      "E,F\r\n");
  ASSERT_TRUE(layout.count.has_value());
  // The blank first line is passed over in the search for the count but still counted as a line.
  EXPECT_EQ(layout.count->line, 2);
  EXPECT_EQ(layout.count->text, "180");
  // Offsets are in bytes, with the end one past the last digit: the line end takes 0 and 1, the
  // blanks 2 and 3, and "180" 4 to 6.
  EXPECT_EQ(layout.count->begin, 4u);
  EXPECT_EQ(layout.count->end, 7u);
  // Neither the blank line between the questions nor the text behind the Ctrl-Z counts.
  EXPECT_EQ(layout.question_lines, 2);
  // The offset of the Ctrl-Z itself, right behind "C?,D" at 18 to 21.
  EXPECT_EQ(layout.text_end, 22u);
  EXPECT_FALSE(LayoutOf(" \r\n").count.has_value());
}

}  // namespace
}  // namespace mq::authoring
