#pragma once
// The question turns of a call: questions in file order from the player's next one, the answer
// judged whole and case-blind, at most ten answers a day.
#include "door/door_context.h"
#include "game/game_state.h"

namespace mq::game {

enum class TurnsEnd { Exhausted, Quit, Gone };

TurnsEnd AskQuestions(door::DoorContext& ctx, GameState& state);
// A question as the turn shows it from row 18, column 5: whole when it has at most 70
// characters, else its first 69 there and the rest on row 19.
struct QuestionRows {
  std::string first, second;
};
QuestionRows QuestionRowsOf(const std::string& question);
// The answer's mask on row 21 from column 15: a star for every character but a blank.
void ShowAnswerMask(door::DoorContext& ctx, const std::string& answer);
// The characters the answer field takes: the answer's length, and at least enough for QUIT.
int16_t AnswerFieldWidth(const std::string& answer);
// A counter as the game prints it: one blank before a number that is not negative.
std::string CounterText(int value);

}  // namespace mq::game
