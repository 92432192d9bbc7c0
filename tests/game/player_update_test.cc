/*
 * Checks how a player's saved record becomes the GameState of a session and how that state goes
 * back into a new player file. Loaded builds a state from file bytes, a name and a date; a test
 * may then change statuses and PlayedToday as a played turn would, and pass the state to one of
 * the two writers together with the old file. The writers send their output to a sink, and the
 * tests compare the collected text with the expected file byte for byte.
 */
#include "game/player_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_test_data.h"

namespace mq::game {
namespace {

using testdata::Record;

const char kToday[] = "12-21-2026";

// Builds a state in the order the steps need: the question count first, then the status list made
// from the state, and last the player's record laid over it.
GameState Loaded(const std::string& file, std::string_view name, int16_t count = 5,
                 std::string_view today = kToday) {
  GameState state;
  state.QuestionCount = count;
  MakeStatusList(state);
  StartFromRecords(state, BytesSource(file), name, today);
  return state;
}

using FileWriter = void (*)(const PlayerFileSource&, const GameState&, std::string_view,
                            std::string_view, const PlayerFileSink&);

// The whole new file that `writer` makes of the old one.
std::string Written(FileWriter writer, const std::string& old_file, const GameState& state,
                    std::string_view name, std::string_view today) {
  std::string written;
  writer(BytesSource(old_file), state, name, today,
         [&](std::string_view bytes) { written += bytes; });
  return written;
}

std::string ReturningPlayerFile(const std::string& old_file, const GameState& state,
                                std::string_view name, std::string_view today) {
  return Written(WriteReturningPlayerFile, old_file, state, name, today);
}

std::string NewPlayerFile(const std::string& old_file, const GameState& state,
                          std::string_view name, std::string_view today) {
  return Written(WriteNewPlayerFile, old_file, state, name, today);
}

// The status list as GameState holds it. The extra empty entry in front makes question n stand at
// index n: {"C", "I"} gives {"", "CORRECT", "INCORRECT"}.
std::vector<std::string> Entries(const std::vector<std::string>& statuses) {
  std::vector<std::string> entries{""};
  for (const std::string& status : statuses) {
    entries.push_back(status == "C" ? "CORRECT" : status == "I" ? "INCORRECT" : status);
  }
  return entries;
}

TEST(PlayerUpdateTest, ANameWithoutRecordIsANewPlayer) {
  for (const std::string& file :
       {std::string(), Record("John Doe", kToday, 7, {"C", "", "", "", ""})}) {
    GameState state = Loaded(file, "JOHN DOE");
    EXPECT_FALSE(state.PlayerFound);
    EXPECT_EQ(state.PlayedToday, 0);
    EXPECT_EQ(state.NextQuestion, 1);
    EXPECT_EQ(state.CorrectCount + state.IncorrectCount + state.Score, 0);
    EXPECT_EQ(state.QuestionStatus, Entries({"", "", "", "", ""}));
  }
}

TEST(PlayerUpdateTest, TheDayCountCarriesOverOnlyOnTheSameDate) {
  std::string file = Record("JOHN DOE", kToday, 7, {"C", "I", "C", "", ""});
  // The dates are compared as texts. A later or earlier day gives 0, and so does 12-21-26, though
  // it could mean the same day.
  struct Row {
    const char* today;
    int played;
  } rows[] = {{"12-21-2026", 7}, {"12-22-2026", 0}, {"12-20-2026", 0}, {"12-21-26", 0}};
  for (const Row& row : rows) {
    GameState state = Loaded(file, "JOHN DOE", 5, row.today);
    EXPECT_TRUE(state.PlayerFound);
    EXPECT_EQ(state.PlayedToday, row.played) << row.today;
    // With a daily limit of 10, seven questions played leave 3, and a fresh day leaves 10.
    EXPECT_EQ(kDailyLimit - state.PlayedToday, row.played == 7 ? 3 : 10);
  }
}

// The score is the percentage of correct answers among those answered, rounded: 2 of 3 gives 67.
// Each row leaves at least one question open, because a full list starts a new cycle.
TEST(PlayerUpdateTest, TalliesTheAnsweredRunAndGoesOnAfterIt) {
  struct Row {
    std::vector<std::string> statuses;
    int correct, incorrect, score, next;
  } rows[] = {
      {{"", "", "", "", ""}, 0, 0, 0, 1},
      {{"C", "I", "C", "", ""}, 2, 1, 67, 4},
      {{"I", "", "", "", ""}, 0, 1, 0, 2},
      {{"C", "C", "C", "C", ""}, 4, 0, 100, 5},
  };
  for (const Row& row : rows) {
    GameState state = Loaded(Record("Ann", kToday, 1, row.statuses), "Ann");
    EXPECT_EQ(state.CorrectCount, row.correct);
    EXPECT_EQ(state.IncorrectCount, row.incorrect);
    EXPECT_EQ(state.Score, row.score);
    EXPECT_EQ(state.NextQuestion, row.next);
    EXPECT_EQ(state.QuestionStatus, Entries(row.statuses));
  }
}

// Five answers out of five clear the statuses and send the player back to question 1, while 3
// correct and 2 incorrect still count, for a score of 60. The day count is 0 because the record is
// from another date.
TEST(PlayerUpdateTest, ACompletedCycleStartsAgainAtOneWithTheCountersKept) {
  GameState state = Loaded(Record("Ann", "12-01-2026", 4, {"C", "C", "C", "I", "I"}), "Ann");
  EXPECT_EQ(state.NextQuestion, 1);
  EXPECT_EQ(state.QuestionStatus, Entries({"", "", "", "", ""}));
  EXPECT_EQ(state.CorrectCount, 3);
  EXPECT_EQ(state.IncorrectCount, 2);
  EXPECT_EQ(state.Score, 60);
  EXPECT_EQ(state.PlayedToday, 0);
}

TEST(PlayerUpdateTest, ANameDifferingInLetterCaseIsAnotherPlayer) {
  // The other spelling comes first and has different numbers, so a search that ignored letter case
  // would give a PlayedToday of 7 instead of 2.
  std::string file = Record("John Doe", kToday, 7, {"C", "", "", "", ""}) +
                     Record("JOHN DOE", kToday, 2, {"I", "I", "", "", ""});
  GameState state = Loaded(file, "JOHN DOE");
  EXPECT_TRUE(state.PlayerFound);
  EXPECT_EQ(state.PlayedToday, 2);
  EXPECT_EQ(state.IncorrectCount, 2);
}

TEST(PlayerUpdateTest, RecordsOfAnotherCountAreTakenToTheCurrentOne) {
  std::string file = Record("Short", kToday, 3, {"C", "C", "C"}) +
                     Record("Long", kToday, 6, {"C", "I", "C", "I", "C", "I", ""});
  GameState shorter = Loaded(file, "Short");
  EXPECT_EQ(shorter.QuestionStatus, Entries({"C", "C", "C", "", ""}));
  EXPECT_EQ(shorter.NextQuestion, 4);
  GameState longer = Loaded(file, "Long");
  EXPECT_EQ(longer.NextQuestion, 1);  // the five entries kept are all answered: a new cycle
  // The tallies cover the entries kept, C I C I C, so the sixth answer, an "I", is not counted and
  // the incorrect total is 2, not 3.
  EXPECT_EQ(longer.CorrectCount, 3);
  EXPECT_EQ(longer.IncorrectCount, 2);
  EXPECT_EQ(longer.PlayedToday, 6);
}

TEST(PlayerUpdateTest, TwoRecordsWithTheNameUseTheFirstAndReplaceBoth) {
  std::string file = Record("Ann", "12-01-2026", 5, {"C", "", "", "", ""}, "first") +
                     Record("Bob", "12-02-2026", 3, {"I", "I", "", "", ""}) +
                     Record("Ann", kToday, 9, {"I", "I", "I", "", ""}, "second");
  GameState state = Loaded(file, "Ann");
  // The first record is from an earlier date, so the count starts at 0. The 9 in the second
  // record, which does have today's date, is not used.
  EXPECT_EQ(state.PlayedToday, 0);
  EXPECT_EQ(state.CorrectCount, 1);
  EXPECT_EQ(state.NextQuestion, 2);

  state.QuestionStatus[2] = "INCORRECT";
  state.PlayedToday = 1;
  // Both of Ann's records receive the new date, count and statuses, yet each keeps its own
  // reserved text and its place. Bob's record between them is unchanged.
  EXPECT_EQ(ReturningPlayerFile(file, state, "Ann", "12-22-2026"),
            Record("Ann", "12-22-2026", 1, {"C", "I", "", "", ""}, "first") +
                Record("Bob", "12-02-2026", 3, {"I", "I", "", "", ""}) +
                Record("Ann", "12-22-2026", 1, {"C", "I", "", "", ""}, "second"));
}

TEST(PlayerUpdateTest, AReturningPlayerWhoseRecordIsGoneIsAddedNotLost) {
  GameState state = Loaded(Record("Ann", kToday, 1, {"C", "", "", "", ""}), "Ann");
  state.QuestionStatus[2] = "CORRECT";
  state.PlayedToday = 2;
  // The file given to the writer no longer holds the name that was loaded, as when it changed in
  // the meantime. With nothing to replace, the record goes to the end.
  std::string others = Record("Bob", kToday, 3, {"I", "", "", "", ""});
  EXPECT_EQ(ReturningPlayerFile(others, state, "Ann", kToday),
            others + Record("Ann", kToday, 2, {"C", "C", "", "", ""}));
}

TEST(PlayerUpdateTest, ANewPlayerIsAddedAfterTheOldBytes) {
  GameState state = Loaded("", "Ann", 3);
  state.QuestionStatus[1] = "INCORRECT";
  state.PlayedToday = 1;
  // Bob has one status although the count is 3. He must stay that way, since adding a player
  // copies the old bytes and does not rewrite the records.
  std::string old = "\"Bob\"\r\n\"12-02-2026\"\r\n3\r\n\"\"\r\n\"\"\r\n";
  std::string added = Record("Ann", kToday, 1, {"I", "", ""});
  EXPECT_EQ(NewPlayerFile(old, state, "Ann", kToday), old + added);
  // The end-of-file mark is dropped, so it does not stand between the old records and the new one.
  EXPECT_EQ(NewPlayerFile(old + "\x1a", state, "Ann", kToday), old + added);
  EXPECT_EQ(NewPlayerFile("", state, "Ann", kToday), added);
}

TEST(PlayerUpdateTest, ANewPlayerStartsOnALineOfItsOwnAfterALastLineWithoutItsEnd) {
  GameState state = Loaded("", "Ann", 3);
  // The last line has no line end, so a record appended directly would run on from Bob's last
  // status.
  std::string old = "\"Bob\"\r\n\"12-02-2026\"\r\n3\r\n\"\"\r\n\"\"";
  std::string added = Record("Ann", kToday, 0, {"", "", ""});
  EXPECT_EQ(NewPlayerFile(old, state, "Ann", kToday), old + "\r\n" + added);
  EXPECT_EQ(NewPlayerFile(old + "  ", state, "Ann", kToday), old + "  \r\n" + added);
  EXPECT_EQ(NewPlayerFile(old + "\x1a", state, "Ann", kToday), old + "\r\n" + added);
  // A lone CR already ends the line, so no further line end is added.
  EXPECT_EQ(NewPlayerFile(old + "\r", state, "Ann", kToday), old + "\r" + added);
  EXPECT_EQ(ParsePlayerFile(NewPlayerFile(old, state, "Ann", kToday)).size(), 2u);
}

// Texts in the file stand between double quotes, so one inside a name would look like the end of
// the item. The last check writes such a name and parses it again.
TEST(PlayerUpdateTest, ADoubleQuoteInANameIsStoredAsAnApostrophe) {
  EXPECT_EQ(StoredPlayerName("Joe \"Bud\" Smith"), "Joe 'Bud' Smith");
  EXPECT_EQ(StoredPlayerName("\"\""), "''");
  EXPECT_EQ(StoredPlayerName("Mary O'Neil"), "Mary O'Neil");
  GameState state = Loaded("", "x", 1);
  EXPECT_EQ(ParsePlayerFile(NewPlayerFile("", state, StoredPlayerName("A \"B\""), kToday))[0].Name,
            "A 'B'")
      << "read back whole";
}

}  // namespace
}  // namespace mq::game
