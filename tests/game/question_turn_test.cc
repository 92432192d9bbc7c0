#include "game/question_turn.h"

#include <gtest/gtest.h>

namespace mq::game {
namespace {

// The mask shows the answer's length; the field takes QUIT even where the answer is shorter.
TEST(QuestionTurnTest, AnswerFieldTakesAtLeastQuit) {
  struct Row {
    const char* answer;
    int16_t width;
  };
  for (const Row& row : {Row{"", 4}, Row{"8", 4}, Row{"ICE", 4}, Row{"BLUE", 4}, Row{"HONEY", 5},
                         Row{"ICE CREAM", 9}}) {
    EXPECT_EQ(AnswerFieldWidth(row.answer), row.width) << row.answer;
  }
}

}  // namespace
}  // namespace mq::game
