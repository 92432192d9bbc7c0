// The question file is written by the sysop: any bytes must give the count and the question
// lines or a Failure, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/question_file.h"
#include "machine/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mq::game::QuestionFile file(std::string(reinterpret_cast<const char*>(data), size));
  try {
    int count = file.ReadCount();
    if (count < 1) __builtin_trap();
    size_t read = 0;
    while (!file.AtEnd()) {
      mq::game::QuestionLine line = file.ReadQuestionLine();
      if (line.Question.size() + line.Answer.size() > size) __builtin_trap();
      if (++read > size) __builtin_trap();
    }
  } catch (const mq::machine::Failure&) {
  }
  return 0;
}
