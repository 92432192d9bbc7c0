#pragma once
// The question turns of a call: questions in file order from the player's next one, the answer
// judged whole and case-blind, at most ten answers a day.
#include "door/door_context.h"
#include "game/game_state.h"

namespace mq::game {

enum class TurnsEnd { Exhausted, Quit, Gone };

TurnsEnd AskQuestions(door::DoorContext& ctx, GameState& state);
// The characters the answer field takes: the answer's length, and at least enough for QUIT.
int16_t AnswerFieldWidth(const std::string& answer);
// A counter as the game prints it: one blank before a number that is not negative.
std::string CounterText(int value);

}  // namespace mq::game
