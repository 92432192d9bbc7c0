// marbleq-questions: the sysop's tool for the door's question file (see
// authoring/questions_tool.h).
#include <iostream>
#include <string>
#include <vector>

#include "authoring/questions_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return mq::authoring::RunQuestionsTool(args, std::cout, std::cerr);
}
