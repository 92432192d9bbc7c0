#pragma once
// What `marbleq-questions check` finds in a question file before callers meet it: everything that
// ends a call or spoils the players' progress (errors), and what only looks wrong on the
// caller's screen (warnings), each with the line it is on. The door's own reader decides where
// the count and the texts are, so the check and the door always agree.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::authoring {

enum class Severity { kError, kWarning };

struct Finding {
  int line = 0;  // 1-based
  Severity severity = Severity::kWarning;
  std::string message;
};

// The count line: the first line that holds anything, as the door reads it.
struct CountLine {
  int line = 0;
  size_t begin = 0, end = 0;  // the count item's bytes
  std::string text;           // the count item
};

struct QuestionFileLayout {
  std::optional<CountLine> count;  // nullopt for a file that holds nothing
  int question_lines = 0;          // lines after the count line that hold anything
  size_t text_end = 0;             // where the door stops reading (a Ctrl-Z, else the end)
};

// Where the count is and how many question lines follow it.
QuestionFileLayout LayoutOf(std::string_view bytes);

// Every finding, in line order (the count's own first).
std::vector<Finding> CheckQuestionFile(std::string_view bytes);

bool HasErrors(const std::vector<Finding>& findings);

}  // namespace mq::authoring
