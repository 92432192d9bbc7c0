/*
 * Runs the command line for question files: each command reads a file, lets the check and import
 * functions work on its bytes in memory, and reports to `out` or `err`. RunQuestionsTool picks the
 * command by its name and number of arguments and returns its exit code. Commands that change a
 * file build the complete new contents first and write them in one step at the end, so a refusal
 * on the way leaves the file alone. Code 2 stands for wrong usage or an input that cannot be read,
 * 1 for a refusal, a failed write or errors found.
 */
#include "authoring/questions_tool.h"

#include <optional>

#include "authoring/bsdgames_quiz.h"
#include "authoring/question_check.h"
#include "authoring/question_import.h"
#include "machine/cp437_utf8.h"
#include "machine/dos_files.h"
#include "machine/failure.h"

namespace mq::authoring {
namespace {

constexpr const char* kUsage =
    "Usage: marbleq-questions check FILE\n"
    "       marbleq-questions count FILE\n"
    "       marbleq-questions fix-count FILE\n"
    "       marbleq-questions import [--bsdgames] SOURCE DEST\n"
    "\n"
    "check      reports with line numbers what would go wrong or look wrong in a call;\n"
    "           exits 1 when the file cannot be used, 0 with warnings only\n"
    "count      prints the number of question lines\n"
    "fix-count  sets the count line to the number of question lines\n"
    "import     adds the questions of SOURCE after the lines of DEST (made when missing)\n"
    "           and sets its count: SOURCE is UTF-8, one question, a tab and its answer a\n"
    "           line; with --bsdgames a data file of the BSD quiz game\n"
    "           (/usr/share/games/bsdgames/quiz/...), asked for its second category\n";

// Kept apart from kToolUsageError so that a script can tell a file with faults from one that could
// not be read.
constexpr int kFaults = 1;

// The file's bytes; nullopt after telling why.
std::optional<std::string> Read(const std::string& path, std::ostream& err) {
  std::optional<std::string> bytes = machine::ReadFileBytes(path);
  if (!bytes) err << path << ": cannot be read\n";
  return bytes;
}

// Turns the Failure thrown by AtomicReplace into a message and false, so callers only have to
// choose an exit code.
bool Write(const std::string& path, const std::string& bytes, std::ostream& err) {
  try {
    machine::AtomicReplace(path, bytes);
    return true;
  } catch (const machine::Failure& failure) {
    err << path << ": cannot be written (" << failure.what() << "), left as it was\n";
    return false;
  }
}

// Texts from the file are CP437; the sysop's terminal reads UTF-8.
void Report(std::ostream& out, const std::string& path, int line, const char* kind,
            const std::string& message) {
  // Only the message is converted. The path is printed as it was given, in the path:line: form
  // that many editors can jump to.
  out << path << ":" << line << ": " << kind << ": " << machine::Utf8OfCp437(message) << "\n";
}

int Check(const std::string& path, std::ostream& out, std::ostream& err) {
  std::optional<std::string> bytes = Read(path, err);
  if (!bytes) return kToolUsageError;
  std::vector<Finding> findings = CheckQuestionFile(*bytes);
  int errors = 0;
  for (const Finding& f : findings) {
    bool error = f.severity == Severity::kError;
    errors += error ? 1 : 0;
    Report(out, path, f.line, error ? "error" : "warning", f.message);
  }
  // There are just two severities, so what is not an error is a warning. Warnings do not affect
  // the exit code.
  int warnings = static_cast<int>(findings.size()) - errors;
  out << path << ": " << LayoutOf(*bytes).question_lines << " question lines, " << errors
      << (errors == 1 ? " error, " : " errors, ") << warnings
      << (warnings == 1 ? " warning\n" : " warnings\n");
  return errors > 0 ? kFaults : 0;
}

int Count(const std::string& path, std::ostream& out, std::ostream& err) {
  std::optional<std::string> bytes = Read(path, err);
  if (!bytes) return kToolUsageError;
  out << LayoutOf(*bytes).question_lines << "\n";
  return 0;
}

int FixCount(const std::string& path, std::ostream& out, std::ostream& err) {
  std::optional<std::string> bytes = Read(path, err);
  if (!bytes) return kToolUsageError;
  std::string why;
  // With no lines to add, WithQuestionLines only sets the count, from the question lines it finds.
  std::optional<std::string> fixed = WithQuestionLines(*bytes, {}, &why);
  if (!fixed) {
    err << path << ": " << why << "; left as it was\n";
    return kFaults;
  }
  QuestionFileLayout layout = LayoutOf(*fixed);
  // A count that is already right causes no write, so the file is not replaced for nothing.
  if (*fixed == *bytes) {
    out << path << ": the count is right (" << layout.question_lines << ")\n";
    return 0;
  }
  if (!Write(path, *fixed, err)) return kFaults;
  out << path << ": count " << LayoutOf(*bytes).count->text << " set to " << layout.question_lines
      << "\n";
  return 0;
}

// The directory part of a path, with its slash; empty for a bare name.
std::string DirectoryOf(const std::string& path) {
  // "quiz/africa" gives "quiz/", and a bare "africa" gives an empty string, so that "index" is
  // then looked for in the current directory.
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::vector<NewQuestion> SourceQuestions(const std::string& source, const std::string& bytes,
                                         bool bsdgames, std::vector<ImportProblem>& problems) {
  if (!bsdgames) return ReadTsvQuestions(bytes, problems);
  std::string title;
  // The index is optional: if it cannot be read the title stays empty, and the questions are read
  // without it.
  if (std::optional<std::string> index = machine::ReadFileBytes(DirectoryOf(source) + "index"))
    title = QuizAnswerTitle(*index, source);
  return ReadQuizQuestions(bytes, title, problems);
}

// Problems are gathered from two stages, reading the source and forming question lines, and all
// are reported before anything is decided. DEST is read only after the source has passed, and
// written only after the combined file has been checked.
int Import(bool bsdgames, const std::string& source, const std::string& dest, std::ostream& out,
           std::ostream& err) {
  std::optional<std::string> bytes = Read(source, err);
  if (!bytes) return kToolUsageError;
  std::vector<ImportProblem> problems;
  std::vector<NewQuestion> questions = SourceQuestions(source, *bytes, bsdgames, problems);
  std::vector<std::string> lines;
  for (const NewQuestion& q : questions) {
    std::string why;
    if (std::optional<std::string> line = QuestionLineOf(q, &why)) {
      lines.push_back(*line);
    } else {
      // These come after the problems found while reading, so the report is not strictly in line
      // order.
      problems.push_back({q.source_line, why});
    }
  }
  // A sysop's own file is taken whole or not at all; the quiz data is taken as far as it can be.
  const char* kind = bsdgames ? "skipped" : "error";
  for (const ImportProblem& p : problems) Report(err, source, p.line, kind, p.message);
  // One bad line in a tab-separated file refuses the whole import, so the sysop can correct it and
  // run the command again without adding the good lines twice. With --bsdgames the remaining lines
  // go in, unless none are left.
  bool refused = !bsdgames && !problems.empty();
  if (refused || lines.empty()) {
    err << dest << ": " << (refused ? "nothing added" : "no questions to add")
        << ", left as it was\n";
    return kFaults;
  }
  std::string existing = machine::ReadFileBytes(dest).value_or("");
  std::string why;
  std::optional<std::string> extended = WithQuestionLines(existing, lines, &why);
  if (!extended) {
    err << dest << ": " << why << "; left as it was\n";
    return kFaults;
  }
  // The check covers old and new lines together, so an error already in DEST, such as a question
  // without an answer, stops the import. A wrong count in DEST does not, because it has been
  // replaced by now. Warnings do not stop it either.
  if (HasErrors(CheckQuestionFile(*extended))) {
    err << dest << ": has errors that adding questions would keep (see check); left as it was\n";
    return kFaults;
  }
  if (!Write(dest, *extended, err)) return kFaults;
  // The first number is what this run added, the second all question lines now in DEST.
  out << dest << ": " << lines.size() << " questions added, " << LayoutOf(*extended).question_lines
      << " in all\n";
  return 0;
}

int Usage(std::ostream& err) {
  err << kUsage;
  return kToolUsageError;
}

}  // namespace

int RunQuestionsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help that was asked for goes to `out` with code 0; the same text after a wrong call goes to
  // `err` with code 2.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  if (args.size() == 2 && args[0] == "check") return Check(args[1], out, err);
  if (args.size() == 2 && args[0] == "count") return Count(args[1], out, err);
  if (args.size() == 2 && args[0] == "fix-count") return FixCount(args[1], out, err);
  if (args.size() == 3 && args[0] == "import") return Import(false, args[1], args[2], out, err);
  if (args.size() == 4 && args[0] == "import" && args[1] == "--bsdgames")
    return Import(true, args[2], args[3], out, err);
  return Usage(err);
}

}  // namespace mq::authoring
