// A player's row as the game tallies the cycle, and the league's top ten of any number of rows.
#include "league/league_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace mq::league {
namespace {

using game::Status;

TEST(LeagueRowsTest, ARecordsRowIsItsAnsweredRunAsTheGameScoresIt) {
  struct Case {
    std::vector<Status> statuses;
    int question_count;
    int answered, right, score;
  };
  constexpr Status C = Status::kCorrect, I = Status::kIncorrect, U = Status::kUnanswered;
  // The score is the percentage of right answers among those answered, rounded to the nearest
  // whole number with halves going to the even one. 2 of 3 is 66.7 and gives 67; 3 of 8 is 37.5
  // and gives 38; 7 of 8 is 87.5 and gives 88; 1 of 8 gives 12, where rounding halves up would
  // give 13. A player with no answers scores 0, with nothing divided by zero.
  const Case cases[] = {
      {{}, 5, 0, 0, 0},
      {{U, U, U}, 3, 0, 0, 0},
      {{C, I, C, U, U}, 5, 3, 2, 67},
      {{C, I, U, C, C}, 5, 2, 1, 50},  // the run stops at the first unanswered
      {{C, C, C, I, I, I, I, I}, 8, 8, 3, 38},
      {{C, I, C, I, C, I, C, I}, 8, 8, 4, 50},
      {{C, C, C, C, C, C, C, I}, 8, 8, 7, 88},
      {{C, I, I, I, I, I, I, I}, 8, 8, 1, 12},  // 12.5 goes to the even 12
      {{C, C, I, C}, 2, 2, 2, 100},             // statuses past the count are not read
  };
  for (const Case& c : cases) {
    game::PlayerRecord record{"Nora Glassby", "12-20-2026", 3, "", c.statuses};
    PacketRow row = RowOfRecord(record, c.question_count);
    EXPECT_EQ(row.name, "Nora Glassby");
    EXPECT_EQ(row.last_played, "12-20-2026");
    EXPECT_EQ(row.answered, c.answered);
    EXPECT_EQ(row.right, c.right);
    EXPECT_EQ(row.score, c.score);
  }
}

PacketRow Row(const std::string& name, int answered, int score, int node = 101) {
  PacketRow row;
  row.name = name;
  row.answered = answered;
  row.score = score;
  row.board_address = {21, 1, node, 0};
  row.board = "Board " + std::to_string(node);
  return row;
}

// The node is added to each name because the two rows called "Tie" differ only in their board.
std::vector<std::string> Names(const LeagueTopTen& top) {
  std::vector<std::string> names;
  for (const PacketRow& row : top.rows())
    names.push_back(row.name + "@" + std::to_string(row.board_address.node));
  return names;
}

TEST(LeagueRowsTest, TheTopTenIsTheSameInWhateverOrderTheRowsCome) {
  std::vector<PacketRow> rows;
  // The scores run from 40 to 92 in steps of 4 and the answers from 10 to 12. Four rows meet at
  // 80: Many with 30 answers, the two Ties with 12, then P10 with 11. With three rows above them
  // and three below, the tenth place falls to P7 with 68.
  for (int i = 0; i < 14; ++i) rows.push_back(Row("P" + std::to_string(i), 10 + i % 3, 40 + i * 4));
  rows.push_back(Row("Tie", 12, 80, 102));  // same score and count: the lower address first
  rows.push_back(Row("Tie", 12, 80, 101));
  rows.push_back(Row("Many", 30, 80, 103));   // the same score over more answers ranks higher
  rows.push_back(Row("Nothing", 0, 0, 101));  // answered nothing: no place
  // P10 has 80 too, over 11 answers.
  const std::vector<std::string> expected = {"P13@101", "P12@101", "P11@101", "Many@103", "Tie@101",
                                             "Tie@102", "P10@101", "P9@101",  "P8@101",   "P7@101"};
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (int shuffle = 0; shuffle < 20; ++shuffle) {
    // The order is carried from one round to the next, rotated by three and reversed in every
    // second round. Nothing is random, so a failing round number can be run again with the same
    // order.
    std::rotate(order.begin(), order.begin() + 3, order.end());
    if (shuffle % 2 == 1) std::reverse(order.begin(), order.end());
    LeagueTopTen top;
    for (size_t i : order) top.Offer(rows[i]);
    EXPECT_EQ(Names(top), expected) << shuffle;
  }
  LeagueTopTen few;
  few.Offer(Row("Nothing", 0, 0));
  few.Offer(Row("Ada", 2, 50));
  ASSERT_EQ(few.rows().size(), 1u);
  // The list counts its places from 1, so the only row lands in place 1, and the places without a
  // row read "NO NAME" with a score of 0.
  bulletin::TopTenList list = TopTenListOf(few.rows());
  EXPECT_EQ(list.Names[1], "Ada (Board 101)");
  EXPECT_EQ(list.Scores[1], 50);
  EXPECT_EQ(list.Names[2], "NO NAME");
  EXPECT_EQ(list.Scores[10], 0);
}

TEST(LeagueRowsTest, TheBoardsNameIsCutToKeepTheScoreColumn) {
  struct Case {
    std::string name, board, shown;
  };
  // The shown text may take 41 characters. "Nora Glassby (" and ")" use 15, which leaves 26 for
  // the board. A name of 35 leaves room for three letters of it; a name of 36 would leave two, and
  // the board is dropped altogether, brackets included. A name longer than 41 is itself cut.
  const Case cases[] = {
      {"Nora Glassby", "Quartz Board", "Nora Glassby (Quartz Board)"},
      {"Nora Glassby", std::string(40, 'B'), "Nora Glassby (" + std::string(26, 'B') + ")"},
      {std::string(35, 'N'), "Quartz", std::string(35, 'N') + " (Qua)"},
      {std::string(36, 'N'), "Quartz", std::string(36, 'N')},
      {std::string(60, 'N'), "Quartz", std::string(41, 'N')},
  };
  for (const Case& c : cases) {
    PacketRow row;
    row.name = c.name;
    row.board = c.board;
    EXPECT_EQ(NameWithBoard(row), c.shown);
    EXPECT_LE(NameWithBoard(row).size(), kLongestBoardedName);
  }
}

}  // namespace
}  // namespace mq::league
