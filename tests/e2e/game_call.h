#pragma once
// Whole game calls with a small question file of known questions: the question file, the
// expected bytes of the player file and the top-ten files, and a caller who plays through a call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/game_dir.h"

namespace mq::testing {

struct KnownQuestion {
  const char* text;
  const char* answer;
};

inline constexpr KnownQuestion kKnownQuestions[] = {
    {"What colour is a clear daytime sky?", "BLUE"},
    {"Which metal is liquid at room temperature?", "MERCURY"},
    {"What do bees make?", "HONEY"},
    {"What frozen sweet is sold in cones?", "ICE CREAM"},
    {"Which is the largest planet?", "JUPITER"},
    {"How many legs has a spider?", "8"},
    {"Which farm animal says moo?", "COW"},
    {"What is frozen water called?", "ICE"},
    {"How many days has a week?", "7"},
    {"Which bird stands for peace?", "DOVE"},
    {"What is the opposite of hot?", "COLD"},
    {"What falls from the clouds in drops?", "RAIN"},
};
inline constexpr int kKnownCount = 12;
inline constexpr char kToday[] = "12-21-2026";  // the date every call starts on
inline constexpr char kLimitLine1[] = "MAXIMUM OF 10 QUESTIONS HAVE BE ANSWERED FOR TODAY";
inline constexpr char kLimitLine2[] = "PLEASE TRY BACK TOMMORROW.   ";

inline const KnownQuestion& Known(int n) {
  return kKnownQuestions[n - 1];
}

inline std::string KnownQuestionFile() {
  std::string bytes = std::to_string(kKnownCount) + "\r\n";
  for (const KnownQuestion& q : kKnownQuestions)
    bytes += std::string(q.text) + "," + q.answer + "\r\n";
  return bytes;
}

// A game directory whose question file is the known one.
inline void UseKnownQuestions(const GameDir& dir) {
  dir.Write("MARBLEQ.DAT", KnownQuestionFile());
}

inline const std::string kNora = "Nora Glassby";  // the caller of the sample DOOR.SYS

// A game directory with the known questions and the sample DOOR.SYS.
struct KnownGame {
  KnownGame() {
    UseKnownQuestions(dir);
    dir.DropFile("DOOR.SYS");
  }
  GameDir dir;
};

// A player record as the game writes it; `answers` holds one letter per answered question of
// the cycle, C for "CORRECT" and I for "INCORRECT".
inline std::string PlayerRecord(const std::string& name, const std::string& date, int day_count,
                                const std::string& answers, const std::string& reserved = "") {
  auto quoted = [](const std::string& text) { return "\"" + text + "\"\r\n"; };
  std::string record =
      quoted(name) + quoted(date) + std::to_string(day_count) + "\r\n" + quoted(reserved);
  for (size_t n = 0; n < kKnownCount; ++n) {
    std::string status;
    if (n < answers.size()) status = answers[n] == 'C' ? "CORRECT" : "INCORRECT";
    record += quoted(status);
  }
  return record;
}

struct TopTenRow {
  int score;
  std::string name;
};

// The ten rows: `rows` first, then "NO NAME" rows with score 0.
inline std::vector<TopTenRow> TenRows(std::vector<TopTenRow> rows) {
  while (rows.size() < 10) rows.push_back({0, "NO NAME"});
  return rows;
}

inline std::string TopTenData(const std::vector<TopTenRow>& rows) {
  std::string bytes = "MARBLEQ.BLT\r\n";
  for (const TopTenRow& row : TenRows(rows)) {
    bytes += (row.score < 0 ? "" : " ") + std::to_string(row.score) + " ," + row.name + "\r\n";
  }
  return bytes;
}

inline std::string ScoreField(int score) {
  std::string digits = std::to_string(score);
  return std::string(10 - digits.size(), ' ') + digits;
}

inline std::string RankedName(int rank, const std::string& name) {
  return " " + std::to_string(rank) + ". " + name;
}

// `updated` is the date and time of the update, "mm-dd-yyyy at hh:mm".
inline std::string PlainBulletin(const std::vector<TopTenRow>& rows, const std::string& updated) {
  // "MARBLE QUIZ Top Ten Scores" has 26 characters, "Last updated on ... at hh:mm" 35.
  std::string bytes = std::string(27, ' ') + "MARBLE QUIZ Top Ten Scores\r\n";
  bytes += std::string(22, ' ') + "Last updated on " + updated + "\r\n";
  std::string rule = std::string(79, '=') + "\r\n";
  bytes += rule;
  std::vector<TopTenRow> ten = TenRows(rows);
  for (int rank = 1; rank <= 10; ++rank) {
    std::string line = std::string(rank < 10 ? 10 : 9, ' ') + RankedName(rank, ten[rank - 1].name);
    line.resize(56, ' ');
    bytes += line + ScoreField(ten[rank - 1].score) + "\r\n";
  }
  return bytes + rule;
}

inline std::string GraphicsBulletin(const std::vector<TopTenRow>& rows,
                                    const std::string& updated) {
  std::string bytes = "\x1b[1;37;40m\x1b[27CMARBLE QUIZ Top Ten Scores\r\n";
  bytes += "\x1b[1;32;40m\x1b[22CLast updated on " + updated + "\r\n";
  std::string rule = "\x1b[1;33;40m" + std::string(79, '\xCD') + "\r\n";
  bytes += rule;
  std::vector<TopTenRow> ten = TenRows(rows);
  for (int rank = 1; rank <= 10; ++rank) {
    std::string colour = rank == 1 ? "\x1b[1;31;40m" : "\x1b[1;36;40m";
    std::string text = RankedName(rank, ten[rank - 1].name);
    int gap = (rank < 10 ? 49 : 50) - static_cast<int>(text.size());
    bytes += colour + (rank < 10 ? "\x1b[11C" : "\x1b[10C") + text + colour + "\x1b[" +
             std::to_string(gap) + "C" + ScoreField(ten[rank - 1].score) + "\r\n";
  }
  return bytes + rule;
}

// `width` cells of the caller's screen from (row, col), blanks included.
inline std::string ScreenCells(const PtyCaller& caller, int row, int col, int width) {
  return caller.Screen().PaddedRow(row).substr(static_cast<size_t>(col - 1),
                                               static_cast<size_t>(width));
}

// The caller of one game call, step by step.
class GameCall {
 public:
  explicit GameCall(CallerOptions options) : caller_(std::move(options)) {}

  PtyCaller& caller() { return caller_; }
  const std::string& Received() const { return caller_.Received(); }

  // The next press-ENTER prompt, answered.
  void PressEnter() {
    if (::testing::Test::HasFatalFailure()) return;
    ++prompts_;
    ASSERT_TRUE(WaitForNth(caller_, kPressEnter, prompts_)) << Tail();
    caller_.Type("\r");
  }
  // The opening screen and the question screen.
  void Open() {
    PressEnter();
    PressEnter();
  }
  // Question n is on the screen and its answer is awaited.
  void AwaitQuestion(int n) {
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(caller_.WaitForText(Known(n).text)) << "question " << n << Tail();
    std::string mask(Known(n).answer);
    for (char& c : mask) c = c == ' ' ? ' ' : '*';
    ASSERT_TRUE(
        Eventually(caller_, [&] { return ScreenCells(caller_, 21, 15, 9).find(mask) == 0; }))
        << "the mask of question " << n << Tail();
  }
  // Types `typed` and Enter at question n; the verdict must be `right`.
  void Answer(int n, const std::string& typed, bool right) {
    AwaitQuestion(n);
    if (::testing::Test::HasFatalFailure()) return;
    caller_.Type(typed + "\r");
    AwaitVerdict(right, n);
  }
  void AwaitVerdict(bool right, int n, int timeout_ms = kCallerPatienceMs) {
    ++verdicts_;
    ASSERT_TRUE(WaitForNth(caller_, "CORRECT", verdicts_, timeout_ms)) << "verdict " << n << Tail();
    EXPECT_EQ(LastVerdictWasRight(), right) << "question " << n;
  }
  // QUIT fits at every question, also where the answer is shorter.
  void Quit(int n) {
    AwaitQuestion(n);
    caller_.Type("Quit\r");
  }
  void AwaitLimitMessage() {
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(caller_.WaitForText(kLimitLine1)) << Tail();
    ASSERT_TRUE(caller_.WaitForText(kLimitLine2)) << Tail();
  }
  // The top-ten bulletin, its prompt and the door's end.
  void Finish() {
    PressEnter();
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(caller_.WaitForExit(), 0) << Tail();
    EXPECT_NE(Received().find("Top Ten Scores"), std::string::npos);
  }
  bool Sent(const std::string& text) const { return Received().find(text) != std::string::npos; }

  std::string Tail() const {
    const std::string& all = Received();
    return "\n... " + all.substr(all.size() > 600 ? all.size() - 600 : 0);
  }

 private:
  bool LastVerdictWasRight() const {
    size_t at = Received().rfind("CORRECT");
    return at == std::string::npos || at < 2 || Received().compare(at - 2, 2, "IN") != 0;
  }

  PtyCaller caller_;
  int prompts_ = 0;
  int verdicts_ = 0;
};

}  // namespace mq::testing
