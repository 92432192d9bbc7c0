#pragma once
// Player files for the benchmarks, as the game writes them: player i has answered i % questions
// of the questions, right and wrong in turn, on an earlier date.
#include <string>

namespace mq::bench {

inline std::string BenchPlayerName(int i) {
  return "Player Number " + std::to_string(i);
}

inline std::string BenchPlayerRecord(const std::string& name, int questions, int answered) {
  std::string bytes = "\"" + name + "\"\r\n\"12-20-2026\"\r\n3\r\n\"\"\r\n";
  for (int n = 0; n < questions; ++n) {
    bytes += n >= answered ? "\"\"\r\n" : n % 2 ? "\"INCORRECT\"\r\n" : "\"CORRECT\"\r\n";
  }
  return bytes;
}

// `players` records; the one in the middle is named `middle` when it is given.
inline std::string BenchPlayerFile(int players, int questions, const std::string& middle = "") {
  std::string bytes;
  for (int i = 0; i < players; ++i) {
    std::string name = i == players / 2 && !middle.empty() ? middle : BenchPlayerName(i);
    bytes += BenchPlayerRecord(name, questions, i % questions);
  }
  return bytes;
}

}  // namespace mq::bench
