/*
 * Checks the rules of the ten-row list in memory, with no files involved. One group covers the
 * data text, parsed into a TopTenList and formatted back, and the failures a bad text raises. The
 * other enters a score and then sorts, the two steps of one update. ListOf and RowsOf translate
 * between the list's arrays, whose rows count from 1, and vectors that can be compared whole.
 */
#include "bulletin/top_ten_list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "machine/failure.h"

namespace mq::bulletin {
namespace {

using Rows = std::vector<std::pair<int32_t, std::string>>;

// A list of the given rows, the rest "0,NO NAME".
TopTenList ListOf(const Rows& rows) {
  TopTenList list;
  list.DataName = "MARBLEQ.BUL";
  list.BulletinName = "MARBLEQ.BLT";
  for (int row = 1; row <= kTopTenRows; ++row) {
    list.Names[row] = "NO NAME";
    if (row <= static_cast<int>(rows.size())) {
      list.Scores[row] = rows[static_cast<size_t>(row - 1)].first;
      list.Names[row] = rows[static_cast<size_t>(row - 1)].second;
    }
  }
  return list;
}

Rows RowsOf(const TopTenList& list) {
  Rows rows;
  for (int row = 1; row <= kTopTenRows; ++row) rows.emplace_back(list.Scores[row], list.Names[row]);
  return rows;
}

// Fills up to ten rows as ListOf does, so an expected list has to name the real players only.
Rows Padded(Rows rows) {
  while (rows.size() < kTopTenRows) rows.emplace_back(0, "NO NAME");
  return rows;
}

TEST(TopTenDataTest, NamesAndNewFile) {
  EXPECT_EQ(TopTenDataName("  MARBLEQ "), "MARBLEQ.BUL");
  // A new file has no blanks around the zero, unlike the rows FormatTopTenData writes.
  EXPECT_EQ(NewTopTenData("MARBLEQ"),
            "MARBLEQ.BLT\r\n0,NO NAME\r\n0,NO NAME\r\n0,NO NAME\r\n0,NO NAME\r\n0,NO NAME\r\n"
            "0,NO NAME\r\n0,NO NAME\r\n0,NO NAME\r\n0,NO NAME\r\n0,NO NAME\r\n");
}

TEST(TopTenDataTest, ReadsRowsAsScoreCommaName) {
  TopTenList list;
  // The first comma ends the number, so "12,a,b" names "a,b". Blanks inside a number drop out (7 5
  // is 75), 1.5 rounds to 2, x9 counts as 0, and a line without a comma gives 0 and an empty name.
  // The line after the tenth row is ignored.
  ParseTopTenData(
      "C:\\BBS\\BLT5.TXT\r\n 85 ,John Smith\r\n-3 ,Neg Ative\n 7 5,Blanks Inside\r\n"
      "12,a,b\r\nno comma here\r\n,\r\nx9,Not A Number\r\n 1.5 ,Rounded\r\n 2 ,\r\n"
      "0,NO NAME\r\nan extra line\r\n",
      list);
  EXPECT_EQ(list.BulletinName, "C:\\BBS\\BLT5.TXT");
  EXPECT_EQ(RowsOf(list), (Rows{{85, "John Smith"},
                                {-3, "Neg Ative"},
                                {75, "Blanks Inside"},
                                {12, "a,b"},
                                {0, ""},
                                {0, ""},
                                {0, "Not A Number"},
                                {2, "Rounded"},
                                {2, ""},
                                {0, "NO NAME"}}));
}

TEST(TopTenDataTest, BadFilesAreFailures) {
  // Three ways to fail: too few rows, a 0x1A byte that ends the text although ten rows follow it,
  // and a score beyond int32_t.
  struct Row {
    std::string bytes;
    int error_number;
  } rows[] = {
      {"MARBLEQ.BLT\r\n 1 ,A\r\n 2 ,B\r\n", machine::err::kInputPastEnd},
      {"MARBLEQ.BLT\r\n\x1a 1 ,A\r\n 2 ,B\r\n 3 ,C\r\n 4 ,D\r\n 5 ,E\r\n 6 ,F\r\n 7 ,G\r\n"
       " 8 ,H\r\n 9 ,I\r\n 10 ,J\r\n",
       machine::err::kInputPastEnd},
      {"MARBLEQ.BLT\r\n 99999999999 ,A\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
       machine::err::kOverflow},
  };
  for (const Row& row : rows) {
    TopTenList list;
    try {
      ParseTopTenData(row.bytes, list);
      ADD_FAILURE() << "no failure for " << row.bytes;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), row.error_number) << row.bytes;
    }
  }
}

TEST(TopTenDataTest, WritesEachRowAsAPrintedNumberCommaName) {
  TopTenList list = ListOf({{85, "John Smith"}, {-4, "Minus"}, {0, ""}});
  // A number has a blank or a minus sign before it and a blank after it: 85 becomes " 85 " and -4
  // becomes "-4 ".
  EXPECT_EQ(FormatTopTenData(list),
            "MARBLEQ.BLT\r\n 85 ,John Smith\r\n-4 ,Minus\r\n 0 ,\r\n 0 ,NO NAME\r\n"
            " 0 ,NO NAME\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n 0 ,NO NAME\r\n"
            " 0 ,NO NAME\r\n");
}

// EnterScore followed by SortTopTen, as one update does it.
Rows Update(const Rows& before, int32_t score, const std::string& user) {
  TopTenList list = ListOf(before);
  EnterScore(list, score, user);
  SortTopTen(list);
  return RowsOf(list);
}

TEST(TopTenUpdateRulesTest, FirstCallEverEntersRowOne) {
  EXPECT_EQ(Update({}, 70, "JOHN SMITH"), Padded({{70, "John Smith"}}));
}

// Names match in any letter case, and the latest score replaces the old one even when it is lower:
// 90 becomes 50, and John Smith sinks from row 1 to row 3.
TEST(TopTenUpdateRulesTest, KnownPlayerTakesALowerScoreAndMovesDown) {
  Rows before{{90, "John Smith"}, {80, "Mary Jones"}, {60, "Al Bundy"}};
  EXPECT_EQ(Update(before, 50, "john SMITH"),
            Padded({{80, "Mary Jones"}, {60, "Al Bundy"}, {50, "John Smith"}}));
}

TEST(TopTenUpdateRulesTest, KnownPlayerKeepsTheNameAsListed) {
  EXPECT_EQ(Update({{40, "JOHN SMITH"}}, 45, "John Smith"), Padded({{45, "JOHN SMITH"}}));
}

TEST(TopTenUpdateRulesTest, NewPlayerMustBeatRowTen) {
  Rows full;
  // Scores run from 100 down in steps of 5 to 55 in row 10, so 55 only ties and 56 enters.
  for (int i = 0; i < kTopTenRows; ++i) full.emplace_back(100 - 5 * i, "P" + std::to_string(i));
  EXPECT_EQ(Update(full, 55, "NEW PLAYER"), full);  // equal to row 10
  Rows entered = full;
  entered.back() = {56, "New Player"};
  EXPECT_EQ(Update(full, 56, "NEW PLAYER"), entered);
}

// The empty rows hold 0, and a new score must be greater than that of row 10.
TEST(TopTenUpdateRulesTest, ZeroDoesNotEnterAListOfNoNames) {
  EXPECT_EQ(Update({}, 0, "JOHN SMITH"), Padded({}));
}

// The new 50 passes Fourth's 10 but stops below the two rows that already hold 50.
TEST(TopTenUpdateRulesTest, TiesKeepTheirOrder) {
  Rows before{{70, "First"}, {50, "Second"}, {50, "Third"}, {10, "Fourth"}};
  EXPECT_EQ(
      Update(before, 50, "NEW ONE"),
      Padded({{70, "First"}, {50, "Second"}, {50, "Third"}, {50, "New One"}, {10, "Fourth"}}));
}

// Equal scores keep their order, b before d and c before g, and -1 ends below the empty rows with
// their 0.
TEST(TopTenUpdateRulesTest, SortRestartsUntilDescending) {
  TopTenList list = ListOf({{1, "a"}, {3, "b"}, {2, "c"}, {3, "d"}, {5, "e"}, {-1, "f"}, {2, "g"}});
  SortTopTen(list);
  EXPECT_EQ(RowsOf(list), (Rows{{5, "e"},
                                {3, "b"},
                                {3, "d"},
                                {2, "c"},
                                {2, "g"},
                                {1, "a"},
                                {0, "NO NAME"},
                                {0, "NO NAME"},
                                {0, "NO NAME"},
                                {-1, "f"}}));
}

}  // namespace
}  // namespace mq::bulletin
