#pragma once
// marbleq-questions: checks, counts and builds question files for the door.
//   check FILE                         every fault with its line; exit 1 on errors, 0 else
//   count FILE                         the number of question lines
//   fix-count FILE                     sets the count line to that number
//   import [--bsdgames] SOURCE DEST    adds the questions of a tab-separated UTF-8 file (or of
//                                      the BSD quiz game's data) to DEST, or makes DEST
// Files are rewritten through the atomic replace: a failed write leaves the old file.
#include <ostream>
#include <string>
#include <vector>

namespace mq::authoring {

inline constexpr int kToolUsageError = 2;

// Runs one command (the arguments after the program's name); returns the exit code.
int RunQuestionsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mq::authoring
