#pragma once
// The question data of the BSD quiz game (Debian's bsdgames: /usr/share/games/bsdgames/quiz).
// A data line holds categories separated by colons, a backslash at the end of a line continues it
// on the next; each category is a pattern: pat|pat alternatives, {pat} an optional part, [pat] a
// group, a backslash quotes the next character, and a backspace overstrikes the one before it.
// The index file of the directory names each data file's categories.
#include <string>
#include <string_view>
#include <vector>

#include "authoring/question_import.h"

namespace mq::authoring {

// The one text a pattern stands for here: its first alternative everywhere, with the optional
// parts (a question reads best whole) or without them (the one answer to type).
std::string QuizPatternText(std::string_view pattern, bool with_optional);

// The data lines: each a list of categories (patterns), with the line it starts on.
struct QuizLine {
  int line = 0;
  std::vector<std::string> categories;
};
std::vector<QuizLine> QuizDataLines(std::string_view data);

// The title of the answer category (the second) of `data_file` in the index, whole; empty when the
// index does not name the file.
std::string QuizAnswerTitle(std::string_view index, std::string_view data_file_name);

// The questions of UTF-8 quiz data: the first category, whole, with the title ("Algeria:
// capital?"), asked for the second without its optional parts ("Algiers"). Lines with either
// empty (quiz does not ask those either), and lines CP437 cannot show, are skipped as problems.
std::vector<NewQuestion> ReadQuizQuestions(std::string_view data, std::string_view answer_title,
                                           std::vector<ImportProblem>& skipped);

}  // namespace mq::authoring
