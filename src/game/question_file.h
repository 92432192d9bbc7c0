#pragma once
// The question file "MARBLEQ.DAT" in the current directory: the question count, then one
// question line (question text, answer text) per question, read in file order.
//
// A file that breaks this form ends the call with a Failure the door logs:
//   - no file: err::kFileNotFound (53);
//   - no item at all: err::kInputPastEnd (62);
//   - a count that is not a whole number of at least 1: err::kTypeMismatch (13);
//   - a count above 32767, which the 16-bit count cannot hold: err::kOverflow (6);
//   - a question without its answer at the end of the file: err::kInputPastEnd (62).
#include <cstdint>
#include <string>
#include <string_view>

#include "game/item_reader.h"

namespace mq::game {

inline constexpr std::string_view kQuestionFileName = "MARBLEQ.DAT";

struct QuestionLine {
  std::string Question;
  std::string Answer;
  // Where the two texts start in the file's bytes (after an opening double quote).
  size_t question_at = 0, answer_at = 0;
};

// The question count a count item gives; a count the door cannot take is the Failure listed
// above (err::kTypeMismatch or err::kOverflow).
int16_t QuestionCountOf(std::string_view item);

// The question file, read whole when opened; held open for the question turns.
class QuestionFile {
 public:
  // Reads MARBLEQ.DAT from the current directory.
  static QuestionFile Open();
  // A question file made of these bytes.
  explicit QuestionFile(std::string bytes);
  QuestionFile(const QuestionFile&) = delete;
  QuestionFile& operator=(const QuestionFile&) = delete;

  // The first item, the question count; read it once, before any question line.
  int16_t ReadCount();
  // True when no question line is left.
  bool AtEnd() { return reader_.AtEnd(); }
  // The next question line.
  QuestionLine ReadQuestionLine();
  // True when the last text read began with a double quote that was never closed.
  bool QuoteLeftOpen() const { return reader_.quote_left_open(); }

 private:
  std::string bytes_;
  ItemReader reader_;
  int lines_read_ = 0;
};

// Opens the question file, reads its count and closes it again.
int16_t ReadQuestionCount();

}  // namespace mq::game
