/*
 * Exercises loading, saving and claiming player records against real files in a scratch directory.
 * A typical test writes PLAYER.DAT, loads a caller into a GameState, answers questions on that
 * state, saves it and compares the resulting files byte for byte. The load settles whether the
 * caller was found, and that flag decides whether the save replaces a record or appends one, so a
 * save belongs to the state of an earlier load. Later tests run the same steps in child processes,
 * to cover refused permissions, failing or killed writes, and many savers at once.
 */
#include "game/player_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/player_records.h"
#include "machine/failure.h"
#include "player_test_data.h"
#include "support/error_number.h"
#include "support/scratch_dir.h"

namespace mq::game {
namespace {

using testdata::Record;
using testing::ErrorNumberOf;

const char kToday[] = "12-21-2026";

class PlayerFileTest : public ::testing::Test {
 protected:
  // QuestionCount must be set before MakeStatusList, and the list must be made before LoadPlayer
  // fills it. The result is a fresh state, so a second Load shows only what the file holds.
  GameState Load(std::string_view name, int16_t count = 5, std::string_view today = kToday) {
    GameState state;
    state.QuestionCount = count;
    MakeStatusList(state);
    LoadPlayer(state, name, today, wait_);
    return state;
  }
  // Answers the next question of the state as a question turn does.
  static void Answer(GameState& state, bool right) {
    // Question numbers start at 1 and index QuestionStatus directly. There is no wrap here:
    // answering question 5 of 5 leaves NextQuestion at 6, and only a new load brings it back to 1.
    int n = state.NextQuestion++;
    state.QuestionStatus[static_cast<size_t>(n)] = right ? "CORRECT" : "INCORRECT";
    ++(right ? state.CorrectCount : state.IncorrectCount);
    ++state.PlayedToday;
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }
  std::string Contents(const std::string& name) {
    // The placeholder keeps a missing file distinct from an empty one, which matters where a load
    // is expected to create PLAYER.DAT with no bytes.
    return testing::ReadFile(dir_ / name).value_or("<missing>");
  }
  void Put(const std::string& name, const std::string& bytes) {
    testing::WriteFile(dir_ / name, bytes);
  }

  // The order of the members matters: here_ is built from the path of dir_ and wait_ from clock_,
  // so each must be declared after what it uses. LoadPlayer and SavePlayer are given no directory,
  // hence the change of current directory.
  testing::ScratchDir dir_;
  testing::CurrentDir here_{dir_.path()};
  // Nodes saving at once wait for each other on the real clock.
  machine::SystemClock clock_;
  const machine::LockWait wait_{clock_, {}};
};

TEST_F(PlayerFileTest, TheFirstCallCreatesAnEmptyFileAndThenAppends) {
  GameState ann = Load("Ann");
  EXPECT_FALSE(ann.PlayerFound);
  EXPECT_EQ(Contents("PLAYER.DAT"), "");
  Answer(ann, true);
  SavePlayer(ann, "Ann", kToday, wait_);
  const std::string first = Record("Ann", kToday, 1, {"C", "", "", "", ""});
  EXPECT_EQ(Contents("PLAYER.DAT"), first);

  // Bob answers nothing and still gets a record, with a day count of 0. Appending makes neither
  // the temporary copy nor the backup that a replacement leaves behind.
  GameState bob = Load("Bob");
  EXPECT_FALSE(bob.PlayerFound);
  SavePlayer(bob, "Bob", kToday, wait_);
  EXPECT_EQ(Contents("PLAYER.DAT"), first + Record("Bob", kToday, 0, {"", "", "", "", ""}));
  EXPECT_FALSE(Exists("PLAYER.TMP"));
  EXPECT_FALSE(Exists("PLAYER.KEP"));
}

TEST_F(PlayerFileTest, AReturningPlayerIsReplacedInPlaceWithBackupAndTemporaryFile) {
  // Ann and Cy are neighbours that must be copied unchanged, including Ann's extra text and her
  // older date.
  const std::string ann = Record("Ann", "12-20-2026", 4, {"C", "I", "", "", ""}, "kept");
  const std::string bob = Record("Bob", kToday, 7, {"C", "C", "C", "I", ""});
  const std::string cy = Record("Cy", "11-30-2026", 2, {"I", "", "", "", ""});
  const std::string old_file = ann + bob + cy;
  Put("PLAYER.DAT", old_file);

  GameState state = Load("Bob");
  EXPECT_TRUE(state.PlayerFound);
  EXPECT_EQ(state.PlayedToday, 7);
  EXPECT_EQ(state.NextQuestion, 5);
  Answer(state, true);
  SavePlayer(state, "Bob", kToday, wait_);

  // Bob comes in with 7 plays today and four answers, so one more right answer makes 8 plays and
  // fills the fifth status.
  const std::string new_file = ann + Record("Bob", kToday, 8, {"C", "C", "C", "I", "C"}) + cy;
  EXPECT_EQ(Contents("PLAYER.DAT"), new_file);
  EXPECT_EQ(Contents("PLAYER.TMP"), new_file);
  EXPECT_EQ(Contents("PLAYER.KEP"), old_file);

  GameState again = Load("Bob");
  EXPECT_EQ(again.PlayedToday, 8);
  EXPECT_EQ(again.NextQuestion, 1);  // the cycle is complete
  EXPECT_EQ(again.CorrectCount, 4);
  EXPECT_EQ(again.IncorrectCount, 1);
  // Four right answers out of five give 80. The counts of the finished cycle are still loaded
  // although NextQuestion is back at 1.
  EXPECT_EQ(again.Score, 80);
}

TEST_F(PlayerFileTest, TheDayCountGoesOnToTheLimitAndTheNextDayStartsAtZero) {
  // Twelve questions leave room to reach the daily limit before the cycle ends: from 7 plays,
  // three answers reach 10 and move NextQuestion from 2 to 5.
  Put("PLAYER.DAT", Record("Ann", kToday, 7, {"C", "", "", "", "", "", "", "", "", "", "", ""}));
  GameState state = Load("Ann", 12);
  EXPECT_EQ(state.PlayedToday, 7);
  while (state.PlayedToday < kDailyLimit) Answer(state, false);
  EXPECT_EQ(state.NextQuestion, 5);  // three more questions were allowed
  SavePlayer(state, "Ann", kToday, wait_);
  EXPECT_EQ(Load("Ann", 12).PlayedToday, 10);
  // The count is dropped by the load, when the stored date differs from today. The file itself
  // still says 10.
  EXPECT_EQ(Load("Ann", 12, "12-22-2026").PlayedToday, 0);
}

// The load sees the stored date and keeps the 9; the save then writes 10 under the later date
// without starting the count again.
TEST_F(PlayerFileTest, ACallPastMidnightKeepsItsCountAndSavesUnderTheNewDate) {
  Put("PLAYER.DAT", Record("Ann", kToday, 9, {"", "", ""}));
  GameState state = Load("Ann", 3);
  Answer(state, true);
  SavePlayer(state, "Ann", "12-22-2026", wait_);
  EXPECT_EQ(Contents("PLAYER.DAT"), Record("Ann", "12-22-2026", 10, {"C", "", ""}));
}

TEST_F(PlayerFileTest, ANameDifferingInLetterCaseIsANewPlayer) {
  const std::string old_file = Record("John Doe", kToday, 3, {"C", "", ""});
  Put("PLAYER.DAT", old_file);
  GameState state = Load("JOHN DOE", 3);
  EXPECT_FALSE(state.PlayerFound);
  SavePlayer(state, "JOHN DOE", kToday, wait_);
  EXPECT_EQ(Contents("PLAYER.DAT"), old_file + Record("JOHN DOE", kToday, 0, {"", "", ""}));
}

TEST_F(PlayerFileTest, ANameWithADoubleQuoteIsStoredWithAnApostropheAndFoundAgain) {
  // Names stand between double quotes in the file. Load and save must make the same substitution,
  // or the caller would be taken for a new player on every call.
  const std::string name = "Joe \"Bud\" Smith";
  GameState first = Load(name);
  EXPECT_FALSE(first.PlayerFound);
  Answer(first, true);
  SavePlayer(first, name, kToday, wait_);
  EXPECT_EQ(Contents("PLAYER.DAT"), Record("Joe 'Bud' Smith", kToday, 1, {"C", "", "", "", ""}));

  GameState again = Load(name);
  EXPECT_TRUE(again.PlayerFound);
  EXPECT_EQ(again.PlayedToday, 1);
  EXPECT_EQ(again.NextQuestion, 2);
  Answer(again, false);
  SavePlayer(again, name, kToday, wait_);
  EXPECT_EQ(Contents("PLAYER.DAT"), Record("Joe 'Bud' Smith", kToday, 2, {"C", "I", "", "", ""}));
  EXPECT_EQ(Load("Joe 'Bud' Smith").PlayedToday, 2) << "the apostrophe is the same player";
}

// A file whose last line lost its line end is read whole, and a new record starts on a line of
// its own.
TEST_F(PlayerFileTest, AFileWhoseLastLineHasNoLineEndIsReadAndWrittenWhole) {
  const std::string ann = Record("Ann", "12-20-2026", 4, {"C", "I", ""});
  for (const char* name : {"Ann", "Bob"}) {
    // Dropping two bytes removes the final CR LF. Ann's case replaces the unterminated record;
    // Bob's must first restore the line end, or his name would run on from Ann's last line.
    Put("PLAYER.DAT", ann.substr(0, ann.size() - 2));
    GameState state = Load(name, 3);
    EXPECT_EQ(state.PlayerFound, std::string(name) == "Ann") << name;
    Answer(state, true);
    SavePlayer(state, name, kToday, wait_);
    EXPECT_EQ(Contents("PLAYER.DAT"), std::string(name) == "Ann"
                                          ? Record("Ann", kToday, 1, {"C", "I", "C"})
                                          : ann + Record("Bob", kToday, 1, {"C", "", ""}))
        << name;
  }
}

// The temporary files of doors that are gone go at a load as at a save (a call may end before
// it saves); a live writer's stays.
TEST_F(PlayerFileTest, LoadAndSaveRemoveTheTemporaryFilesOfGoneDoors) {
  // The process number in the file name tells whether the writer is still alive, so the stale
  // names carry that of a process that has ended and the live one carries this test's own.
  const std::string gone = std::to_string(testing::GoneProcess());
  const std::string stale[] = {".PLAYER.DAT." + gone + ".0.tmp", ".PLAYER.TMP." + gone + ".3.tmp",
                               ".PLAYER.KEP." + gone + ".1.tmp"};
  const std::string live = ".PLAYER.KEP." + std::to_string(getpid()) + ".1.tmp";
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "load");
    for (const std::string& name : stale) Put(name, "x");
    Put(live, "x");
    GameState state = Load("Ann");
    if (save) {
      // The load has already removed these files, so they are put back to show that the save
      // removes them by itself.
      for (const std::string& name : stale) Put(name, "x");
      SavePlayer(state, "Ann", kToday, wait_);
    }
    for (const std::string& name : stale) EXPECT_FALSE(Exists(name)) << name;
    EXPECT_TRUE(Exists(live));
  }
}

TEST_F(PlayerFileTest, OneCallAtATimeClaimsANameAsThePlayerFileHoldsIt) {
  std::optional<machine::KeyClaim> claim = ClaimPlayer("Joe \"Bud\" Smith", wait_);
  ASSERT_TRUE(claim.has_value());
  EXPECT_FALSE(ClaimPlayer("Joe \"Bud\" Smith", wait_).has_value());
  EXPECT_FALSE(ClaimPlayer("Joe 'Bud' Smith", wait_).has_value()) << "the same record";
  // This claim is a temporary that is released at the end of the statement, while the one in
  // `claim` is held until the reset below.
  EXPECT_TRUE(ClaimPlayer("JOE 'BUD' SMITH", wait_).has_value()) << "another player";
  EXPECT_TRUE(Exists("PLAYER.LCK"));
  EXPECT_FALSE(Exists("PLAYER.DAT")) << "a claim reads and writes no record";
  claim.reset();
  EXPECT_TRUE(ClaimPlayer("Joe 'Bud' Smith", wait_).has_value())
      << "released at the end of the call";
}

TEST_F(PlayerFileTest, RecordsOfAnotherCountAreReadRightAndWrittenWithTheCurrentOne) {
  // With five questions now, the record of three is padded with empty statuses and the record of
  // seven loses its last two. The save does this to every record it copies, not just the caller's.
  Put("PLAYER.DAT", Record("Three", "12-01-2026", 1, {"C", "I", "C"}) +
                        Record("Seven", "12-02-2026", 2, {"I", "I", "C", "", "", "", ""}));
  GameState three = Load("Three");
  EXPECT_EQ(three.NextQuestion, 4);
  EXPECT_EQ(three.CorrectCount, 2);
  GameState seven = Load("Seven");
  EXPECT_EQ(seven.NextQuestion, 4);
  EXPECT_EQ(seven.IncorrectCount, 2);
  Answer(three, true);
  SavePlayer(three, "Three", kToday, wait_);
  EXPECT_EQ(Contents("PLAYER.DAT"), Record("Three", kToday, 1, {"C", "I", "C", "C", ""}) +
                                        Record("Seven", "12-02-2026", 2, {"I", "I", "C", "", ""}));
}

// The load of a record before the cut reads no further; the save reads the whole file.
TEST_F(PlayerFileTest, AFileCutShortFailsAndIsLeftAsItWas) {
  // Ann's record is complete and Bob's breaks off inside the date. Loading Ann stops before the
  // damage, but looking for Cy has to pass it and fails.
  const std::string cut = Record("Ann", kToday, 1, {"C", "", ""}) + "\"Bob\"\r\n\"12-2";
  Put("PLAYER.DAT", cut);
  EXPECT_EQ(ErrorNumberOf([&] { Load("Ann", 3); }), 0);
  EXPECT_EQ(ErrorNumberOf([&] { Load("Cy", 3); }), machine::err::kInputPastEnd);
  GameState state;
  state.QuestionCount = 3;
  MakeStatusList(state);
  // Both ways of saving are tried, replacing and appending. Each must fail before it changes
  // PLAYER.DAT or leaves a temporary copy or backup.
  for (bool found : {true, false}) {
    state.PlayerFound = found;
    EXPECT_EQ(ErrorNumberOf([&] { SavePlayer(state, "Ann", kToday, wait_); }),
              machine::err::kInputPastEnd);
  }
  EXPECT_EQ(Contents("PLAYER.DAT"), cut);
  EXPECT_FALSE(Exists("PLAYER.TMP"));
  EXPECT_FALSE(Exists("PLAYER.KEP"));
}

TEST_F(PlayerFileTest, AnUnwritableDirectoryFailsAndLeavesThePlayerFile) {
  const std::string old_file = Record("Ann", "12-20-2026", 1, {"C", "", ""});
  Put("PLAYER.DAT", old_file);
  // Created while the directory is still writable, and opened to all users, because the
  // unprivileged child cannot create files there later.
  Put("MARBLEQ.LCK", "");
  chmod((dir_ / "MARBLEQ.LCK").c_str(), 0666);
  chmod(dir_.path().c_str(), 0555);
  for (const char* name : {"Ann", "Bob"}) {
    // Root is not held back by directory permissions, so the load and save run without them.
    // Either step may raise the expected error.
    int status = testing::RunUnprivileged([&] {
      return ErrorNumberOf([&] {
        GameState state = Load(name, 3);
        Answer(state, true);
        SavePlayer(state, name, kToday, wait_);
      });
    });
    if (status == testing::kCannotDropRoot) GTEST_SKIP() << "cannot run as an unprivileged user";
    EXPECT_EQ(status, machine::err::kPermissionDenied) << name;
  }
  EXPECT_EQ(Contents("PLAYER.DAT"), old_file);
  EXPECT_FALSE(Exists("PLAYER.TMP"));
  EXPECT_FALSE(Exists("PLAYER.KEP"));
}

// A file size limit makes writes fail as on a full disk; with SIGXFSZ at its default the
// process is killed in the middle of a write.
TEST_F(PlayerFileTest, AFailedOrKilledWriteLeavesThePlayerFile) {
  std::string old_file;
  // Forty records take more than 512 bytes (the name and date lines alone are at least 18 bytes
  // each), so both a full copy and an append cross the limit set below.
  for (int i = 0; i < 40; ++i)
    old_file += Record("P" + std::to_string(i), kToday, 1, {"C", "I", ""});
  Put("PLAYER.DAT", old_file);
  for (bool killed : {false, true}) {
    for (const char* name : {"P7", "New"}) {
      int status = testing::RunInChild([&] {
        GameState state = Load(name, 3);
        Answer(state, true);
        // The limits are set in the child, after the load, so they affect only the save and never
        // the test process. The core limit of 0 keeps the killed child from leaving a core file.
        rlimit no_core{0, 0}, small{512, 512};
        setrlimit(RLIMIT_CORE, &no_core);
        // When the signal is ignored, the write over the limit returns an error that SavePlayer
        // can report; at its default the signal ends the process there.
        signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        return ErrorNumberOf([&] { SavePlayer(state, name, kToday, wait_); });
      });
      if (killed) {
        // A child killed by the signal reports -1 instead of an exit code. It had no chance to
        // clean up, so only the survivor is checked for a leftover PLAYER.TMP.
        EXPECT_EQ(status, -1) << name;
      } else {
        EXPECT_NE(status, 0) << name;
        EXPECT_FALSE(Exists("PLAYER.TMP")) << name;
      }
      EXPECT_EQ(Contents("PLAYER.DAT"), old_file) << name;
    }
  }
  // An ordinary save must still work after the failed and killed ones, whatever they left in the
  // directory.
  GameState state = Load("P7", 3);
  Answer(state, true);
  SavePlayer(state, "P7", kToday, wait_);
  EXPECT_EQ(Load("P7", 3).PlayedToday, 2);
  EXPECT_EQ(Contents("PLAYER.KEP"), old_file);
}

// A file of several reading pieces, the caller's record across the end of the first.
TEST_F(PlayerFileTest, AFileOfManyPiecesIsCopiedRecordByRecord) {
  constexpr int16_t kCount = 300;
  std::vector<std::string> records;
  std::string caller;
  size_t size = 0;
  // Record i has i % 300 answered questions, so the position of the next question can be worked
  // out from the player's name alone.
  for (int i = 0; size < 3 * PlayerFileReader::kPiece; ++i) {
    std::vector<std::string> statuses(kCount, "");
    for (int n = 0; n < i % kCount; ++n) statuses[static_cast<size_t>(n)] = n % 3 ? "C" : "I";
    records.push_back(Record("P" + std::to_string(i), "12-20-2026", 2, statuses));
    // Picks the record that starts inside the first piece and ends beyond it, so a reader that
    // loses its place between pieces would spoil this record.
    if (size < PlayerFileReader::kPiece && size + records.back().size() > PlayerFileReader::kPiece)
      caller = "P" + std::to_string(i);
    size += records.back().size();
  }
  std::string old_file;
  for (const std::string& record : records) old_file += record;
  Put("PLAYER.DAT", old_file);

  GameState state = Load(caller, kCount);
  const int answered = std::stoi(caller.substr(1)) % kCount;
  EXPECT_TRUE(state.PlayerFound);
  EXPECT_EQ(state.NextQuestion, answered + 1);
  Answer(state, true);
  SavePlayer(state, caller, kToday, wait_);
  std::string new_file;
  for (const std::string& record : records) {
    // The quotes are part of the search, so that P1 does not also match P10.
    if (record.find("\"" + caller + "\"") != 0) {
      new_file += record;
      continue;
    }
    std::vector<std::string> statuses(kCount, "");
    for (int n = 0; n <= answered; ++n) statuses[static_cast<size_t>(n)] = n % 3 ? "C" : "I";
    statuses[static_cast<size_t>(answered)] = "C";
    new_file += Record(caller, kToday, 1, statuses);
  }
  EXPECT_EQ(Contents("PLAYER.DAT"), new_file);
  EXPECT_EQ(Contents("PLAYER.TMP"), new_file);
  EXPECT_EQ(Contents("PLAYER.KEP"), old_file);

  GameState newcomer = Load("Newcomer", kCount);
  EXPECT_FALSE(newcomer.PlayerFound);
  SavePlayer(newcomer, "Newcomer", kToday, wait_);
  EXPECT_EQ(Contents("PLAYER.DAT"),
            new_file + Record("Newcomer", kToday, 0, std::vector<std::string>(kCount, "")));
}

// The number starts at index 7, which the check of the concurrent saves relies on to get it back
// from a record.
std::string PlayerName(int i) {
  return "Player " + std::to_string(i);
}

// Every child loads its record, waits until all have loaded, then all save at once.
TEST_F(PlayerFileTest, ConcurrentSavesOfSixteenPlayersKeepEveryRecord) {
  constexpr int kPlayers = 16, kReturning = 8;
  std::string old_file;
  for (int i = 0; i < kReturning; ++i)
    old_file += Record(PlayerName(i), "12-20-2026", 5, {"", "", ""});
  Put("PLAYER.DAT", old_file);
  // Children report on `ready` that they have loaded and then block on `go` until the parent lets
  // them all save together.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kPlayers; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      close(go[1]);
      GameState state;
      int error = ErrorNumberOf([&] { state = Load(PlayerName(i), 3); });
      Answer(state, i % 2 == 0);
      char byte = 1;
      // The child closes its end of `ready` straight after writing. The parent's count ends only
      // when no writer is left, so keeping it open while waiting for `go` would block both sides.
      bool released =
          write(ready[1], &byte, 1) == 1 && (close(ready[1]), read(go[0], &byte, 1) == 1);
      if (error == 0 && released)
        error = ErrorNumberOf([&] { SavePlayer(state, PlayerName(i), kToday, wait_); });
      // _exit keeps the child from going on with the parent's test or running its exit handlers.
      // 250 marks a child that loaded but was never released.
      _exit(error != 0 ? error : released ? 0 : 250);
    }
    children.push_back(pid);
  }
  // The parent's own copy of the write end must be closed too, or its read loop would never see
  // the end of the pipe.
  close(ready[1]);
  close(go[0]);
  char byte;
  int loaded = 0;
  while (read(ready[0], &byte, 1) == 1) ++loaded;  // ends once every child has loaded or died
  EXPECT_EQ(loaded, kPlayers);
  // One byte for each child, as each reads exactly one.
  std::string go_bytes(kPlayers, 'g');
  EXPECT_EQ(write(go[1], go_bytes.data(), go_bytes.size()), kPlayers);
  close(ready[0]);
  close(go[1]);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  std::vector<PlayerRecord> records = ParsePlayerFile(Contents("PLAYER.DAT"), 3);
  ASSERT_EQ(records.size(), static_cast<size_t>(kPlayers));
  std::set<std::string> names;
  for (size_t r = 0; r < records.size(); ++r) {
    const PlayerRecord& record = records[r];
    names.insert(record.Name);
    // The eight returning players must stay at places 0 to 7; the newcomers may follow in whatever
    // order their saves got through.
    int i = std::stoi(record.Name.substr(7));
    if (i < kReturning) {
      EXPECT_EQ(static_cast<int>(r), i) << "a returning player keeps the place of his record";
    }
    EXPECT_EQ(record.Date, kToday);
    // Returning players had 5 plays on an earlier date, so they too end at 1 after a single
    // answer.
    EXPECT_EQ(record.DayCount, 1);
    EXPECT_EQ(record.Statuses[0], i % 2 == 0 ? Status::kCorrect : Status::kIncorrect);
  }
  // Sixteen records with sixteen different names mean that no save was lost or written twice.
  EXPECT_EQ(names.size(), static_cast<size_t>(kPlayers));
}

}  // namespace
}  // namespace mq::game
