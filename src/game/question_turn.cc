#include "game/question_turn.h"

#include <algorithm>
#include <optional>

#include "door/input_field.h"
#include "door/output.h"
#include "door/show_file.h"
#include "game/question_file.h"
#include "game/score.h"
#include "machine/cp437_letters.h"
#include "machine/failure.h"
#include "machine/locations.h"
#include "machine/machine_routines.h"
#include "screen/colours.h"

namespace mq::game {
namespace {

using door::ClrMol;
using door::Display;
using enum screen::PcColour;

constexpr std::string_view kQuit = "QUIT";

// Shows text in light grey at a fixed place, with or without the line break after it.
void Place(door::DoorContext& ctx, const std::string& text, int16_t row, int16_t col,
           int16_t new_line) {
  Display(ctx, text, kLightGray, {.Row = row, .Col = col, .NewLine = new_line});
}

void ShowCounters(door::DoorContext& ctx, const GameState& state) {
  Place(ctx, CounterText(state.CorrectCount), 21, 48, 1);
  Place(ctx, CounterText(state.IncorrectCount), 21, 57, 1);
  Place(ctx, CounterText(state.Score), 21, 66, 1);
}

void Verdict(door::DoorContext& ctx, GameState& state, int n, const std::string& answer,
             bool right) {
  // Over the whole field: what was typed may be longer than the answer.
  ClrMol(ctx, 21, 15, AnswerFieldWidth(answer), kBlack);
  if (right) {
    ++state.CorrectCount;
  } else {
    ++state.IncorrectCount;
  }
  // The score field is cleared over 3 columns after a right answer and 4 after a wrong one.
  ClrMol(ctx, 21, 66, right ? 3 : 4, kBlack);
  state.Score = ScoreOf(state.CorrectCount, state.IncorrectCount);
  ShowCounters(ctx, state);
  std::string_view word = right ? kStatusCorrect : kStatusIncorrect;
  Place(ctx, std::string(word), 21, 15, 1);
  machine::DelaySeconds(ctx.platform.clock, 2);
  ClrMol(ctx, 21, 15, static_cast<int16_t>(word.size()), kBlack);
  state.QuestionStatus[static_cast<size_t>(n)] = std::string(word);
}

// One question turn; the turns' end when the caller is gone or quits.
std::optional<TurnsEnd> Turn(door::DoorContext& ctx, GameState& state, int n, std::string& shown,
                             const std::string& answer) {
  QuestionRows rows = QuestionRowsOf(shown);
  shown = rows.first;
  Place(ctx, shown, 18, 5, 1);
  Place(ctx, rows.second, 19, 5, 1);
  ShowCounters(ctx, state);
  ShowAnswerMask(ctx, answer);
  door::InputField(ctx, {.MaxLen = AnswerFieldWidth(answer),
                         .TimeLimit = kAnswerSeconds,
                         .EchoFore = kLightGray,
                         .PromptFore = kLightGray,
                         .PromptRow = 21,
                         .PromptCol = 15,
                         .Echo = 1});
  if (ctx.CallerGone == 1) return TurnsEnd::Gone;
  std::string typed = machine::Cp437UpperCase(ctx.InputText);
  if (typed == kQuit) return TurnsEnd::Quit;
  ++state.PlayedToday;
  Verdict(ctx, state, n, answer, typed == machine::Cp437UpperCase(answer));
  return std::nullopt;
}

// The question rows as a turn leaves them: cleared over the width of the question's first part.
void ClearQuestionRows(door::DoorContext& ctx, int16_t width) {
  ClrMol(ctx, 18, 5, width, kBlack);
  ClrMol(ctx, 19, 5, width, kBlack);
}

// Lines passed over on the way to the player's next question clear the question rows once, as
// wide as the widest of them would have cleared: the screen is the same as with one clear per
// line, and a player far into the file does not wait for thousands of clears before the first
// question. ClrMol refuses a run that would reach column 80: a line that wide clears nothing.
class PassedOver {
 public:
  void Add(const std::string& question) {
    auto width = static_cast<int16_t>(question.size());
    if (5 + width > 80) return;
    widest_ = cleared_ ? std::max(widest_, width) : width;
    cleared_ = true;
  }
  void Clear(door::DoorContext& ctx) {
    if (cleared_) ClearQuestionRows(ctx, widest_);
    cleared_ = false;
  }

 private:
  bool cleared_ = false;  // some line would have cleared the rows
  int16_t widest_ = 0;
};

TurnsEnd LimitMessage(door::DoorContext& ctx) {
  Place(ctx, "MAXIMUM OF 10 QUESTIONS HAVE BE ANSWERED FOR TODAY", 18, 5, 1);
  Place(ctx, "PLEASE TRY BACK TOMMORROW.   ", 19, 5, 1);
  machine::DelaySeconds(ctx.platform.clock, 5);
  return TurnsEnd::Exhausted;
}

}  // namespace

QuestionRows QuestionRowsOf(const std::string& question) {
  if (question.size() <= 70) return {question, ""};
  return {question.substr(0, 69), question.substr(69)};
}

// One Display for the whole mask. Display never wraps: the mask of an answer longer than the row
// ends on column 80 with the sign of the answer's last character, where one sign per character
// placed at its column (and at 80 past it) would have left it.
void ShowAnswerMask(door::DoorContext& ctx, const std::string& answer) {
  if (answer.empty()) return;
  constexpr size_t kBeforeColumn80 = 80 - 15;
  std::string mask = answer.size() > kBeforeColumn80 + 1
                         ? answer.substr(0, kBeforeColumn80) + answer.back()
                         : answer;
  for (char& c : mask) c = c == ' ' ? ' ' : '*';
  Place(ctx, mask, 21, 15, 0);
}

int16_t AnswerFieldWidth(const std::string& answer) {
  return static_cast<int16_t>(std::max(answer.size(), kQuit.size()));
}

std::string CounterText(int value) {
  return (value < 0 ? "" : " ") + std::to_string(value);
}

TurnsEnd AskQuestions(door::DoorContext& ctx, GameState& state) {
  QuestionFile file =
      machine::AtLocation(machine::location::kQuestionFile, [] { return QuestionFile::Open(); });
  door::ShowFile(ctx, "TIMEL.ANS", 1, 1);
  machine::AtLocation(machine::location::kQuestionFile, [&] { file.ReadCount(); });
  PassedOver passed_over;
  for (int n = 1;; ++n) {
    // Lines past the count have no status entry: the file ends there for the game.
    if (file.AtEnd() || n > state.QuestionCount) break;
    if (state.PlayedToday >= kDailyLimit) break;
    QuestionLine line = machine::AtLocation(machine::location::kQuestionFile,
                                            [&] { return file.ReadQuestionLine(); });
    std::string shown = line.Question;
    if (n < state.NextQuestion) {
      passed_over.Add(shown);
      continue;
    }
    passed_over.Clear(ctx);
    if (std::optional<TurnsEnd> end = Turn(ctx, state, n, shown, line.Answer)) return *end;
    ClearQuestionRows(ctx, static_cast<int16_t>(shown.size()));
  }
  passed_over.Clear(ctx);
  return LimitMessage(ctx);
}

}  // namespace mq::game
