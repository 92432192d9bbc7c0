#include "door/command_line.h"

#include "dropfile/text_rules.h"

namespace mq::door {
namespace {

// The numeric value of the (up to) two characters after the marker; 0 unless they begin with a
// digit.
int16_t IrqAfterMarker(std::string_view line, size_t marker) {
  std::string_view digits = line.substr(marker + 1, 2);
  if (digits.empty() || digits[0] < '0' || digits[0] > '9') return 0;
  return static_cast<int16_t>(dropfile::NumericValue(digits));
}

int16_t IrqFromEnvironment(std::string_view irq_env) {
  double value = dropfile::NumericValue(irq_env);
  return value >= -32768 && value <= 32767 ? static_cast<int16_t>(value) : 0;
}

}  // namespace

CommandLineChoices ParseCommandLine(std::string_view line, std::string_view irq_env) {
  CommandLineChoices choices;
  size_t slash = line.find('/');
  size_t star = line.find('*');
  if (slash != std::string_view::npos || star != std::string_view::npos) {
    if (line.find("%IRQ%") != std::string_view::npos) {
      choices.irq_number = IrqFromEnvironment(irq_env);
    } else {
      choices.irq_number = IrqAfterMarker(line, slash != std::string_view::npos ? slash : star);
    }
    choices.use_fossil = line.find("/FD") != std::string_view::npos;
  }
  size_t blank = line.find(' ');
  choices.config_name =
      std::string(blank == std::string_view::npos ? line : line.substr(0, blank + 1));
  choices.local = line.find("LOCAL") != std::string_view::npos;
  return choices;
}

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return dropfile::UpperCase(line);
}

}  // namespace mq::door
