// What marbleq-questions reads comes from anywhere: any bytes as a question file to check and to
// extend, and as quiz data to import, give findings and files, never a crash or a hang; a file
// extended by one line holds one question line more.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "authoring/bsdgames_quiz.h"
#include "authoring/question_check.h"
#include "authoring/question_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace mq::authoring;
  for (const Finding& f : CheckQuestionFile(bytes)) {
    if (f.line < 1) __builtin_trap();
  }
  std::string why;
  if (std::optional<std::string> extended = WithQuestionLines(bytes, {"Q?,A"}, &why)) {
    if (LayoutOf(*extended).question_lines != LayoutOf(bytes).question_lines + 1) __builtin_trap();
  }
  std::vector<ImportProblem> problems;
  ReadQuizQuestions(bytes, "title", problems);
  ReadTsvQuestions(bytes, problems);
  return 0;
}
