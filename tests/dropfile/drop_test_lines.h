#pragma once
// Building drop-file texts line by line for the format tests.
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dropfile/text_rules.h"
#include "machine/clock.h"

namespace mq::dropfile::testing {

// The clock of every format test: 21 December 2026, 10:10.
inline const machine::DateTime kNow{2026, 12, 21, 10, 10, 0, 0};

// The lines with some of them replaced (1-based line numbers).
inline std::vector<std::string> With(std::vector<std::string> lines,
                                     const std::map<int, std::string>& changes) {
  for (const auto& [number, text] : changes) lines.at(static_cast<size_t>(number - 1)) = text;
  return lines;
}

inline std::vector<std::string> FirstLines(const std::vector<std::string>& lines, size_t count) {
  return {lines.begin(), lines.begin() + static_cast<long>(count)};
}

inline std::string Crlf(const std::vector<std::string>& lines) {
  return JoinCrLf(lines);
}

inline std::string Lf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace mq::dropfile::testing
