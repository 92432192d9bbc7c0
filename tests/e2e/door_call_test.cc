// Whole calls of the real program: a BBS starts it with a drop file, a pty plays the caller.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>

#include "e2e/call_steps.h"
#include "support/game_dir.h"
#include "support/line_checks.h"

namespace mq::testing {
namespace {

// The two press-ENTER prompts on the way to the question are used up by ToFirstQuestion, so
// ToTheEnd is given 2 and waits for the third, the bulletin's. Typing quit in small letters checks
// that the command is taken in either case.
TEST(DoorCallTest, DoorSysCallThatQuitsRewritesTheDropFileAndKeepsTheRecord) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  PtyCaller caller(dir.Door());
  ToFirstQuestion(caller);
  caller.Type("quit\r");
  ToTheEnd(caller, 2);
  std::vector<std::string> door_sys = dir.Lines("DOOR.SYS");
  ASSERT_EQ(door_sys.size(), 52u);
  EXPECT_EQ(door_sys[0], "COM1:");
  EXPECT_TRUE(door_sys[18] == "60" || door_sys[18] == "59") << door_sys[18];
  std::vector<std::string> player = dir.Lines("PLAYER.DAT");
  ASSERT_GE(player.size(), 4u);
  EXPECT_EQ(player[0], "\"Nora Glassby\"");
  EXPECT_EQ(player[1], "\"12-21-2026\"");
  // No answer was given before quitting, so the count is 0; the next test gives two answers and
  // finds 2 here.
  EXPECT_EQ(player[2], "0");
  EXPECT_TRUE(dir.Read("MARBLEQ.BUL").has_value());
  EXPECT_NE(caller.Received().find("Top Ten Scores"), std::string::npos);
}

TEST(DoorCallTest, AnswersInOtherCaseAndWrongOnesAreSavedWhenTheCallerHangsUp) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  auto [question, answer] = FirstQuestion(dir);
  PtyCaller caller(dir.Door());
  ToFirstQuestion(caller);
  std::string lower = answer;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char above 127 can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  caller.Type(lower + "\r");
  // The word CORRECT also occurs inside INCORRECT, so the exact line in PLAYER.DAT further down
  // settles how the answer was judged.
  ASSERT_TRUE(caller.WaitForText("CORRECT")) << caller.Received();
  // Row 21, column 15 is where ToFirstQuestion finds the answer prompt. Waiting for its fourth
  // appearance keeps the x from being typed before the second question is ready for it.
  ASSERT_TRUE(WaitForNth(caller, "\x1b[21;15f", 4));
  caller.Type("x\r");
  ASSERT_TRUE(caller.WaitForText("INCORRECT"));
  // Keeps reading for a moment after the verdict, so the hang-up comes once the second answer has
  // been dealt with.
  caller.Collect(500);
  caller.HangUp();
  EXPECT_EQ(caller.WaitForExit(), 0);
  std::vector<std::string> player = dir.Lines("PLAYER.DAT");
  ASSERT_GE(player.size(), 6u);
  // Right and wrong answers both count; the verdicts follow from index 4 in the order asked.
  EXPECT_EQ(player[2], "2");
  EXPECT_EQ(player[4], "\"CORRECT\"");
  EXPECT_EQ(player[5], "\"INCORRECT\"");
}

TEST(DoorCallTest, ShortDoorSysIsRewrittenWith32Lines) {
  GameDir dir;
  dir.DropFile("DOOR31.SYS");
  PtyCaller caller(dir.Door());
  QuitAtTheFirstQuestion(caller);
  EXPECT_EQ(dir.Lines("DOOR.SYS").size(), 32u);
}

TEST(DoorCallTest, CallerWithoutAnsiIsTurnedAway) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  PtyCaller caller(dir.Door());
  caller.AnswerCursorRequests(false);
  ASSERT_TRUE(caller.WaitForText("THIS DOOR REQUIRES ANSI GRAPHICS")) << caller.Received();
  // The door asks a second time before it gives up on ANSI.
  EXPECT_EQ(caller.CursorRequestsSeen(), 2);
  // No press-ENTER prompt has come before on this path, hence 0: the first one leads to the
  // farewell.
  ToTheEnd(caller, 0);
  EXPECT_FALSE(dir.Read("PLAYER.DAT").has_value());
}

// A first request left unanswered must not decide the matter: the reply to the second one is
// enough to reach the game, and no third is sent.
TEST(DoorCallTest, TerminalAnsweringOnlyTheSecondRequestPlays) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  PtyCaller caller(dir.Door());
  caller.AnswerOnlyRequest(2);
  ToFirstQuestion(caller);
  EXPECT_EQ(caller.CursorRequestsSeen(), 2);
  caller.Type("QUIT\r");
  ToTheEnd(caller, 2);
}

TEST(DoorCallTest, HangUpAtTheOpeningScreenStillSavesAndExits) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  PtyCaller caller(dir.Door());
  ASSERT_TRUE(WaitForNth(caller, kPressEnter, 1));
  caller.HangUp();
  EXPECT_EQ(caller.WaitForExit(), 0);
  std::vector<std::string> player = dir.Lines("PLAYER.DAT");
  ASSERT_GE(player.size(), 3u);
  EXPECT_EQ(player[0], "\"Nora Glassby\"");
  EXPECT_EQ(dir.Lines("DOOR.SYS").size(), 52u);
}

// The caller hangs up, or the BBS sends SIGHUP, while the door sleeps at a prompt with the next
// thing due (the status line's half minute at 10:00:30) some 25 seconds away: the wait ends at
// the hang-up itself and the call ends at once, saved as after any hang-up.
TEST(DoorCallTest, HangUpDuringALongIdleWaitEndsTheCallAtOnce) {
  // 0 stands for closing the caller's end; with SIGHUP the caller's end stays open and the signal
  // alone has to end the wait.
  for (int signal_number : {0, SIGHUP}) {
    SCOPED_TRACE(signal_number == 0 ? "the line closed" : "SIGHUP");
    GameDir dir;
    dir.DropFile("DOOR.SYS");
    PtyCaller caller(dir.Door({"MARBLEQ.CFG", "/FD"}, 1, "2026-12-21 10:00:01"));
    ASSERT_TRUE(WaitForNth(caller, kPressEnter, 1)) << caller.Received();
    caller.Collect(500);  // the door sleeps in its wait now
    // Taken after the start-up and the pause, so that the time measured is the door's reaction
    // alone.
    const auto hung_up = std::chrono::steady_clock::now();
    if (signal_number == 0) {
      caller.HangUp();
    } else {
      caller.Signal(signal_number);
    }
    EXPECT_EQ(caller.WaitForExit(), 0);
    // The cast drops fractions, so 9.9 seconds counts as 9 and passes, while sleeping on to
    // 10:00:30 would take about 25 and fail.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - hung_up);
    EXPECT_LT(seconds.count(), 10) << "ended at the next deadline, not at the hang-up";
    ASSERT_TRUE(dir.Read("PLAYER.DAT").has_value());
    EXPECT_EQ(dir.Lines("PLAYER.DAT").at(0), "\"Nora Glassby\"");
  }
}

TEST(DoorCallTest, HangUpDuringTerminalDetectionEndsWithoutTheGame) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  PtyCaller caller(dir.Door());
  caller.AnswerCursorRequests(false);
  // Once the request is on the line the door is waiting for a reply that will not come, so the
  // hang-up lands inside the detection. No game has begun by then, which is why no record is
  // saved, unlike a hang-up at the opening screen.
  ASSERT_TRUE(caller.WaitForText("\x1b[6n"));
  caller.HangUp();
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_FALSE(dir.Read("PLAYER.DAT").has_value());
  EXPECT_EQ(dir.Lines("DOOR.SYS").size(), 52u) << "the drop file is written back";
}

TEST(DoorCallTest, KeyboardIdleLimitEndsTheCallWithItsMessage) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  // The 50 makes the door's clock run faster: five minutes are 300 seconds, which take about 6 at
  // that pace, well within the 60000 allowed for the message.
  PtyCaller caller(dir.Door({"MARBLEQ.CFG", "/FD"}, 50));
  ASSERT_TRUE(caller.WaitForText("Keyboard timeout after 5.0 minutes . . .", 60000))
      << caller.Received();
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_FALSE(dir.Read("PLAYER.DAT").has_value()) << "an idle call is not saved";
}

TEST(DoorCallTest, MissingConfigurationFileIsLoggedAsError53) {
  GameDir dir;
  PtyCaller caller(dir.Door({"NOSUCH.CFG", "/FD"}));
  // The exit status is 0 on the error path too, so failures are told apart by QLWORK.ERR.
  EXPECT_EQ(caller.WaitForExit(), 0);
  std::vector<std::string> log = dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u);
  // The first 53 characters end just before the time of day, which differs from run to run.
  EXPECT_EQ(log[0].substr(0, 53), "Quillwork: ERROR #  53  in Line 10  ON 12-21-2026 AT ");
  EXPECT_EQ(log[1], "  configuration file NOSUCH.CFG not found");
  EXPECT_TRUE(caller.Received().empty()) << "the line was never opened";
}

// A board that runs the door on a pty as its standard I/O and controlling terminal, with no
// QLWORK_COM1 set: before any drop file says so, the terminal may be the caller's, so a start-up
// failure shows nothing there, neither the error screen nor the error line.
TEST(DoorCallTest, MissingConfigurationFileOnTheCallersStandardIoSendsNothing) {
  GameDir dir;
  CallerOptions options = dir.Door({"NOSUCH.CFG", "/FD"});
  options.line = CallerLine::kPtyStdio;
  options.name_line = false;
  PtyCaller caller(options);
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_EQ(caller.Received(), "");
  std::vector<std::string> log = dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "  configuration file NOSUCH.CFG not found");
}

TEST(DoorCallTest, UserinfoDatOverridesDoorSysAndIsWrittenBack) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  dir.DropFile("USERINFO.DAT", "USERINFO.DAT");
  // Both drop files are present, so the name in the configuration decides which one is used.
  dir.Write("MARBLEQ.CFG", ConfigFor("USERINFO.DAT"));
  // Read before the door starts, to compare the whole file afterwards.
  std::string door_sys = dir.Read("DOOR.SYS").value();
  PtyCaller caller(dir.Door());
  QuitAtTheFirstQuestion(caller);
  EXPECT_EQ(dir.Read("DOOR.SYS").value(), door_sys) << "DOOR.SYS stays as the BBS wrote it";
  EXPECT_EQ(dir.Lines("USERINFO.DAT").size(), 19u);
}

}  // namespace
}  // namespace mq::testing

namespace mq::testing {
namespace {

// However the door ends, the BBS gets the line back as it was, with the caller still on it.
TEST(DoorCallTest, LineIsGivenBackAfterTheExit) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  PtyCaller caller(dir.Door());
  // This returns after the door has exited, so the checks below see the line as the BBS would get
  // it.
  QuitAtTheFirstQuestion(caller);
  ExpectSettingsGivenBack(caller);
  ExpectLineStillUp(caller);
}

TEST(DoorCallTest, LineIsGivenBackAfterTheErrorPath) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  // With the configuration still in place the door starts normally and shows its opening screen;
  // the missing question file stops it after Enter, when the line is already in use and has to be
  // restored.
  std::filesystem::remove(dir.Path("MARBLEQ.DAT"));
  PtyCaller caller(dir.Door());
  ASSERT_TRUE(WaitForNth(caller, kPressEnter, 1));
  caller.Type("\r");
  EXPECT_EQ(caller.WaitForExit(), 0);
  std::vector<std::string> log = dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u);
  // Cut at 36 characters, before the date.
  EXPECT_EQ(log[0].substr(0, 36), "Quillwork: ERROR #  53  in Line 130 ");
  EXPECT_EQ(log[1], "  File not found: MARBLEQ.DAT");
  ExpectSettingsGivenBack(caller);
  ExpectLineStillUp(caller);
}

TEST(DoorCallTest, LineIsGivenBackAfterSigterm) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  PtyCaller caller(dir.Door());
  ASSERT_TRUE(WaitForNth(caller, kPressEnter, 1));
  // The caller is still connected here, so the door must save as for a hang-up and yet leave the
  // line up.
  caller.Signal(SIGTERM);
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_TRUE(dir.Read("PLAYER.DAT").has_value()) << "ended like a lost carrier: saved";
  ExpectSettingsGivenBack(caller);
  ExpectLineStillUp(caller);
}

}  // namespace
}  // namespace mq::testing
