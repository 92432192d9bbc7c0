#pragma once
// Building and extending a question file: new questions as question lines the door reads back
// as they were meant, appended after every existing line so that each keeps its number (the
// players' progress is kept by number), with the count line set to the lines present.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::authoring {

// A question to add, in CP437.
struct NewQuestion {
  std::string question, answer;
  int source_line = 0;
};

// Something in the source that cannot become a question line.
struct ImportProblem {
  int line = 0;
  std::string message;
};

// A tab-separated UTF-8 file: one question and its answer a line, blanks around them dropped,
// blank lines passed over. A line without exactly two texts, or with a character CP437 has not,
// is a problem, and no question.
std::vector<NewQuestion> ReadTsvQuestions(std::string_view utf8,
                                          std::vector<ImportProblem>& problems);

// UTF-8 text in CP437; nullopt with `why` for a character CP437 has not.
std::optional<std::string> InCp437(std::string_view utf8, std::string* why);

// The question line for the door: a text in double quotes where it holds a comma, starts with a
// double quote or has blanks at its ends; nullopt with `why` where no line can carry it.
std::optional<std::string> QuestionLineOf(const NewQuestion& q, std::string* why);

// The question file with `lines` added (CR LF each) and its count set to all question lines;
// an empty `existing` starts a new file. nullopt with `why` when `existing` has no count line to
// set (its first line holds more than one text).
std::optional<std::string> WithQuestionLines(std::string_view existing,
                                             const std::vector<std::string>& lines,
                                             std::string* why);

}  // namespace mq::authoring
