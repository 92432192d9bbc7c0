/*
 * Turns quiz data written as patterns into questions and answers in CP437. QuizDataLines joins
 * continued lines and cuts each at its top-level colons, leaving the patterns unrendered so that
 * quoted and grouped colons survive the cut. ReadQuizQuestions then renders the first two
 * categories through PatternText and converts them, while QuizAnswerTitle uses the same two steps
 * on an index to find a data file's title.
 */
#include "authoring/bsdgames_quiz.h"

#include "machine/dos_files.h"
#include "machine/text.h"

namespace mq::authoring {
namespace {

// A backspace overstrikes the character before it, which may take several UTF-8 bytes.
void EraseLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  // The loop took the continuation bytes and this takes the lead byte: for C3 A9, A9 goes above
  // and C3 here.
  if (!text.empty()) text.pop_back();
}

// Renders one pattern; stops at `close` (or the end) and leaves the position after it.
class PatternText {
 public:
  PatternText(std::string_view pattern, bool with_optional)
      : pattern_(pattern), with_optional_(with_optional) {}

  // Each group is a recursive call sharing at_, so the outer level resumes just past the group.
  // "[blue|azure] {dark }sky" gives "blue dark sky" with optional parts and "blue sky" without. An
  // unclosed group runs to the end of the pattern.
  std::string Sequence(char close) {
    std::string out;
    while (at_ < pattern_.size()) {
      char c = pattern_[at_++];
      if (c == close) return out;
      if (c == '|') {
        SkipTo(close);  // the first alternative is the one
        return out;
      }
      if (c == '\\' && at_ < pattern_.size()) {
        out += pattern_[at_++];
      } else if (c == '{') {
        // Rendered even when unwanted, because the call is what moves at_ past the group.
        std::string optional = Sequence('}');
        if (with_optional_) out += optional;
      } else if (c == '[') {
        out += Sequence(']');
      } else if (c == '\b') {
        // Reaches only text of the current group, as each level has its own out.
        EraseLastCharacter(out);
      } else {
        out += c;
      }
    }
    return out;
  }

 private:
  // Past the `close` of this level, over nested groups and quoted characters.
  void SkipTo(char close) {
    int depth = 0;
    while (at_ < pattern_.size()) {
      char c = pattern_[at_++];
      if (c == '\\') {
        // A final backslash puts at_ one past the size, so the loops must test with < and not !=.
        ++at_;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && depth > 0) {
        --depth;
      } else if (c == close && depth == 0) {
        return;
      }
    }
  }

  std::string_view pattern_;
  bool with_optional_;
  size_t at_ = 0;
};

// The categories of one logical line: colons outside groups and not quoted separate them.
std::vector<std::string> Categories(const std::string& line) {
  std::vector<std::string> categories(1);
  int depth = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\' && i + 1 < line.size()) {
      // The backslash stays for PatternText to remove later: "a\:b:c" splits into "a\:b" and "c".
      categories.back() += line.substr(i++, 2);
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if ((c == '}' || c == ']') && depth > 0) --depth;
    if (c == ':' && depth == 0) {
      categories.emplace_back();
    } else {
      categories.back() += c;
    }
  }
  return categories;
}

std::string BaseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string QuizPatternText(std::string_view pattern, bool with_optional) {
  // No bracket closes the top level, so NUL stands in as the close; a NUL in the pattern also ends
  // the text.
  return PatternText(pattern, with_optional).Sequence('\0');
}

std::vector<QuizLine> QuizDataLines(std::string_view data) {
  std::vector<QuizLine> lines;
  std::string joined;
  int start = 0;
  std::vector<std::string> physical = machine::SplitTextLines(data);
  for (size_t i = 0; i < physical.size(); ++i) {
    if (joined.empty()) start = static_cast<int>(i + 1);
    const std::string& line = physical[i];
    size_t backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
    // An even run is quoted backslashes that belong to the text; only an odd one leaves a
    // backslash over to continue the line.
    if (backslashes % 2 == 1) {  // continued on the next line
      joined += line.substr(0, line.size() - 1);
      continue;
    }
    joined += line;
    if (!machine::Trim(joined).empty()) lines.push_back({start, Categories(joined)});
    joined.clear();
  }
  // Data that ends on a continued line still has its text pending here.
  if (!joined.empty()) lines.push_back({start, Categories(joined)});
  return lines;
}

std::string QuizAnswerTitle(std::string_view index, std::string_view data_file_name) {
  for (const QuizLine& line : QuizDataLines(index)) {
    if (line.categories.size() < 3) continue;
    // Directories are ignored on both sides, and the first match wins.
    if (BaseName(line.categories[0]) == BaseName(data_file_name))
      return QuizPatternText(line.categories[2], true);
  }
  return {};
}

std::vector<NewQuestion> ReadQuizQuestions(std::string_view data, std::string_view answer_title,
                                           std::vector<ImportProblem>& skipped) {
  std::vector<NewQuestion> questions;
  for (const QuizLine& line : QuizDataLines(data)) {
    if (line.categories.size() < 2) continue;
    std::string question = machine::Trim(QuizPatternText(line.categories[0], true));
    std::string answer = machine::Trim(QuizPatternText(line.categories[1], false));
    // Dropped without a report; only text that fails conversion goes into skipped.
    if (question.empty() || answer.empty()) continue;
    // "France" with the title "Capital" becomes "France: Capital?".
    if (!answer_title.empty()) question += ": " + std::string(answer_title);
    question += "?";
    std::string why;
    std::optional<std::string> q = InCp437(question, &why);
    // The answer is tried only after the question converts, so an empty a covers either failure.
    std::optional<std::string> a = q ? InCp437(answer, &why) : std::nullopt;
    if (!a) {
      skipped.push_back({line.line, why});
      continue;
    }
    questions.push_back({*q, *a, line.line});
  }
  return questions;
}

}  // namespace mq::authoring
