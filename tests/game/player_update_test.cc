/*
 * Checks how a player's game state is started from the player file and how it is saved back.
 * Loaded fills a GameState through StartFromRecords; the tests then change its statuses and day
 * count and pass it to WriteReturningPlayerFile or WriteNewPlayerFile, which read the old file
 * from a source and send the new one to a sink. NewFile is that sink and keeps apart what was
 * written anew and what was copied. The old file must stay the same during a save, since copies
 * are given as offsets into it.
 */
#include "game/player_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/failure.h"
#include "player_test_data.h"
#include "support/error_number.h"

namespace mq::game {
namespace {

using testdata::Record;

const char kToday[] = "12-21-2026";

// Starts a state as a game would for this player. The question count is set first because
// MakeStatusList gets nothing but the state to work from, and the status list is made before the
// records are read into it.
GameState Loaded(const std::string& file, std::string_view name, int16_t count = 5,
                 std::string_view today = kToday) {
  GameState state;
  state.QuestionCount = count;
  MakeStatusList(state);
  StartFromRecords(state, BytesSource(file), name, today);
  return state;
}

// The new file as a sink makes it: the bytes written anew, and the old file's bytes copied.
class NewFile final : public PlayerFileSink {
 public:
  // Only a reference to the old file is kept, so the string must outlive this object, including a
  // copy returned by Written.
  explicit NewFile(const std::string& old_file) : old_file_(old_file) {}
  void Write(std::string_view bytes) override {
    bytes_ += bytes;
    written_anew_ += bytes;
  }
  void CopyOld(int64_t offset, int64_t length) override {
    // A copy that starts beyond the end of the old file makes substr throw, so a wrong offset
    // fails the test. A length that is too large is cut at the end and shows up as a difference in
    // the bytes.
    bytes_ += old_file_.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
  }
  const std::string& bytes() const { return bytes_; }
  const std::string& written_anew() const { return written_anew_; }

 private:
  const std::string& old_file_;
  std::string bytes_, written_anew_;
};

using FileWriter = void (*)(const PlayerFileSource&, const GameState&, std::string_view,
                            std::string_view, PlayerFileSink&);

// The new file that `writer` makes of the old one.
NewFile Written(FileWriter writer, const std::string& old_file, const GameState& state,
                std::string_view name, std::string_view today) {
  NewFile file(old_file);
  writer(BytesSource(old_file), state, name, today, file);
  return file;
}

std::string ReturningPlayerFile(const std::string& old_file, const GameState& state,
                                std::string_view name, std::string_view today) {
  // The sink is a temporary and bytes() refers into it; returning a std::string by value copies
  // the bytes before the sink is gone.
  return Written(WriteReturningPlayerFile, old_file, state, name, today).bytes();
}

std::string NewPlayerFile(const std::string& old_file, const GameState& state,
                          std::string_view name, std::string_view today) {
  return Written(WriteNewPlayerFile, old_file, state, name, today).bytes();
}

// Builds the expected QuestionStatus. Index 0 is an empty filler, so question n stands at index n:
// {"C", "I"} becomes {"", "CORRECT", "INCORRECT"}. This is why the tests below set
// QuestionStatus[2] for the second question.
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

// The dates are compared as text: 12-21-26 does not match 12-21-2026 and starts the day count at
// 0, as does an earlier date. With 7 questions played on the same date, 3 of the daily 10 are
// left.
TEST(PlayerUpdateTest, TheDayCountCarriesOverOnlyOnTheSameDate) {
  std::string file = Record("JOHN DOE", kToday, 7, {"C", "I", "C", "", ""});
  struct Row {
    const char* today;
    int played;
  } rows[] = {{"12-21-2026", 7}, {"12-22-2026", 0}, {"12-20-2026", 0}, {"12-21-26", 0}};
  for (const Row& row : rows) {
    GameState state = Loaded(file, "JOHN DOE", 5, row.today);
    EXPECT_TRUE(state.PlayerFound);
    EXPECT_EQ(state.PlayedToday, row.played) << row.today;
    EXPECT_EQ(kDailyLimit - state.PlayedToday, row.played == 7 ? 3 : 10);
  }
}

TEST(PlayerUpdateTest, TalliesTheAnsweredRunAndGoesOnAfterIt) {
  // The score is the rounded percentage of correct answers among those given: 2 of 3 is 66.7 and
  // becomes 67. With no answer it is 0. The next question is one after the answered run, so three
  // answers lead to question 4.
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

TEST(PlayerUpdateTest, ACompletedCycleStartsAgainAtOneWithTheCountersKept) {
  // Five answers to five questions complete the cycle, so the statuses are emptied, while 3
  // correct of 5 still give a score of 60. The day count of 4 is dropped for another reason: the
  // record has an earlier date.
  GameState state = Loaded(Record("Ann", "12-01-2026", 4, {"C", "C", "C", "I", "I"}), "Ann");
  EXPECT_EQ(state.NextQuestion, 1);
  EXPECT_EQ(state.QuestionStatus, Entries({"", "", "", "", ""}));
  EXPECT_EQ(state.CorrectCount, 3);
  EXPECT_EQ(state.IncorrectCount, 2);
  EXPECT_EQ(state.Score, 60);
  EXPECT_EQ(state.PlayedToday, 0);
}

TEST(PlayerUpdateTest, ANameDifferingInLetterCaseIsAnotherPlayer) {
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
  // A record with fewer statuses is filled up with unanswered ones, so play goes on at question 4.
  // For the longer one the tallies come from the five statuses kept: C, I, C, I, C give 3 and 2,
  // and the sixth, an I, is not counted.
  GameState shorter = Loaded(file, "Short");
  EXPECT_EQ(shorter.QuestionStatus, Entries({"C", "C", "C", "", ""}));
  EXPECT_EQ(shorter.NextQuestion, 4);
  GameState longer = Loaded(file, "Long");
  EXPECT_EQ(longer.NextQuestion, 1);  // the five entries kept are all answered: a new cycle
  EXPECT_EQ(longer.CorrectCount, 3);
  EXPECT_EQ(longer.IncorrectCount, 2);
  EXPECT_EQ(longer.PlayedToday, 6);
}

TEST(PlayerUpdateTest, TwoRecordsWithTheNameUseTheFirstAndReplaceBoth) {
  std::string file = Record("Ann", "12-01-2026", 5, {"C", "", "", "", ""}, "first") +
                     Record("Bob", "12-02-2026", 3, {"I", "I", "", "", ""}) +
                     Record("Ann", kToday, 9, {"I", "I", "I", "", ""}, "second");
  // The second Ann record has today's date and a day count of 9, yet the state comes from the
  // first, whose older date gives 0 and whose single C gives question 2 as the next.
  GameState state = Loaded(file, "Ann");
  EXPECT_EQ(state.PlayedToday, 0);
  EXPECT_EQ(state.CorrectCount, 1);
  EXPECT_EQ(state.NextQuestion, 2);

  state.QuestionStatus[2] = "INCORRECT";
  state.PlayedToday = 1;
  // Both Ann records receive the same new date, day count and statuses, but each keeps its own
  // place and its own reserved text.
  EXPECT_EQ(ReturningPlayerFile(file, state, "Ann", "12-22-2026"),
            Record("Ann", "12-22-2026", 1, {"C", "I", "", "", ""}, "first") +
                Record("Bob", "12-02-2026", 3, {"I", "I", "", "", ""}) +
                Record("Ann", "12-22-2026", 1, {"C", "I", "", "", ""}, "second"));
}

TEST(PlayerUpdateTest, AReturningPlayerWhoseRecordIsGoneIsAddedNotLost) {
  GameState state = Loaded(Record("Ann", kToday, 1, {"C", "", "", "", ""}), "Ann");
  state.QuestionStatus[2] = "CORRECT";
  state.PlayedToday = 2;
  std::string others = Record("Bob", kToday, 3, {"I", "", "", "", ""});
  EXPECT_EQ(ReturningPlayerFile(others, state, "Ann", kToday),
            others + Record("Ann", kToday, 2, {"C", "C", "", "", ""}));
}

// The old file's bytes handed out `piece` at a time, counting them.
PlayerFileSource CountingSource(const std::string& bytes, size_t piece, size_t& handed_out) {
  // The source appends to out, which may already hold bytes, so the growth is counted and not the
  // size. The counter is held by reference and must live as long as the returned source.
  return [source = BytesSource(bytes, piece), &handed_out](std::string& out, size_t most) {
    size_t before = out.size();
    bool more = source(out, most);
    handed_out += out.size() - before;
    return more;
  };
}

// A caller's record is loaded from the file up to it and the start of the next, however the
// file is read in pieces: damage further on is the save's to find. A new player's load reads the
// whole file and finds it.
TEST(PlayerUpdateTest, TheLoadReadsTheFileUpToTheCallersRecord) {
  std::string others;
  for (int i = 0; i < 40; ++i) others += Record("P" + std::to_string(i), kToday, 1, {"C", "", ""});
  const std::string ann = Record("Ann", kToday, 2, {"C", "I", ""});
  const std::string last = Record("Last", kToday, 1, {"C", "", ""});
  // The first damage cuts the last record inside its date, which leaves a quote open. The second
  // puts a Ctrl-Z just after the opening quote of its first status, with more bytes behind it.
  for (const std::string& damage : {last.substr(0, 20), last.substr(0, 30) + "\x1a" + last}) {
    for (const std::string& before : {std::string(), others}) {
      const std::string file = before + ann + others + damage;
      for (size_t piece : {size_t{100}, file.size()}) {
        size_t handed_out = 0;
        GameState state;
        state.QuestionCount = 3;
        MakeStatusList(state);
        StartFromRecords(state, CountingSource(file, piece, handed_out), "Ann", kToday);
        EXPECT_TRUE(state.PlayerFound);
        EXPECT_EQ(state.NextQuestion, 3);
        if (piece < file.size()) {
          // With Ann first in the file and pieces of 100, at most 0 + 56 + 200 = 256 bytes may be
          // handed out of a file of more than 1,900. A piece as large as the file leaves nothing
          // to measure, hence the condition.
          EXPECT_LE(handed_out, before.size() + ann.size() + 2 * piece) << "of " << file.size();
        }
        // Bob has no record, so the search for him runs to the end of the file and meets the
        // damage that Ann's load did not reach.
        EXPECT_EQ(testing::ErrorNumberOf([&] { Loaded(file, "Bob", 3); }),
                  machine::err::kInputPastEnd);
      }
    }
  }
}

// The records of other players as the game writes them are copied; only the caller's record and
// records written otherwise (or with another count of statuses) are written anew.
TEST(PlayerUpdateTest, AReturningPlayersSaveCopiesTheRecordsWrittenAsTheGameWritesThem) {
  const std::string bob = Record("Bob", kToday, 3, {"I", "I", "", "", ""});
  const std::string cy = Record("Cy", "12-01-2026", 1, {"C", "", "", "", ""});
  const std::string ann = Record("Ann", "12-01-2026", 5, {"C", "", "", "", ""}, "kept");
  const std::string three = Record("Three", kToday, 3, {"C", "I", "C"});
  const std::string odd = "\"Odd\",\"12-02-2026\",1,\"\",CORRECT,\"\",\"\",\"\",\"\"\r\n";
  // The reserved text comes from the record found in the old file during the save and not from
  // this state: when Ann's record is missing there, the one added has an empty reserved text,
  // although the state was loaded from a record with "kept".
  GameState state = Loaded(bob + ann + cy, "Ann");
  state.QuestionStatus[2] = "INCORRECT";
  state.PlayedToday = 1;
  const std::string new_ann = Record("Ann", kToday, 1, {"C", "I", "", "", ""}, "kept");
  struct Row {
    std::string old_file;
    std::string new_file;
    std::string written_anew;
  } rows[] = {
      {bob + ann + cy, bob + new_ann + cy, new_ann},
      {ann, new_ann, new_ann},
      {bob + cy, bob + cy + Record("Ann", kToday, 1, {"C", "I", "", "", ""}),
       Record("Ann", kToday, 1, {"C", "I", "", "", ""})},
      {three + odd + ann + bob,
       Record("Three", kToday, 3, {"C", "I", "C", "", ""}) +
           Record("Odd", "12-02-2026", 1, {"C", "", "", "", ""}) + new_ann + bob,
       Record("Three", kToday, 3, {"C", "I", "C", "", ""}) +
           Record("Odd", "12-02-2026", 1, {"C", "", "", "", ""}) + new_ann},
  };
  for (const Row& row : rows) {
    NewFile file = Written(WriteReturningPlayerFile, row.old_file, state, "Ann", kToday);
    EXPECT_EQ(file.bytes(), row.new_file) << row.old_file;
    EXPECT_EQ(file.written_anew(), row.written_anew) << row.old_file;
  }
}

// The save reads the old file to its end, also past the caller's record, and a damaged one fails
// it, whichever player saves.
TEST(PlayerUpdateTest, TheSaveFailsOnDamageAnywhereInTheOldFile) {
  const std::string ann = Record("Ann", kToday, 1, {"C", "", ""});
  const std::string bob = Record("Bob", kToday, 2, {"C", "I", ""});
  // The last 4 bytes are the whole line of Bob's empty third status, so this cut falls at a line
  // end and no quote is left open. It is still damage, because Bob has 2 statuses where the
  // current count and Ann's record before him both have 3.
  const std::string cut_bob = bob.substr(0, bob.size() - 4);
  const std::string ctrl_z_in_bob = bob.substr(0, 30) + "\x1a" + bob.substr(30);
  GameState returning = Loaded(ann, "Ann", 3);
  GameState newcomer = Loaded("", "Cy", 3);
  // The damage stands after Ann's record, so a save that stopped once her record was replaced
  // would miss it. The newcomer's save must read the old records too, although it keeps their
  // bytes as they are.
  for (const std::string& damaged : {ann + cut_bob, ann + ctrl_z_in_bob, ann + "\"Bob\"\r\n"}) {
    EXPECT_EQ(
        testing::ErrorNumberOf([&] { ReturningPlayerFile(damaged, returning, "Ann", kToday); }),
        machine::err::kInputPastEnd)
        << damaged;
    EXPECT_EQ(testing::ErrorNumberOf([&] { NewPlayerFile(damaged, newcomer, "Cy", kToday); }),
              machine::err::kInputPastEnd)
        << damaged;
  }
}

TEST(PlayerUpdateTest, ANewPlayerIsAddedAfterTheOldBytes) {
  GameState state = Loaded("", "Ann", 3);
  state.QuestionStatus[1] = "INCORRECT";
  state.PlayedToday = 1;
  std::string old = "\"Bob\"\r\n\"12-02-2026\"\r\n3\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n";
  std::string added = Record("Ann", kToday, 1, {"I", "", ""});
  EXPECT_EQ(NewPlayerFile(old, state, "Ann", kToday), old + added);
  // The closing Ctrl-Z is dropped before the new record is added; left in place it would stand
  // before the end of the file, which the reader refuses as damage.
  EXPECT_EQ(NewPlayerFile(old + "\x1a", state, "Ann", kToday), old + added);
  EXPECT_EQ(NewPlayerFile("", state, "Ann", kToday), added);
}

TEST(PlayerUpdateTest, ANewPlayerStartsOnALineOfItsOwnAfterALastLineWithoutItsEnd) {
  GameState state = Loaded("", "Ann", 3);
  std::string old = "\"Bob\"\r\n\"12-02-2026\"\r\n3\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"";
  std::string added = Record("Ann", kToday, 0, {"", "", ""});
  // Without the added line end the new name would stand on the same line as Bob's last status.
  // Trailing spaces are kept before it, a Ctrl-Z gives way to it, and a lone carriage return
  // already counts as a line end, so nothing is added there.
  EXPECT_EQ(NewPlayerFile(old, state, "Ann", kToday), old + "\r\n" + added);
  EXPECT_EQ(NewPlayerFile(old + "  ", state, "Ann", kToday), old + "  \r\n" + added);
  EXPECT_EQ(NewPlayerFile(old + "\x1a", state, "Ann", kToday), old + "\r\n" + added);
  EXPECT_EQ(NewPlayerFile(old + "\r", state, "Ann", kToday), old + "\r" + added);
  EXPECT_EQ(ParsePlayerFile(NewPlayerFile(old, state, "Ann", kToday), 3).size(), 2u);
}

TEST(PlayerUpdateTest, ADoubleQuoteInANameIsStoredAsAnApostrophe) {
  // Names are stored between double quotes, so one inside a name would end the item early. The
  // replacement keeps the length, and an apostrophe already in a name is left as it is.
  EXPECT_EQ(StoredPlayerName("Joe \"Bud\" Smith"), "Joe 'Bud' Smith");
  EXPECT_EQ(StoredPlayerName("\"\""), "''");
  EXPECT_EQ(StoredPlayerName("Mary O'Neil"), "Mary O'Neil");
  GameState state = Loaded("", "x", 1);
  EXPECT_EQ(
      ParsePlayerFile(NewPlayerFile("", state, StoredPlayerName("A \"B\""), kToday), 1)[0].Name,
      "A 'B'")
      << "read back whole";
}

}  // namespace
}  // namespace mq::game
