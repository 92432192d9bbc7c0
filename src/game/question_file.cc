/*
 * Holds the question file's bytes in memory and takes items from them through one reader, so each
 * read goes on where the last one stopped. A question line is two items, and the end is checked
 * only before the second: callers ask AtEnd first.
 */
#include "game/question_file.h"

#include <limits>
#include <utility>

#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"

namespace mq::game {

namespace {

using machine::Failure;
namespace err = machine::err;

const std::string kName(kQuestionFileName);

}  // namespace

int16_t QuestionCountOf(std::string_view item) {
  std::optional<double> value = DecimalValue(item);
  std::optional<int64_t> whole = value ? WholeValue(*value) : std::nullopt;
  if (!whole || *whole < 1) {
    throw Failure(err::kTypeMismatch, 0,
                  "The question count of " + kName + " is not a whole number of at least 1: \"" +
                      std::string(item) + "\"");
  }
  // Tested before the cast, which could not hold a larger number: 32767 passes, 40000 fails here,
  // and 0 has already failed above.
  if (*whole > std::numeric_limits<int16_t>::max()) {
    throw Failure(err::kOverflow, 0,
                  "The question count of " + kName + " is too large: " + std::string(item));
  }
  return static_cast<int16_t>(*whole);
}

QuestionFile QuestionFile::Open() {
  std::optional<std::string> bytes = machine::ReadFileBytes(machine::ResolveDosPath(kName));
  if (!bytes) throw Failure(err::kFileNotFound, 0, "File not found: " + kName);
  return QuestionFile(std::move(*bytes));
}

// bytes_ is declared before reader_ and so is filled first; the reader gets the member, as the
// parameter has been moved from.
QuestionFile::QuestionFile(std::string bytes) : bytes_(std::move(bytes)), reader_(bytes_, kName) {}

int16_t QuestionFile::ReadCount() {
  if (reader_.AtEnd()) throw Failure(err::kInputPastEnd, 0, kName + " holds no question count");
  return QuestionCountOf(reader_.ReadNumberText());
}

QuestionLine QuestionFile::ReadQuestionLine() {
  QuestionLine line;
  std::string_view question = reader_.ReadText();
  line.Question = question;
  // Subtracting the pointers needs the text to be a view into bytes_, not a copy.
  line.question_at = static_cast<size_t>(question.data() - bytes_.data());
  // Counted before the answer is looked for, so that the message names this question, from 1.
  ++lines_read_;
  if (reader_.AtEnd()) {
    throw Failure(err::kInputPastEnd, 0,
                  "Question " + std::to_string(lines_read_) + " of " + kName + " has no answer");
  }
  std::string_view answer = reader_.ReadText();
  line.Answer = answer;
  line.answer_at = static_cast<size_t>(answer.data() - bytes_.data());
  return line;
}

int16_t ReadQuestionCount() {
  return QuestionFile::Open().ReadCount();
}

}  // namespace mq::game
