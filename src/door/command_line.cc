/*
 * Turns the program's arguments into the door's start-up choices in two stages.
 * ReadProgramArguments takes out the switches that carry a value, with that value's letter case
 * kept, and passes the others to JoinArguments, which makes one upper-case line. ParseCommandLine
 * reads such a line for the configuration name, the local switch and the serial choices.
 */
#include "door/command_line.h"

#include <optional>
#include <vector>

#include "dropfile/text_rules.h"
#include "machine/text.h"

namespace mq::door {
namespace {

// Runs of blanks give no empty words, so MarkerWord may call front() on each one. The words are
// views into `line`, which must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    if (end > start) words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The first word after the configuration name that starts with `marker` ("/" or "*").
std::string_view MarkerWord(const std::vector<std::string_view>& words, char marker) {
  // Word 0 is skipped because a configuration name may be a path that itself starts with "/".
  for (size_t i = 1; i < words.size(); ++i)
    if (words[i].front() == marker) return words[i];
  return {};
}

// The numeric value of the (up to) two characters after the marker; 0 unless they begin with a
// digit.
int16_t IrqAfterMarker(std::string_view marker_word) {
  // The caller passes a word that holds at least its marker, so substr(1, 2) cannot throw. "/5"
  // gives 5, "/15X" gives 15, and "/" or "/FD" gives 0.
  std::string_view digits = marker_word.substr(1, 2);
  if (digits.empty() || digits[0] < '0' || digits[0] > '9') return 0;
  return static_cast<int16_t>(dropfile::NumericValue(digits));
}

int16_t IrqFromEnvironment(std::string_view irq_env) {
  double value = dropfile::NumericValue(irq_env);
  // The range is checked before the cast, since converting a double that does not fit is
  // undefined; 40000 gives 0.
  return value >= -32768 && value <= 32767 ? static_cast<int16_t>(value) : 0;
}

}  // namespace

bool HasSwitch(std::string_view line, std::string_view word) {
  for (std::string_view each : Words(line))
    if (machine::EqualsIgnoreCase(each, word)) return true;
  return false;
}

CommandLineChoices ParseCommandLine(std::string_view line, std::string_view irq_env) {
  CommandLineChoices choices;
  std::vector<std::string_view> words = Words(line);
  std::string_view marker = MarkerWord(words, '/');
  // A "*" word counts only when no word starts with "/", wherever the two stand.
  if (marker.empty()) marker = MarkerWord(words, '*');
  if (!marker.empty()) {
    bool from_env = false;
    // "%IRQ%" in any word after the configuration name, not just in the marker word, makes the
    // environment's value win over the digits.
    for (size_t i = 1; i < words.size(); ++i)
      from_env = from_env || words[i].find("%IRQ%") != std::string_view::npos;
    choices.irq_number = from_env ? IrqFromEnvironment(irq_env) : IrqAfterMarker(marker);
    choices.use_fossil = HasSwitch(line, "/FD");
  }
  size_t blank = line.find(' ');
  choices.config_name =
      std::string(blank == std::string_view::npos ? line : line.substr(0, blank + 1));
  choices.local = HasSwitch(line, "LOCAL");
  return choices;
}

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return machine::UpperCase(line);
}

namespace {

// A switch that takes a value. The member pointer tells ReadProgramArguments which field to fill,
// so another switch needs only a field and a table row.
struct ValueSwitch {
  std::string_view name;
  std::string ProgramSwitches::*value;
  std::string_view needs;  // what the problem says is missing
};

constexpr ValueSwitch kValueSwitches[] = {
    {"--drop-file", &ProgramSwitches::drop_file, "a path"},
    {"--connect", &ProgramSwitches::connect, "HOST:PORT"},
};

// The switch `arg` is, with its value when written as NAME=VALUE.
const ValueSwitch* SwitchOf(std::string_view arg, std::optional<std::string_view>& joined_value) {
  for (const ValueSwitch& each : kValueSwitches) {
    if (machine::EqualsIgnoreCase(arg, each.name)) return &each;
    // The "=" must follow the name directly: "--connect=host:23" gives "host:23", while
    // "--connected" is no switch and stays on the command line.
    if (arg.size() > each.name.size() && arg[each.name.size()] == '=' &&
        machine::EqualsIgnoreCase(arg.substr(0, each.name.size()), each.name)) {
      joined_value = arg.substr(each.name.size() + 1);
      return &each;
    }
  }
  return nullptr;
}

}  // namespace

ProgramArguments ReadProgramArguments(int argc, const char* const* argv) {
  ProgramArguments arguments;
  arguments.none = argc <= 1;
  if (argc == 2) {
    arguments.help = machine::EqualsIgnoreCase(argv[1], "--help");
    arguments.version = machine::EqualsIgnoreCase(argv[1], "--version");
  }
  // JoinArguments starts at index 1, so the program's name must hold slot 0 or the first real
  // argument would be dropped.
  std::vector<const char*> rest{argc > 0 ? argv[0] : ""};
  for (int i = 1; i < argc; ++i) {
    std::optional<std::string_view> value;
    const ValueSwitch* given = SwitchOf(argv[i], value);
    if (given == nullptr) {
      rest.push_back(argv[i]);
      continue;
    }
    // Only a switch written without "=" takes the next argument, and ++i keeps that one out of
    // `rest`. "--connect=" already has a value, an empty one, and so ends as a problem.
    if (!value && i + 1 < argc) value = argv[++i];
    if (!value || value->empty()) {
      arguments.switches.problem = std::string(given->name) + " needs " + std::string(given->needs);
    } else {
      arguments.switches.*given->value = std::string(*value);
    }
  }
  arguments.command_line = JoinArguments(static_cast<int>(rest.size()), rest.data());
  return arguments;
}

}  // namespace mq::door
