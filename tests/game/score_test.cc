/*
 * Checks a table of right and wrong counts against the whole percentage ScoreOf gives: 1 of 8
 * (12.5) goes down to 12, 3 of 8 (37.5) goes up to 38, and no answers at all score 0.
 */
#include "game/score.h"

#include <gtest/gtest.h>

namespace mq::game {
namespace {

TEST(ScoreOfTest, RoundsToNearestWithHalvesToEven) {
  struct Row {
    int correct, incorrect, score;
  } rows[] = {
      {0, 0, 0},  {1, 0, 100}, {0, 1, 0},       {1, 1, 50},         {1, 2, 33},
      {2, 1, 67}, {1, 3, 25},  {1, 7, 12},      {3, 5, 38},         {5, 3, 62},
      {7, 1, 88}, {1, 199, 0}, {3, 197, 2},     {2, 3, 40},         {199, 1, 100},
      {1, 39, 2}, {7, 9, 44},  {32767, 1, 100}, {30000, 30000, 50}, {10, 0, 100},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ScoreOf(row.correct, row.incorrect), row.score)
        << row.correct << " right, " << row.incorrect << " wrong";
  }
}

}  // namespace
}  // namespace mq::game
