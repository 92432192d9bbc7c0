// Calls on several nodes that share one game directory: a node that hangs while it holds the
// game's lock, and one name played on two nodes at once.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/game_call.h"
#include "support/lock_probe.h"

namespace mq::testing {
namespace {

const std::filesystem::file_time_type kLongAgo =
    std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);

// Marks a file as old, so that a rewrite shows in its modification time.
void MakeOld(const GameDir& dir, const std::string& name) {
  std::filesystem::last_write_time(dir.Path(name), kLongAgo);
}
bool Rewritten(const GameDir& dir, const std::string& name) {
  return std::filesystem::last_write_time(dir.Path(name)) != kLongAgo;
}

// The game's files of a directory where Nora has played before.
struct PlayedBefore {
  PlayedBefore() {
    UseKnownQuestions(dir);
    dir.DropFile("DOOR.SYS");
    dir.Write("PLAYER.DAT", players);
    dir.Write("MARBLEQ.BUL", list);
    MakeOld(dir, "DOOR.SYS");
  }
  // Neither the game's files nor the drop file were written.
  void ExpectGameFilesAsTheyWere() const {
    EXPECT_EQ(dir.Read("PLAYER.DAT"), players);
    EXPECT_EQ(dir.Read("MARBLEQ.BUL"), list);
    for (const char* name : {"PLAYER.TMP", "PLAYER.KEP", "MARBLEQ.BLT"}) {
      EXPECT_FALSE(dir.Read(name).has_value()) << name;
    }
  }

  GameDir dir;
  const std::string players = PlayerRecord(kNora, "12-20-2026", 2, "CI");
  const std::string list = TopTenData({{50, kNora}});
};

// A hung node keeps the lock for ever: after 30 seconds by the clock the call ends in the error
// path, with the player file's location, and nothing is rewritten (the drop file neither).
TEST(GameNodesTest, ALockHeldByAHungNodeEndsTheCallAfterThirtySecondsInTheErrorPath) {
  PlayedBefore game;
  LockHolder hung_node(game.dir.Path("MARBLEQ.LCK"));
  ASSERT_TRUE(hung_node.held());
  GameCall call(game.dir.Door({"MARBLEQ.CFG", "/FD"}, 20));
  call.PressEnter();  // the opening screen; the player file is read next
  EXPECT_EQ(call.caller().WaitForExit(), 0) << call.Tail();

  std::vector<std::string> log = game.dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].substr(0, 54), "Quillwork: ERROR #  24  in Line 140  ON 12-21-2026 AT ");
  EXPECT_GE(log[0].substr(54), "10:00:30") << "the wait took 30 seconds by the clock";
  EXPECT_EQ(log[1], "  Locked by another node for 30 seconds: " + game.dir.Path("MARBLEQ.LCK"));
  EXPECT_FALSE(call.Sent(Known(1).text));
  game.ExpectGameFilesAsTheyWere();
  EXPECT_FALSE(Rewritten(game.dir, "DOOR.SYS")) << "the error path writes no drop file";
}

// Another node holds the game's lock for a while: the caller is told so on the last text row
// while the door waits, the line is gone before the question screen comes, and the call goes on.
TEST(GameNodesTest, AWaitForAnotherNodeIsShownWhileItLastsAndTheCallGoesOn) {
  const std::string waiting = "Waiting for another node ...";
  PlayedBefore game;
  LockHolder other_node(game.dir.Path("MARBLEQ.LCK"));
  ASSERT_TRUE(other_node.held());
  GameCall call(game.dir.Door());
  call.PressEnter();  // the opening screen; the player file is read next
  ASSERT_TRUE(call.caller().WaitForScreenText(waiting)) << call.Tail();
  EXPECT_EQ(call.caller().Screen().Row(23), std::string(25, ' ') + waiting);
  other_node.Release();
  call.PressEnter();  // the question screen
  call.Quit(3);
  call.Finish();

  const std::string& received = call.Received();
  size_t question_screen = received.find(game.dir.Read("TIMEL.ANS")->substr(0, 40));
  ASSERT_NE(question_screen, std::string::npos);
  TerminalScreen before_it;
  before_it.Feed(received.substr(0, question_screen));
  EXPECT_FALSE(before_it.Shows(waiting)) << "the line is taken away when the wait ends";
  EXPECT_FALSE(game.dir.Read("QLWORK.ERR").has_value());
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 0, "CI"));
}

// A shared directory where locks do not work (a network file system without its lock service):
// the door does not play unlocked; the call ends in the error path, saying why, touching nothing.
TEST(GameNodesTest, ADirectoryThatRefusesLocksEndsTheCallInTheErrorPath) {
  PlayedBefore game;
  CallerOptions options = game.dir.Door();
  options.preload = MQ_NO_LOCKS_PRELOAD;
  GameCall call(options);
  EXPECT_EQ(call.caller().WaitForExit(), 0) << call.Tail();

  std::vector<std::string> log = game.dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].substr(0, 54), "Quillwork: ERROR #  75  in Line 140  ON 12-21-2026 AT ");
  EXPECT_EQ(log[1], "  cannot lock PLAYER.LCK: No locks available");
  EXPECT_FALSE(call.Sent(kPressEnter)) << "the name is claimed before the game starts";
  game.ExpectGameFilesAsTheyWere();
  EXPECT_FALSE(Rewritten(game.dir, "DOOR.SYS")) << "the error path writes no drop file";
}

// The door started as the unprivileged user "nobody" (the board's user here), the caller on its
// standard I/O, which the harness opens before the door gives up root's rights; nullopt where
// the tests cannot start it so.
std::optional<CallerOptions> AsTheBoardsUser(CallerOptions options) {
  passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) return std::nullopt;
  const std::string& program = options.program;
  if (RunUnprivileged([&] { return access(program.c_str(), X_OK) == 0 ? 0 : 1; }) != 0) {
    return std::nullopt;
  }
  options.unprivileged = true;
  options.line = CallerLine::kPtyStdio;
  return options;
}

// A trial game as root left the lock files to root (mode 0644, as root's umask made them): the
// next call, as the board's user, ends in the error path with error 70, and the cause names the
// file, its owner and the user the door runs as.
TEST(GameNodesTest, LockFilesOfAnotherUserEndTheCallWith70NamingOwnerAndDoorsUser) {
  struct Row {
    const char* lock_file;
    bool after_opening;  // the file is first used after the opening screen
    std::string cause;
  } rows[] = {
      {"PLAYER.LCK", false,
       "  cannot open the claim file PLAYER.LCK: Permission denied (the file belongs to root; "
       "the door runs as nobody)"},
      {"MARBLEQ.LCK", true,
       "  cannot open the lock file MARBLEQ.LCK: Permission denied (the file belongs to root; "
       "the door runs as nobody)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lock_file);
    PlayedBefore game;
    chmod(game.dir.Path("").c_str(), 0777);
    game.dir.Write(row.lock_file, "");
    chmod(game.dir.Path(row.lock_file).c_str(), 0644);
    std::optional<CallerOptions> options = AsTheBoardsUser(game.dir.Door());
    if (!options) GTEST_SKIP() << "the door cannot be run as another user here";
    GameCall call(*options);
    if (row.after_opening) call.PressEnter();
    EXPECT_EQ(call.caller().WaitForExit(), 0) << call.caller().ProgramOutput() << call.Tail();

    std::vector<std::string> log = game.dir.Lines("QLWORK.ERR");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].substr(0, 54), "Quillwork: ERROR #  70  in Line 140  ON 12-21-2026 AT ");
    EXPECT_EQ(log[1], row.cause);
    game.ExpectGameFilesAsTheyWere();
  }
}

// The caller hangs up, or the BBS ends the door, while it waits for a hung node: the call ends
// as a lost carrier does, with the drop file written back, and the game's files stay as they
// are.
TEST(GameNodesTest, AHangUpOrASignalEndsTheWaitForAHungNode) {
  for (bool hang_up : {true, false}) {
    SCOPED_TRACE(hang_up ? "hang-up" : "SIGTERM");
    PlayedBefore game;
    LockHolder hung_node(game.dir.Path("MARBLEQ.LCK"));
    ASSERT_TRUE(hung_node.held());
    GameCall call(game.dir.Door());
    call.PressEnter();
    if (hang_up) {
      call.caller().HangUp();
    } else {
      call.caller().Signal(SIGTERM);
    }
    EXPECT_EQ(call.caller().WaitForExit(), 0) << call.Tail();

    EXPECT_FALSE(game.dir.Read("QLWORK.ERR").has_value()) << "an orderly end";
    game.ExpectGameFilesAsTheyWere();
    EXPECT_TRUE(Rewritten(game.dir, "DOOR.SYS")) << "the drop file is written back";
    EXPECT_EQ(game.dir.Lines("DOOR.SYS").size(), 52u);
  }
}

// The caller hangs up while the save waits for another node, which lets go a moment later: the
// answers are saved all the same, as the wait goes on for a grace counted from the hang-up. The
// clock runs as fast as the test's here, so that the grace is a second of the test's too.
TEST(GameNodesTest, AnswersAreSavedWhenTheOtherNodeLetsGoJustAfterTheHangUp) {
  PlayedBefore game;
  GameCall call(game.dir.Door({"MARBLEQ.CFG", "/FD"}, 1));
  call.Open();
  call.AwaitQuestion(3);
  LockHolder other_node(game.dir.Path("MARBLEQ.LCK"));
  ASSERT_TRUE(other_node.held());
  call.Answer(3, Known(3).answer, true);
  call.Quit(4);
  ASSERT_TRUE(call.caller().WaitForScreenText("Waiting for another node ...")) << call.Tail();
  call.caller().HangUp();
  usleep(300000);
  other_node.Release();
  EXPECT_EQ(call.caller().WaitForExit(), 0);

  EXPECT_FALSE(game.dir.Read("QLWORK.ERR").has_value());
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 1, "CIC"));
  EXPECT_TRUE(Rewritten(game.dir, "DOOR.SYS")) << "the drop file is written back";
}

// A game directory with two nodes, each with its drop file in a folder of its own, for a caller
// of the first name on node 1 and of the second on node 2.
struct TwoNodes {
  TwoNodes(const std::string& first_name, const std::string& second_name) {
    UseKnownQuestions(dir);
    for (int node = 1; node <= 2; ++node) {
      std::string folder = "node" + std::to_string(node);
      std::filesystem::create_directory(dir.Path(folder));
      dir.Write("NODE" + std::to_string(node) + ".CFG", ConfigFor(folder + "/DOOR.SYS"));
      dir.DoorSysFor(node == 1 ? first_name : second_name, folder + "/DOOR.SYS");
    }
  }
  CallerOptions Node(int node) const {
    return dir.Door({"NODE" + std::to_string(node) + ".CFG", "/FD"});
  }

  GameDir dir;
};

TEST(GameNodesTest, TheSameNameOnASecondNodeIsToldSoAndTouchesNoGameFile) {
  struct Row {
    std::string before;  // PLAYER.DAT before the calls
    int first_question;
    std::string after;
    int score;
  } rows[] = {
      {"", 1, PlayerRecord(kNora, kToday, 2, "CI"), 50},
      {PlayerRecord(kNora, "12-20-2026", 2, "CI"), 3, PlayerRecord(kNora, kToday, 2, "CICI"), 50},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.before.empty() ? "new name" : "returning name");
    TwoNodes nodes(kNora, kNora);
    if (!row.before.empty()) nodes.dir.Write("PLAYER.DAT", row.before);
    GameCall first(nodes.Node(1));
    first.Open();
    first.AwaitQuestion(row.first_question);
    MakeOld(nodes.dir, "node2/DOOR.SYS");

    GameCall second(nodes.Node(2));
    ASSERT_TRUE(second.caller().WaitForText("You are already playing on another node."))
        << second.Tail();
    EXPECT_EQ(second.caller().WaitForExit(), 0) << second.Tail();
    EXPECT_TRUE(second.Sent("Thank you for using")) << "the farewell";
    EXPECT_FALSE(second.Sent(kPressEnter)) << "no opening screen";
    EXPECT_TRUE(Rewritten(nodes.dir, "node2/DOOR.SYS")) << "the drop file is written back";
    EXPECT_EQ(nodes.dir.Read("PLAYER.DAT"), row.before);
    EXPECT_FALSE(nodes.dir.Read("MARBLEQ.BUL").has_value());

    int n = row.first_question;
    first.Answer(n, Known(n).answer, true);
    first.Answer(n + 1, "Z", false);
    first.Quit(n + 2);
    first.Finish();
    EXPECT_EQ(nodes.dir.Read("PLAYER.DAT"), row.after) << "one record, the first call's";
    EXPECT_EQ(nodes.dir.Read("MARBLEQ.BUL"), TopTenData({{row.score, kNora}}));
  }
}

// Two names whose 31-bit hashes meet play at the same time, each on a node of its own.
TEST(GameNodesTest, DifferentNamesPlayAtTheSameTimeWhateverTheirHashes) {
  const std::string ada = "Ada Stone21739", other_ada = "Ada Stone47884";
  TwoNodes nodes(ada, other_ada);
  GameCall first(nodes.Node(1));
  first.Open();
  first.AwaitQuestion(1);

  GameCall second(nodes.Node(2));
  second.Open();
  second.Answer(1, Known(1).answer, true);
  second.Quit(2);
  second.Finish();
  EXPECT_FALSE(second.Sent("You are already playing on another node."));

  first.Answer(1, "Z", false);
  first.Quit(2);
  first.Finish();
  EXPECT_FALSE(nodes.dir.Read("QLWORK.ERR").has_value());
  EXPECT_EQ(nodes.dir.Read("PLAYER.DAT"),
            PlayerRecord(other_ada, kToday, 1, "C") + PlayerRecord(ada, kToday, 1, "I"));
}

}  // namespace
}  // namespace mq::testing
