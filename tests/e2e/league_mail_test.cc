// A league of three boards over real binkd mailers on loopback: calls played on two members,
// their scores exported and carried to the hub by a poll, tossed there into the league's
// standings, carried back by the next poll and tossed at each member, whose league bulletin then
// lists the players of both boards and is shown by the door. A member whose link has no session
// password gets its packet into the hub's non-secure inbound, where it is refused.
#include <gtest/gtest.h>

#include "e2e/league_boards.h"

namespace mq::testing {
namespace {

// The league bulletin's rows 1 to 10 (lines 4 to 13), as the board's own has them.
std::vector<std::string> BulletinRows(const GameDir& dir) {
  std::vector<std::string> lines = dir.Lines("LEAGUE.BLT");
  if (lines.size() != 14) return lines;
  return std::vector<std::string>(lines.begin() + 3, lines.begin() + 13);
}

std::vector<std::string> ExpectedRows() {
  std::string bulletin =
      PlainBulletin({{100, "Nora Glassby (Quartz Board)"}, {50, "Ada Pebble (Agate Board)"}},
                    "12-21-2026 at 11:00");
  std::vector<std::string> lines = CrLfLines(bulletin);
  return std::vector<std::string>(lines.begin() + 3, lines.begin() + 13);
}

// One call: `answers` typed at questions 1, 2, ..., then QUIT.
void PlayOn(LeagueBoard& board, const std::vector<std::pair<std::string, bool>>& answers) {
  GameCall call(board.dir().Door());
  call.Open();
  int n = 1;
  for (const auto& [typed, right] : answers) call.Answer(n++, typed, right);
  call.Quit(n);
  call.Finish();
}

TEST(LeagueMailTest, ScoresGoToTheHubAndTheStandingsComeBackToEveryMember) {
  LeagueBoard hub(kHubAddress, "Marble Hub");
  LeagueBoard quartz("21:1/101", "Quartz Board");
  LeagueBoard agate("21:1/102", "Agate Board");
  LeagueBoard onyx("21:1/103", "Onyx Board");  // its link has no session password
  hub.Configure("member = 21:1/101 21:1/102\r\nmember = 21:1/103\r\n");
  quartz.Configure("show_in_door = yes\r\n");
  agate.Configure();
  onyx.Configure();
  hub.mailer().Link(quartz.address(), "-", "quartz-secret");
  hub.mailer().Link(agate.address(), "-", "agate-secret");
  ASSERT_TRUE(hub.mailer().Serve()) << hub.mailer().Log();
  std::string hub_host = "127.0.0.1:" + std::to_string(hub.mailer().port());
  quartz.mailer().Link(kHubAddress, hub_host, "quartz-secret");
  agate.mailer().Link(kHubAddress, hub_host, "agate-secret");
  onyx.mailer().Link(kHubAddress, hub_host, "-");

  PlayOn(quartz, {{"BLUE", true}, {"mercury", true}});
  agate.dir().DoorSysFor("Ada Pebble");
  PlayOn(agate, {{"blue", true}, {"TIN", false}});
  if (HasFatalFailure()) return;

  for (LeagueBoard* member : {&quartz, &agate, &onyx}) {
    ToolRun exported = member->League("export");
    EXPECT_EQ(exported.exit_code, 0) << exported.output;
    EXPECT_NE(exported.output.find("attached for 21:1/100"), std::string::npos) << exported.output;
    EXPECT_EQ(member->mailer().Poll(kHubAddress), 0) << member->mailer().Log();
  }
  EXPECT_EQ(LeagueBoard::FilesEndingIn(hub.mailer().Inbound(), ".mql").size(), 2u);
  EXPECT_EQ(LeagueBoard::FilesEndingIn(hub.mailer().UnsecureInbound(), ".mql").size(), 1u);
  EXPECT_TRUE(
      LeagueBoard::FilesEndingIn(quartz.dir().Path("LEAGUE.OUT/21-1-100-0"), ".mql").empty())
      << "the mailer deletes a packet once sent";

  ToolRun tossed = hub.League("toss");
  EXPECT_EQ(tossed.exit_code, 0) << tossed.output;
  EXPECT_NE(tossed.output.find("from 21:1/101 (Quartz Board), 1 row\n"), std::string::npos)
      << tossed.output;
  EXPECT_NE(tossed.output.find("from 21:1/102 (Agate Board), 1 row\n"), std::string::npos);
  EXPECT_NE(tossed.output.find("refused mqs-21-1-103-0-"), std::string::npos);
  EXPECT_NE(tossed.output.find("found in the non-secure inbound"), std::string::npos);
  EXPECT_NE(tossed.output.find("of 2 boards, sent to 3 members"), std::string::npos);
  EXPECT_NE(hub.dir().Read("LEAGUE.LOG").value_or("").find("found in the non-secure inbound"),
            std::string::npos);

  for (LeagueBoard* member : {&quartz, &agate}) {
    EXPECT_EQ(member->mailer().Poll(kHubAddress), 0) << member->mailer().Log();
    ToolRun member_toss = member->League("toss");
    EXPECT_EQ(member_toss.exit_code, 0) << member_toss.output;
    EXPECT_NE(member_toss.output.find("tossed mqt-21-1-100-0-"), std::string::npos)
        << member_toss.output;
    EXPECT_EQ(BulletinRows(member->dir()), ExpectedRows()) << member->name();
    EXPECT_EQ(member->dir().Read("LEAGUE.BLT"), hub.dir().Read("LEAGUE.BLT"));
    EXPECT_EQ(member->dir().Read("LEAGUEG.BLT"), hub.dir().Read("LEAGUEG.BLT"));
  }
  hub.mailer().Stop();

  // The next call on the board that turned the league on sees both boards' players.
  GameCall call(quartz.dir().Door());
  call.Open();
  call.Quit(3);
  call.PressEnter();
  ASSERT_TRUE(call.caller().WaitForText("1. Nora Glassby (Quartz Board)")) << call.Tail();
  ASSERT_TRUE(call.caller().WaitForText("2. Ada Pebble (Agate Board)")) << call.Tail();
  call.PressEnter();
  EXPECT_EQ(call.caller().WaitForExit(), 0) << call.Tail();
}

}  // namespace
}  // namespace mq::testing
