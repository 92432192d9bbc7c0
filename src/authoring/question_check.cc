/*
 * Turns the bytes of a question file into a list of findings. LayoutOf comes first: it fixes where
 * reading stops, which line is the count and how many lines with text follow. Checker is built on
 * that layout and walks the same lines, so both number them alike. CheckCountLine has to run
 * before CheckCount, which compares the value it stored with the lines present. game::ItemReader
 * takes the texts apart, and the views it returns must point into the line, since offsets are
 * computed from them.
 */
#include "authoring/question_check.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "game/item_reader.h"
#include "game/question_file.h"
#include "game/question_turn.h"
#include "machine/cp437_letters.h"
#include "machine/cp437_utf8.h"
#include "machine/failure.h"
#include "machine/text.h"

namespace mq::authoring {
namespace {

constexpr char kCtrlZ = 26;
constexpr size_t kAnswerRoom = 65;  // columns 15 to 80 hold the answer field
constexpr size_t kRowRoom = 76;     // columns 5 to 80

// A half-open byte range into the text it was cut from, so it means nothing without those bytes.
struct TextLine {
  int number = 0;
  size_t begin = 0, end = 0;  // without the line end
};

// The lines up to `text_end`; CR LF, LF and CR each end one, as the door's reader takes them.
std::vector<TextLine> LinesOf(std::string_view bytes, size_t text_end) {
  std::vector<TextLine> lines;
  size_t begin = 0;
  int number = 1;
  for (size_t i = 0; i < text_end; ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back({number++, begin, i});
    // The LF of a CR LF is stepped over here; otherwise each such pair would add an empty line and
    // shift the later numbers.
    if (bytes[i] == '\r' && i + 1 < text_end && bytes[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  // A last line without a line end still counts, while a text ending in a line end adds no empty
  // line after it.
  if (begin < text_end) lines.push_back({number, begin, text_end});
  return lines;
}

std::string_view TextOf(std::string_view bytes, const TextLine& line) {
  return bytes.substr(line.begin, line.end - line.begin);
}

bool HoldsAnything(std::string_view text) {
  return text.find_first_not_of(" \t") != std::string_view::npos;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

class Checker {
 public:
  explicit Checker(std::string_view bytes) : bytes_(bytes), layout_(LayoutOf(bytes)) {}

  std::vector<Finding> Run() {
    if (!layout_.count) {
      Error(1, "the file holds nothing: its first line must be the question count");
      return findings_;
    }
    std::vector<TextLine> lines = LinesOf(bytes_, layout_.text_end);
    CheckCountLine(lines[static_cast<size_t>(layout_.count->line - 1)]);
    int n = 0;
    // Line numbers start at 1 and indexes at 0, so the count line's number is the index of the
    // line after it.
    for (size_t i = static_cast<size_t>(layout_.count->line); i < lines.size(); ++i) {
      std::string_view text = TextOf(bytes_, lines[i]);
      // Blank lines take no question number, which keeps n in step with layout_.question_lines.
      if (!HoldsAnything(text)) continue;
      CheckBytes(lines[i].number, text);
      CheckQuestionLine(lines[i].number, ++n, text);
    }
    CheckCount();
    CheckAfterCtrlZ();
    // The sort is stable: findings on one line stay in the order the checks made them, so the
    // count line's own faults precede the mismatch with the lines present.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return findings_;
  }

 private:
  void Error(int line, std::string message) {
    findings_.push_back({line, Severity::kError, std::move(message)});
  }
  void Warning(int line, std::string message) {
    findings_.push_back({line, Severity::kWarning, std::move(message)});
  }

  void CheckCountLine(const TextLine& line) {
    try {
      // When the count is refused, count_ stays empty and CheckCount has nothing to compare, so
      // one bad count gives no second finding.
      count_ = game::QuestionCountOf(layout_.count->text);
    } catch (const machine::Failure& failure) {
      Error(line.number, failure.what());
    }
    game::ItemReader reader(TextOf(bytes_, line));
    reader.ReadNumberText();
    if (!reader.AtEnd()) {
      Error(line.number, "the count line holds more than the count: the door reads " +
                             Quoted(reader.Rest()) + " as the first question");
    }
  }

  void CheckCount() {
    if (!count_) return;
    // With 10 question lines, a count of 12 is an error, a count of 8 is a warning and 10 gives no
    // finding.
    int present = layout_.question_lines;
    std::string says = "the count says " + std::to_string(*count_) + " questions, but " +
                       std::to_string(present) + " question lines follow: ";
    std::string fix = " (fix-count writes " + std::to_string(present) + ")";
    if (*count_ > present) {
      Error(layout_.count->line,
            says + "players who have answered them all never finish their cycle" + fix);
    } else if (*count_ < present) {
      Warning(layout_.count->line,
              says + "the questions after " + std::to_string(*count_) + " are never asked" + fix);
    }
  }

  // The texts of one question line, read as the door reads them.
  void CheckQuestionLine(int line, int n, std::string_view text) {
    std::string q = "question " + std::to_string(n);
    game::ItemReader reader(text);
    std::string_view question = reader.ReadText();
    // This test must come before AtEnd: an open quote can use up the line, which would then be
    // reported as a missing answer.
    if (reader.quote_left_open()) return OpenQuote(line);
    if (reader.AtEnd()) {
      // back() needs a character to look at; Run passes only lines that hold more than blanks.
      if (machine::TrimRight(text).back() == ',') {
        return Error(line, q + " has no answer after its comma: the door takes the next line's "
                               "text as its answer (an empty answer is written \"\")");
      }
      return Error(line, q + " has no answer: the line has no comma after the question");
    }
    std::string_view answer = reader.ReadText();
    if (reader.quote_left_open()) return OpenQuote(line);
    // This error does not return, because question and answer were both read and can still be
    // checked.
    if (!reader.AtEnd()) {
      Error(line, "the line holds more than a question and its answer: the door takes " +
                      Quoted(reader.Rest()) +
                      " as the next question (a text that holds a comma needs double quotes)");
    }
    CheckQuotedText(line, text, question);
    CheckQuotedText(line, text, answer);
    CheckAnswer(line, q, answer);
    CheckRows(line, q, std::string(question));
    CheckRepeat(line, n, question);
  }

  void OpenQuote(int line) {
    Error(line, "a double quote opens a text that is not closed on its line");
  }

  // A quoted text ends at the next double quote; what stands between it and the comma is lost.
  void CheckQuotedText(int line, std::string_view text, std::string_view item) {
    // The item's offset comes from its address, so item must be a view into text and not a copy.
    // An item with no double quote just before it was not quoted and is left alone.
    size_t at = static_cast<size_t>(item.data() - text.data());
    if (at == 0 || text[at - 1] != '"') return;
    size_t close = at + item.size();
    // For the line "a "b" c",d the item is a and a blank, close is 3 and the comma is at 9, so the
    // five bytes b" c" are what is dropped. Without a later comma the length is huge and substr
    // stops at the end of the line.
    std::string_view after = text.substr(close + 1, text.find(',', close) - close - 1);
    if (HoldsAnything(after)) {
      Warning(line, "a quoted text cannot hold a double quote: the door shows " + Quoted(item) +
                        " and drops " + Quoted(machine::Trim(after)));
    }
  }

  void CheckAnswer(int line, const std::string& q, std::string_view answer) {
    if (answer.empty()) {
      Warning(line, q + " has an empty answer: only a bare Enter is right");
    } else if (answer.size() > kAnswerRoom) {
      Warning(line, q + " has an answer of " + std::to_string(answer.size()) +
                        " characters: more than 65 do not fit the answer field");
    }
  }

  void CheckRows(int line, const std::string& q, const std::string& question) {
    game::QuestionRows rows = game::QuestionRowsOf(question);
    // An empty second row means the question fits on the first, and back() and front() below are
    // not reached.
    if (rows.second.empty()) return;
    if (rows.first.back() != ' ' && rows.second.front() != ' ') {
      Warning(line, q + " breaks inside a word on the screen: row 18 shows " + Quoted(rows.first) +
                        ", row 19 " + Quoted(rows.second) +
                        " (break it between words, or keep it to 70 characters)");
    }
    if (rows.second.size() > kRowRoom) {
      Warning(line, q + " is too long for two rows: row 19 holds 76 characters, it needs " +
                        std::to_string(rows.second.size()));
    }
  }

  void CheckRepeat(int line, int n, std::string_view question) {
    // Case and outer blanks do not count, so "Capital of Peru?" and " CAPITAL OF PERU?" are the
    // same question. try_emplace keeps the first entry, so a third copy is also reported against
    // the first.
    std::string key = machine::Cp437UpperCase(machine::Trim(question));
    auto [seen, fresh] = questions_.try_emplace(key, n, line);
    if (fresh) return;
    Warning(line, "question " + std::to_string(n) + " repeats question " +
                      std::to_string(seen->second.first) + " of line " +
                      std::to_string(seen->second.second));
  }

  // Control codes, and text that was saved as UTF-8: the door shows CP437 bytes as they are.
  void CheckBytes(int line, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      // Where char is signed, CP437 letters from 128 up would be negative and pass for control
      // codes without this cast.
      auto code = static_cast<unsigned char>(text[i]);
      if (code < 32 || code == 127) {
        Warning(line, "byte " + std::to_string(code) + " at column " + std::to_string(i + 1) +
                          " is a control code, not text");
        // One finding of each kind is enough for a line. A tab is code 9, so it is reported here
        // even though HoldsAnything treats it as a blank.
        break;
      }
    }
    for (size_t i = 0; i < text.size(); ++i) {
      std::optional<machine::Utf8Char> one = machine::Utf8CharAt(text.substr(i));
      if (!one) continue;
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(one->ch));
      // For example, a UTF-8 é is the bytes C3 A9: the message names U+00E9 and says the door sees
      // 2 characters.
      Warning(line, "the line looks like UTF-8: the bytes " + Quoted(text.substr(i, one->length)) +
                        " at column " + std::to_string(i + 1) + " are " + hex + " there, but " +
                        std::to_string(one->length) +
                        " characters to the door, which reads CP437 (import converts UTF-8)");
      break;
    }
  }

  void CheckAfterCtrlZ() {
    std::string_view rest = bytes_.substr(std::min(layout_.text_end, bytes_.size()));
    // The rest starts with the Ctrl-Z itself, so that code is ignored along with blanks and line
    // ends; a file merely padded with them gives no warning.
    if (rest.find_first_not_of(" \t\r\n\x1a") == std::string_view::npos) return;
    int line = 1;
    for (size_t i = 0; i < layout_.text_end; ++i) {
      // A CR LF is counted once, at its LF. The result is the line the Ctrl-Z stands on: after two
      // complete lines it is 3.
      bool crlf = bytes_[i] == '\r' && i + 1 < layout_.text_end && bytes_[i + 1] == '\n';
      if (bytes_[i] == '\n' || (bytes_[i] == '\r' && !crlf)) ++line;
    }
    Warning(line, "a Ctrl-Z ends the file for the door: what follows it is never read");
  }

  // Only a view: the caller's bytes must outlive the Checker.
  std::string_view bytes_;
  QuestionFileLayout layout_;
  std::optional<int> count_;
  std::map<std::string, std::pair<int, int>> questions_;  // question n, line
  std::vector<Finding> findings_;
};

}  // namespace

QuestionFileLayout LayoutOf(std::string_view bytes) {
  QuestionFileLayout layout;
  // find gives npos when there is no Ctrl-Z, and min turns that into the size of the file.
  layout.text_end = std::min(bytes.find(kCtrlZ), bytes.size());
  for (const TextLine& line : LinesOf(bytes, layout.text_end)) {
    std::string_view text = TextOf(bytes, line);
    if (!HoldsAnything(text)) continue;
    if (layout.count) {
      ++layout.question_lines;
      continue;
    }
    game::ItemReader reader(text);
    std::string_view item = reader.ReadNumberText();
    // Offsets are made relative to the whole file so that the count can be replaced in place.
    // After an empty first line of CR LF, the count "12" has begin 2 and end 4. The item is stored
    // even if it is no number; callers judge that.
    size_t begin = line.begin + static_cast<size_t>(item.data() - text.data());
    layout.count = CountLine{line.number, begin, begin + item.size(), std::string(item)};
  }
  return layout;
}

std::vector<Finding> CheckQuestionFile(std::string_view bytes) {
  return Checker(bytes).Run();
}

bool HasErrors(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.severity == Severity::kError; });
}

}  // namespace mq::authoring
