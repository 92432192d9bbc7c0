/*
 * Converts new questions to CP437, writes them as question lines and puts those lines into a
 * question file. ReadTsvQuestions yields texts, QuestionLineOf quotes them where the door's reader
 * needs it, and WithQuestionLines appends the lines and sets the count from LayoutOf. Functions
 * that can fail return nullopt and put the reason in `why`, which must not be null.
 */
#include "authoring/question_import.h"

#include <cstdio>

#include "authoring/question_check.h"
#include "game/item_reader.h"
#include "machine/cp437_utf8.h"
#include "machine/dos_files.h"
#include "machine/text.h"

namespace mq::authoring {
namespace {

// The fields of a tab-separated line.
std::vector<std::string> TabFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t begin = 0;
  // Empty fields are kept: a question, a tab, an answer and a trailing tab make three fields,
  // which ReadTsvQuestions refuses.
  for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', begin)) {
    fields.push_back(line.substr(begin, tab - begin));
    begin = tab + 1;
  }
  fields.push_back(line.substr(begin));
  return fields;
}

bool NeedsQuotes(const std::string& text) {
  // An empty text is quoted because a bare comma at the line's end would make the door take the
  // next line as the answer. The empty() test also has to precede front() and back().
  return text.find(',') != std::string::npos || text.empty() || text.front() == '"' ||
         text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t';
}

std::optional<std::string> ItemOf(const std::string& text, const char* what, std::string* why) {
  if (!NeedsQuotes(text)) return text;
  // A quoted text ends at the next double quote, so a text that needs quotes cannot hold one.
  // Paris, France is put in quotes; the "big" one needs none and passes unchanged.
  if (text.find('"') == std::string::npos) return "\"" + text + "\"";
  *why = std::string("the ") + what +
         " holds a double quote and a comma or blanks at its ends, which no question line can "
         "carry: " +
         text;
  return std::nullopt;
}

// Whether the count line holds a text after the count (and the comma that may end it).
bool MoreOnCountLine(std::string_view bytes, const CountLine& count) {
  size_t line_end = bytes.find_first_of("\r\n", count.end);
  std::string after = machine::Trim(bytes.substr(count.end, line_end - count.end));
  // One comma after the count is allowed: "12," holds nothing more, while "12,Q" does.
  if (!after.empty() && after.front() == ',') after = machine::Trim(after.substr(1));
  return !after.empty();
}

bool EndsInLineEnd(std::string_view text) {
  return text.empty() || text.back() == '\n' || text.back() == '\r';
}

}  // namespace

std::optional<std::string> InCp437(std::string_view utf8, std::string* why) {
  char32_t missing = 0;
  std::optional<std::string> cp437 = machine::Cp437OfUtf8(utf8, '?', &missing);
  if (cp437) return cp437;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
  *why = missing == U'\uFFFD' ? std::string("a byte that is not UTF-8")
                              : "the character " + std::string(code) + " has no CP437 form";
  return std::nullopt;
}

std::vector<NewQuestion> ReadTsvQuestions(std::string_view utf8,
                                          std::vector<ImportProblem>& problems) {
  std::vector<NewQuestion> questions;
  std::vector<std::string> lines = machine::SplitTextLines(utf8);
  for (size_t i = 0; i < lines.size(); ++i) {
    int number = static_cast<int>(i + 1);
    if (machine::Trim(lines[i]).empty()) continue;
    std::vector<std::string> fields = TabFields(lines[i]);
    if (fields.size() != 2) {
      problems.push_back({number, "a line needs a question, a tab and the answer; this one has " +
                                      std::to_string(fields.size()) + " texts"});
      continue;
    }
    std::string why;
    std::optional<std::string> question = InCp437(machine::Trim(fields[0]), &why);
    // After a failed question the answer is not converted, so `why` keeps the question's reason.
    // The test below still refuses the line.
    std::optional<std::string> answer = question ? InCp437(machine::Trim(fields[1]), &why) : "";
    if (!question || !answer) {
      problems.push_back({number, why});
      continue;
    }
    questions.push_back({*question, *answer, number});
  }
  return questions;
}

std::optional<std::string> QuestionLineOf(const NewQuestion& q, std::string* why) {
  std::optional<std::string> question = ItemOf(q.question, "question", why);
  std::optional<std::string> answer = question ? ItemOf(q.answer, "answer", why) : std::nullopt;
  if (!answer) return std::nullopt;
  return *question + "," + *answer;
}

std::optional<std::string> WithQuestionLines(std::string_view existing,
                                             const std::vector<std::string>& lines,
                                             std::string* why) {
  QuestionFileLayout layout = LayoutOf(existing);
  std::string added;
  for (const std::string& line : lines) added += line + "\r\n";
  // The number comes from the lines present and not from the old count: a file that says 8 but has
  // 10 question lines gets 12 when two are added.
  std::string count = std::to_string(layout.question_lines + static_cast<int>(lines.size()));
  if (!layout.count) return count + "\r\n" + added;
  if (!game::DecimalValue(layout.count->text) || MoreOnCountLine(existing, *layout.count)) {
    *why = "its first line is no question count (a number alone on its line)";
    return std::nullopt;
  }
  // The file is split where the door stops reading, because lines added behind a Ctrl-Z would
  // never be asked.
  std::string text(existing.substr(0, layout.text_end));
  std::string rest(existing.substr(layout.text_end));
  // Without this line end the first new question would join the last old line. With no lines to
  // add the text stays as it is, so fix-count changes only the count.
  if (!lines.empty() && !EndsInLineEnd(text)) text += "\r\n";
  text += added;
  // The offsets were taken from `existing` and still hold, since additions so far went behind the
  // count. The new count may be longer, as from 9 to 10, so no offset is used after this.
  text.replace(layout.count->begin, layout.count->end - layout.count->begin, count);
  return text + rest;
}

}  // namespace mq::authoring
