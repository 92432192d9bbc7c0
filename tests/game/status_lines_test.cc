/*
 * Checks how TakeWrittenStatusLines reads a leading run of status lines: which statuses it appends
 * and how many bytes it reports as taken. Both tests go through Take, which joins the two results
 * into one comparable value. The first test uses a table of hand-counted cases; the second
 * compares random mixtures with a plain line-by-line reader spelled out in its loop. In both, a
 * status line counts only if what follows it is a quote and then a character that is not a digit.
 */
#include "game/status_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mq::game {
namespace {

using S = Status;

// With quotes and CR LF these are 11, 13 and 4 bytes long, and the expected byte counts are their
// sums: kC + kE + kI gives 28.
const std::string kC = "\"CORRECT\"\r\n", kI = "\"INCORRECT\"\r\n", kE = "\"\"\r\n";
const std::string kName = "\"Bob\"\r\n", kDate = "\"12-21-2026\"\r\n";

struct Taken {
  std::vector<Status> statuses;
  size_t bytes;
  bool operator==(const Taken&) const = default;
};

Taken Take(const std::string& text) {
  Taken taken{{S::kCorrect}, 0};  // what was there before stays
  taken.bytes = TakeWrittenStatusLines(text, taken.statuses);
  // Drops the seeded status. Had the call replaced the contents instead of appending, a taken
  // status would be lost here and the comparison would fail.
  taken.statuses.erase(taken.statuses.begin());
  return taken;
}

TEST(StatusLinesTest, TakesTheStatusLinesAsTheGameWritesThemUpToTheNextRecord) {
  std::string many;
  std::vector<Status> many_statuses;
  for (int i = 0; i < 700; ++i) {
    many += i % 3 == 0 ? kC : i % 3 == 1 ? kE : kI;
    many_statuses.push_back(i % 3 == 0 ? S::kCorrect : i % 3 == 1 ? S::kUnanswered : S::kIncorrect);
  }
  struct Row {
    const char* what;
    std::string text;
    Taken taken;
  } rows[] = {
      {"up to a name", kC + kE + kI + kName, {{S::kCorrect, S::kUnanswered, S::kIncorrect}, 28}},
      {"many, across blocks", many + kName, {many_statuses, many.size()}},
      {"empty lines in pairs and alone",
       kE + kE + kE + kName,
       {{S::kUnanswered, S::kUnanswered, S::kUnanswered}, 12}},
      {"not the last before a date", kC + kE + kDate, {{S::kCorrect}, 11}},
      {"a name that reads like a status", kE + kC + kDate, {{S::kUnanswered}, 4}},
      {"not the last at the end of the text", kC + kE, {{S::kCorrect}, 11}},
      {"nor one cut short", kC + kE.substr(0, 3), {{S::kCorrect}, 11}},
      {"not before a number", kE + kE + "3\r\n", {{S::kUnanswered}, 4}},
      {"not before a name that begins with a digit", kE + "\"4ever\"\r\n", {{}, 0}},
      {"a lower-case status is no status", "\"correct\"\r\n" + kName, {{}, 0}},
      {"a bare LF is no line as the game writes it", "\"\"\n" + kE + kName, {{}, 0}},
      {"a blank after the quote", kE + "\"CORRECT\" \r\n" + kName, {{S::kUnanswered}, 4}},
      {"nothing", "", {{}, 0}},
  };
  for (const Row& row : rows) EXPECT_EQ(Take(row.text), row.taken) << row.what;
}

// Whatever the mixture of lines, the run taken is the one that taking the lines one by one, each
// checked against the next, gives.
TEST(StatusLinesTest, TakesWhatTakingTheLinesOneByOneTakes) {
  const std::vector<std::string> lines = {kC,      kI,       kE,       kName,      kDate,
                                          "7\r\n", "\"\"\n", "\"CORR", "\"4\"\r\n"};
  // The fixed seed gives the same texts on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    size_t count = random() % 60;
    for (size_t n = 0; n < count; ++n) {
      // Of 36 picks, 0 to 11 choose among the three status lines and 12 to 35 among all nine
      // entries, so on average half the lines are statuses and longer runs occur.
      size_t pick = random() % (lines.size() * 4);
      text += lines[pick < 3 * 4 ? pick % 3 : pick % lines.size()];
    }
    Taken expected{{}, 0};
    for (;;) {
      std::string_view rest = std::string_view(text).substr(expected.bytes);
      std::optional<Status> status;
      for (const auto& [line, as] : {std::pair{kC, S::kCorrect}, std::pair{kI, S::kIncorrect},
                                     std::pair{kE, S::kUnanswered}}) {
        if (rest.starts_with(line)) status = as;
      }
      // Without a status the length falls to 4; the size check below still bounds the indexing,
      // and the missing status ends the loop.
      size_t length = status == S::kCorrect ? kC.size() : status == S::kIncorrect ? kI.size() : 4;
      bool followed = rest.size() >= length + 2 && rest[length] == '"' &&
                      !(rest[length + 1] >= '0' && rest[length + 1] <= '9');
      if (!status || !followed) break;
      expected.statuses.push_back(*status);
      expected.bytes += length;
    }
    ASSERT_EQ(Take(text), expected) << text;
  }
}

}  // namespace
}  // namespace mq::game
