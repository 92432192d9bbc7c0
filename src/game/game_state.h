#pragma once
// The game's state for one call: filled from the player file, advanced by the question turns and
// written back at the end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mq::game {

// `DailyLimit`: answers per caller per date. A day count above it (in a file edited by hand or by
// another program) has reached it too.
inline constexpr int kDailyLimit = 10;
inline constexpr int kAnswerSeconds = 400;  // `AnswerSeconds`: time allowed for one answer

// The texts of `QuestionStatus` entries.
inline constexpr std::string_view kStatusCorrect = "CORRECT";
inline constexpr std::string_view kStatusIncorrect = "INCORRECT";
inline constexpr std::string_view kStatusUnanswered = "";

struct GameState {
  int16_t QuestionCount = 0;
  // Entries 1 to QuestionCount, numbered like the questions; entry 0 is never used, so the
  // vector holds QuestionCount + 1 texts.
  std::vector<std::string> QuestionStatus;
  int NextQuestion = 1;
  int PlayedToday = 0;
  int CorrectCount = 0;
  int IncorrectCount = 0;
  int16_t Score = 0;
  bool PlayerFound = false;
};

// Makes QuestionStatus a list of QuestionCount empty texts (entries 1 to QuestionCount).
inline void MakeStatusList(GameState& state) {
  state.QuestionStatus.assign(static_cast<size_t>(state.QuestionCount) + 1, std::string());
}

}  // namespace mq::game
