// The game's files as the field leaves them: names with a double quote, day counts above the
// limit, a player file whose last line has no line end or that is damaged, and temporary files of
// killed doors.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// A board may pass a name holding codes that terminals act on (an ESC in an alias). The door
// keeps the name as the board gave it in its files, but the bulletins, which every later caller
// is shown as they are, draw those codes as blanks: one caller cannot reach another's terminal.
TEST(GameFilesTest, CodesTerminalsActOnInANameNeverReachTheBulletins) {
  KnownGame game;
  const std::string name = "Ada\x1b]0;owned\x07 Stone";
  game.dir.DoorSysFor(name);
  GameCall call(game.dir.Door());
  call.Open();
  call.Answer(1, "BLUE", true);
  call.Quit(2);
  call.Finish();
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(name, kToday, 1, "C"));
  for (const char* bulletin : {"MARBLEQ.BLT", "MARBLEQG.BLT"}) {
    std::string text = game.dir.Read(bulletin).value_or("");
    EXPECT_EQ(text.find("\x1b]"), std::string::npos) << bulletin;
    EXPECT_EQ(text.find('\x07'), std::string::npos) << bulletin;
    EXPECT_NE(text.find("Ada ]0;"), std::string::npos) << bulletin;
  }
  EXPECT_EQ(call.Received().find("\x1b]0;"), std::string::npos) << "shown to the caller as sent";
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

// A damaged player file is refused with error 62 wherever the damage lies: by the load when it
// lies before the caller's record (or there is none), by the save after the call when it lies
// further on. PLAYER.DAT, the last good copy in PLAYER.KEP and PLAYER.TMP stay byte for byte.
TEST(GameFilesTest, ADamagedPlayerFileIsErrorSixtyTwoAndNothingIsRewritten) {
  const std::string ada = PlayerRecord("Ada Pebble", "12-20-2026", 2, "CI", "kept");
  const std::string nora = PlayerRecord(kNora, "12-20-2026", 2, "CI");
  const std::string cy = PlayerRecord("Cy Dale", "12-19-2026", 3, "CCI");
  const std::string dee = PlayerRecord("Dee Stone", "12-18-2026", 1, "I");
  // A Ctrl-Z at the start of the fifth status line of a record, and a record cut after that line.
  auto line_start = [](const std::string& record, int line) {
    size_t at = 0;
    for (int n = 0; n < line; ++n) at = record.find("\r\n", at) + 2;
    return at;
  };
  auto with_ctrl_z = [&](const std::string& record) {
    return record.substr(0, line_start(record, 8)) + "\x1a" + record.substr(line_start(record, 8));
  };
  auto cut = [&](const std::string& record) { return record.substr(0, line_start(record, 9)); };
  auto offset = [&](const std::string& before) {
    return std::to_string(before.size() + line_start(cy, 8));
  };
  struct Row {
    const char* what;
    std::string user_name;
    std::string player_file;
    bool refused_by_load;  // else by the save, after the caller quit at the first question
    int first_question;
    std::string cause;
  } rows[] = {
      {"a Ctrl-Z inside a record, a new player", "Tom Stone", ada + with_ctrl_z(cy) + dee + nora,
       true, 1, "PLAYER.DAT is damaged: a Ctrl-Z before its end, at offset " + offset(ada)},
      {"a Ctrl-Z inside a record after the caller's", kNora, ada + nora + with_ctrl_z(cy) + dee,
       false, 3, "PLAYER.DAT is damaged: a Ctrl-Z before its end, at offset " + offset(ada + nora)},
      {"cut at a line end, a returning player", kNora, ada + nora + dee + cut(cy), false, 3,
       "PLAYER.DAT is cut short: the record of \"Cy Dale\" ends after 5 of 12 statuses"},
      {"cut at a line end, a new player", "Tom Stone", ada + nora + dee + cut(cy), true, 1,
       "PLAYER.DAT is cut short: the record of \"Cy Dale\" ends after 5 of 12 statuses"},
      {"cut at a line end in the caller's record", kNora, ada + cy + cut(nora), true, 3,
       "PLAYER.DAT is cut short: the record of \"Nora Glassby\" ends after 5 of 12 statuses"},
  };
  const std::string good_copy = ada + nora + cy + dee;
  const std::string last_written = ada + nora + cy;
  auto call_with = [&](const Row& row) {
    KnownGame game;
    game.dir.DoorSysFor(row.user_name);
    game.dir.Write("PLAYER.DAT", row.player_file);
    game.dir.Write("PLAYER.KEP", good_copy);
    game.dir.Write("PLAYER.TMP", last_written);
    GameCall call(game.dir.Door());
    call.PressEnter();  // the opening screen; the player file is read next
    if (!row.refused_by_load || !call.caller().WaitForExit()) {
      call.PressEnter();
      call.Quit(row.first_question);
    }
    EXPECT_EQ(call.caller().WaitForExit(), 0) << call.Tail();
    EXPECT_EQ(game.dir.Read("PLAYER.DAT"), row.player_file);
    EXPECT_EQ(game.dir.Read("PLAYER.KEP"), good_copy);
    EXPECT_EQ(game.dir.Read("PLAYER.TMP"), last_written);
    if (row.refused_by_load) {
      for (const KnownQuestion& q : kKnownQuestions) EXPECT_FALSE(call.Sent(q.text)) << q.text;
    }
    std::vector<std::string> log = game.dir.Lines("QLWORK.ERR");
    EXPECT_EQ(log.size(), 2u) << call.Tail();
    if (log.size() != 2) return;
    EXPECT_EQ(log[0].substr(0, 54), "Quillwork: ERROR #  62  in Line 140  ON 12-21-2026 AT ");
    EXPECT_EQ(log[1], "  " + row.cause);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    call_with(row);
  }
}

// Questions added at the end of MARBLEQ.DAT, its count raised: a lone player's record has the
// statuses of the old count and goes on with the new questions (nothing tells it from a record
// cut short, so it is not refused; with other records before it, it would be).
TEST(GameFilesTest, ALonePlayerGoesOnAfterQuestionsWereAdded) {
  KnownGame game;
  const std::string written_for_two =
      "\"" + kNora + "\"\r\n\"12-20-2026\"\r\n2\r\n\"\"\r\n" + "\"CORRECT\"\r\n\"INCORRECT\"\r\n";
  game.dir.Write("PLAYER.DAT", written_for_two);
  GameCall call(game.dir.Door());
  call.Open();
  call.Answer(3, Known(3).answer, true);
  call.Quit(4);
  call.Finish();
  EXPECT_FALSE(game.dir.Read("QLWORK.ERR").has_value());
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 1, "CIC"));
  EXPECT_EQ(game.dir.Read("PLAYER.KEP"), written_for_two);
}

// Doors killed while writing leave their temporary files (PLAYER.KEP's between the save's two
// links, the drop file's in its node's folder while it was written back): the next call removes
// those of processes that are gone, and never the file of one that still writes (here: this
// process). The player file's and the drop file's go in a call that ends before its save too;
// the top-ten files' go when the list is next updated.
TEST(GameFilesTest, TemporaryFilesOfKilledDoorsGoAtTheNextCall) {
  std::string gone = std::to_string(GoneProcess());
  std::string live = std::to_string(getpid());
  const std::vector<std::string> player_and_drop_file = {
      ".PLAYER.DAT." + gone + ".0.tmp", ".PLAYER.TMP." + gone + ".4.tmp",
      ".PLAYER.KEP." + gone + ".1.tmp", "node1/.DOOR.SYS." + gone + ".0.tmp"};
  const std::vector<std::string> top_ten = {".MARBLEQ.BUL." + gone + ".1.tmp",
                                            ".MARBLEQ.BLT." + gone + ".2.tmp"};
  const std::vector<std::string> live_ones = {
      ".PLAYER.DAT." + live + ".0.tmp", ".PLAYER.KEP." + live + ".1.tmp",
      ".MARBLEQ.BUL." + live + ".3.tmp", "node1/.DOOR.SYS." + live + ".0.tmp"};
  struct Row {
    const char* name;
    bool time_runs_out;  // at the question screen, after the player file is read
    std::vector<std::string> stay_too;
  } rows[] = {
      {"a call to its end", false, {}},
      {"a call whose time runs out", true, top_ten},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KnownGame game;
    std::filesystem::create_directory(game.dir.Path("node1"));
    game.dir.Write("node1/DOOR.SYS", SampleDoorSysWith(19, row.time_runs_out ? "2" : "60"));
    game.dir.Write("MARBLEQ.CFG", ConfigFor("node1/DOOR.SYS"));
    for (const auto* names : {&player_and_drop_file, &top_ten}) {
      for (const std::string& name : *names) game.dir.Write(name, std::string(4096, 'x'));
    }
    for (const std::string& name : live_ones) game.dir.Write(name, "in the middle of a write");
    GameCall call(game.dir.Door({"MARBLEQ.CFG", "/FD"}, row.time_runs_out ? 40 : 4));
    call.PressEnter();  // the opening screen; the player file is read next
    if (row.time_runs_out) {
      ASSERT_TRUE(call.caller().WaitForText("Sorry, but your time has expired!")) << call.Tail();
      EXPECT_EQ(call.caller().WaitForExit(), 0);
    } else {
      call.PressEnter();
      call.Quit(1);
      call.Finish();
    }

    EXPECT_FALSE(game.dir.Read("QLWORK.ERR").has_value());
    for (const auto* names : {&player_and_drop_file, &top_ten}) {
      for (const std::string& name : *names) {
        bool stays =
            std::find(row.stay_too.begin(), row.stay_too.end(), name) != row.stay_too.end();
        EXPECT_EQ(game.dir.Read(name).has_value(), stays) << name;
      }
    }
    for (const std::string& name : live_ones) {
      EXPECT_EQ(game.dir.Read(name), "in the middle of a write") << name;
    }
    EXPECT_EQ(game.dir.Read("PLAYER.DAT"),
              row.time_runs_out ? "" : PlayerRecord(kNora, kToday, 0, ""));
  }
}

}  // namespace
}  // namespace mq::testing
