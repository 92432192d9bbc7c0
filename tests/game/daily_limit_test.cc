// The daily limit as the question turns meet it: a day count of 10 or more today asks nothing.
#include <gtest/gtest.h>

#include <string>

#include "fakes/door_harness.h"
#include "game/game_state.h"
#include "game/question_turn.h"
#include "support/scratch_dir.h"

namespace mq::game {
namespace {

// The rows lie on both sides of the limit: with 9 played the first question is still sent and QUIT
// ends the turns, while 10, 11 and 250 give Exhausted with the maximum message and no question.
TEST(DailyLimitTest, ADayCountOfTenOrMoreAsksNoQuestion) {
  struct Row {
    int played_today;
    TurnsEnd end;
    bool asked;
  } rows[] = {
      {9, TurnsEnd::Quit, true},
      {10, TurnsEnd::Exhausted, false},
      {11, TurnsEnd::Exhausted, false},
      {250, TurnsEnd::Exhausted, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.played_today);
    // A fresh directory for each row holds a data file of two questions, matching the
    // QuestionCount set below.
    testing::ScratchDir dir;
    testing::CurrentDir here(dir.path());
    testing::WriteFile(dir / "MARBLEQ.DAT",
                       "2\r\nWhat do bees make?,HONEY\r\nFrozen water?,ICE\r\n");
    testing::WriteFile(dir / "TIMEL.ANS", "questions\r\n");
    fakes::DoorHarness h;
    h.RemoteCall();
    h.line.input = "\rQUIT\r";
    GameState state;
    state.QuestionCount = 2;
    MakeStatusList(state);
    state.PlayedToday = row.played_today;
    EXPECT_EQ(AskQuestions(h.ctx, state), row.end);
    EXPECT_EQ(h.Sent().find("What do bees make?") != std::string::npos, row.asked);
    EXPECT_EQ(
        h.Sent().find("MAXIMUM OF 10 QUESTIONS HAVE BE ANSWERED FOR TODAY") != std::string::npos,
        !row.asked);
    // Quitting is not an answer, so the count stays 9 in the first row too.
    EXPECT_EQ(state.PlayedToday, row.played_today) << "nothing was answered";
  }
}

}  // namespace
}  // namespace mq::game
