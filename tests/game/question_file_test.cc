/*
 * Checks the reading of the question file: first its question count, then question and answer
 * pairs until AtEnd is true. Most tests give QuestionFile its bytes directly, while the fixture at
 * the end works with a real file in a scratch directory. FailureOf turns an expected exception
 * into a value, so that its error number and message can be checked.
 */
#include "game/question_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "machine/failure.h"
#include "support/scratch_dir.h"

namespace mq::game {
namespace {

using machine::Failure;
namespace err = machine::err;

// The Failure that fn throws (error number 0 when it throws none).
Failure FailureOf(const std::function<void()>& fn) {
  // Only Failure is caught; an exception of another type passes through to the test framework.
  try {
    fn();
  } catch (const Failure& failure) {
    return failure;
  }
  return Failure(0, 0, "no failure");
}

TEST(QuestionFileTest, ReadsTheCountAndTheQuestionLinesInOrder) {
  // A pair may share a line or take two, as the last question does. Commas inside quotes belong to
  // the text and do not separate items.
  QuestionFile file(
      "3\r\nWhat is the capital city of France?,PARIS\r\n"
      "\"Name two of Mars, Venus and Jupiter\",\"MARS, VENUS\"\r\n"
      "How many legs has a spider?\r\n8\r\n");
  EXPECT_EQ(file.ReadCount(), 3);
  struct Row {
    const char* question;
    const char* answer;
  } rows[] = {{"What is the capital city of France?", "PARIS"},
              {"Name two of Mars, Venus and Jupiter", "MARS, VENUS"},
              {"How many legs has a spider?", "8"}};
  for (const Row& row : rows) {
    // Ends the test here if the file runs out early, before another question is read.
    ASSERT_FALSE(file.AtEnd());
    QuestionLine line = file.ReadQuestionLine();
    EXPECT_EQ(line.Question, row.question);
    EXPECT_EQ(line.Answer, row.answer);
  }
  EXPECT_TRUE(file.AtEnd());
}

TEST(QuestionFileTest, TakesTextsOfAnyLength) {
  std::string question(10000, 'q'), answer(5000, 'a');
  QuestionFile file("1\r\n" + question + "," + answer + "\r\n");
  EXPECT_EQ(file.ReadCount(), 1);
  QuestionLine line = file.ReadQuestionLine();
  EXPECT_EQ(line.Question, question);
  EXPECT_EQ(line.Answer, answer);
}

TEST(QuestionFileTest, CountsThatAreWholeNumbersOfAtLeastOne) {
  // The value has to be whole, not its spelling: 5.0 and 1e1 count as 5 and 10. The largest
  // accepted here is 32767, the top of a 16-bit signed integer, and a bare LF also ends the line.
  struct Row {
    std::string bytes;
    int count;
  } rows[] = {{"1\r\n", 1},    {"  7 ,Q,A\r\n", 7},  {"5.0\r\n", 5},     {"1e1\r\n", 10},
              {"+12\r\n", 12}, {"32767\r\n", 32767}, {"180\nQ,A\n", 180}};
  for (const Row& row : rows)
    EXPECT_EQ(QuestionFile(row.bytes).ReadCount(), row.count) << row.bytes;
}

TEST(QuestionFileTest, ABadCountIsAFailure) {
  // A count beyond the range, 40000, is an overflow, whereas zero, negative, fractional, quoted or
  // non-numeric text is a type mismatch. An unquoted item ends at a blank, so the message for
  // "What is 2+2?" shows just "What".
  struct Row {
    std::string bytes;
    int error_number;
    std::string message;
  } rows[] = {
      {"", err::kInputPastEnd, "MARBLEQ.DAT holds no question count"},
      {"\r\n  \r\n", err::kInputPastEnd, "MARBLEQ.DAT holds no question count"},
      {"0\r\nQ,A\r\n", err::kTypeMismatch,
       "The question count of MARBLEQ.DAT is not a whole number of at least 1: \"0\""},
      {"-2\r\n", err::kTypeMismatch,
       "The question count of MARBLEQ.DAT is not a whole number of at least 1: \"-2\""},
      {"2.5\r\n", err::kTypeMismatch,
       "The question count of MARBLEQ.DAT is not a whole number of at least 1: \"2.5\""},
      {"What is 2+2?,4\r\n", err::kTypeMismatch,
       "The question count of MARBLEQ.DAT is not a whole number of at least 1: \"What\""},
      {"\"5\"\r\n", err::kTypeMismatch,
       "The question count of MARBLEQ.DAT is not a whole number of at least 1: \"\"5\"\""},
      {"40000\r\n", err::kOverflow, "The question count of MARBLEQ.DAT is too large: 40000"},
  };
  for (const Row& row : rows) {
    Failure failure = FailureOf([&] { QuestionFile(row.bytes).ReadCount(); });
    EXPECT_EQ(failure.error_number(), row.error_number) << row.bytes;
    EXPECT_EQ(failure.what(), row.message);
  }
}

TEST(QuestionFileTest, AQuestionWithoutItsAnswerIsInputPastEnd) {
  QuestionFile file("2\r\nQ1,A1\r\nQ2\r\n");
  file.ReadCount();
  EXPECT_EQ(file.ReadQuestionLine().Answer, "A1");
  // The file is not at its end, since Q2 is still there; the failure comes from looking for its
  // answer.
  ASSERT_FALSE(file.AtEnd());
  Failure failure = FailureOf([&] { file.ReadQuestionLine(); });
  EXPECT_EQ(failure.error_number(), err::kInputPastEnd);
  EXPECT_STREQ(failure.what(), "Question 2 of MARBLEQ.DAT has no answer");
}

class QuestionFileOnDiskTest : public ::testing::Test {
 protected:
  // Declared before here_, which is built from its path. Members are destroyed in reverse order,
  // so here_ also goes first.
  testing::ScratchDir dir_;
  testing::CurrentDir here_{dir_.path()};
};

TEST_F(QuestionFileOnDiskTest, AMissingFileIsFileNotFound) {
  Failure failure = FailureOf([] { ReadQuestionCount(); });
  EXPECT_EQ(failure.error_number(), err::kFileNotFound);
  EXPECT_STREQ(failure.what(), "File not found: MARBLEQ.DAT");
}

TEST_F(QuestionFileOnDiskTest, OpensTheFileInTheCurrentDirectoryWhateverItsLetterCase) {
  // The lower-case name differs from the MARBLEQ.DAT of the messages, which matters on file
  // systems that distinguish letter case.
  testing::WriteFile(dir_ / "marbleq.dat", "2\r\nQ1,A1\r\nQ2,A2\r\n");
  EXPECT_EQ(ReadQuestionCount(), 2);
  // The count read before does not use up anything here: this object starts again at the beginning
  // of the file.
  QuestionFile file = QuestionFile::Open();
  EXPECT_EQ(file.ReadCount(), 2);
  EXPECT_EQ(file.ReadQuestionLine().Question, "Q1");
  EXPECT_EQ(file.ReadQuestionLine().Answer, "A2");
  EXPECT_TRUE(file.AtEnd());
}

}  // namespace
}  // namespace mq::game
