// The game's files as the field leaves them: names with a double quote, day counts above the
// limit, a player file whose last line has no line end, and temporary files of killed doors.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/game_call.h"

namespace mq::testing {
namespace {

TEST(GameFilesTest, ANameWithADoubleQuoteFindsItsRecordAgain) {
  KnownGame game;
  game.dir.DoorSysFor("Joe \"Bud\" Smith");
  {
    GameCall call(game.dir.Door());
    call.Open();
    call.Answer(1, "BLUE", true);
    call.Quit(2);
    call.Finish();
  }
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord("Joe 'Bud' Smith", kToday, 1, "C"));
  GameCall again(game.dir.Door());
  again.Open();
  again.Answer(2, "mercury", true);
  again.Quit(3);
  again.Finish();
  EXPECT_FALSE(again.Sent(Known(1).text)) << "the second call goes on where the first stopped";
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord("Joe 'Bud' Smith", kToday, 2, "CC"));
}

TEST(GameFilesTest, ADayCountAboveTenTodayIsTheLimit) {
  KnownGame game;
  std::string before = PlayerRecord(kNora, kToday, 12, "CCCCCCIIII");
  game.dir.Write("PLAYER.DAT", before);
  GameCall call(game.dir.Door());
  call.Open();
  call.AwaitLimitMessage();
  call.Finish();
  for (const KnownQuestion& q : kKnownQuestions) EXPECT_FALSE(call.Sent(q.text)) << q.text;
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), before);
}

// An editor or another program left PLAYER.DAT without the line end of its last line.
TEST(GameFilesTest, APlayerFileWithoutItsLastLineEndIsPlayedOnAndWrittenWhole) {
  const std::string ada = PlayerRecord("Ada Pebble", "12-20-2026", 2, "CI", "kept");
  const std::string nora = PlayerRecord(kNora, "12-20-2026", 2, "CI");
  struct Row {
    std::string user_name;
    int first_question;
    std::string after;
  } rows[] = {
      {kNora, 3, ada + PlayerRecord(kNora, kToday, 1, "CIC")},
      {"Tom Stone", 1, ada + nora + PlayerRecord("Tom Stone", kToday, 1, "C")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.user_name);
    KnownGame game;
    game.dir.DoorSysFor(row.user_name);
    std::string before = ada + nora;
    game.dir.Write("PLAYER.DAT", before.substr(0, before.size() - 2));
    GameCall call(game.dir.Door());
    call.Open();
    call.Answer(row.first_question, Known(row.first_question).answer, true);
    call.Quit(row.first_question + 1);
    call.Finish();
    EXPECT_FALSE(game.dir.Read("QLWORK.ERR").has_value());
    EXPECT_EQ(game.dir.Read("PLAYER.DAT"), row.after);
  }
}

// Doors killed while writing leave their temporary files; a save removes those of processes
// that are gone, and never the file of a node that is still writing (here: this process).
TEST(GameFilesTest, TemporaryFilesOfKilledDoorsGoAtTheNextSave) {
  KnownGame game;
  std::string gone = std::to_string(GoneProcess());
  std::string live = std::to_string(getpid());
  const std::string stale[] = {".PLAYER.DAT." + gone + ".0.tmp", ".PLAYER.TMP." + gone + ".4.tmp",
                               ".MARBLEQ.BUL." + gone + ".1.tmp",
                               ".MARBLEQ.BLT." + gone + ".2.tmp"};
  const std::string kept[] = {".PLAYER.DAT." + live + ".0.tmp", ".MARBLEQ.BUL." + live + ".3.tmp"};
  for (const std::string& name : stale) game.dir.Write(name, std::string(4096, 'x'));
  for (const std::string& name : kept) game.dir.Write(name, "in the middle of a write");
  GameCall call(game.dir.Door());
  call.Open();
  call.Quit(1);
  call.Finish();

  for (const std::string& name : stale) EXPECT_FALSE(game.dir.Read(name).has_value()) << name;
  for (const std::string& name : kept) {
    EXPECT_EQ(game.dir.Read(name), "in the middle of a write") << name;
  }
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 0, ""));
}

}  // namespace
}  // namespace mq::testing
