// The door at the end of a call shows the league's top ten after the board's own, when the
// league's configuration turns it on and the league's bulletin is there; a board without a
// league, or with it turned off, ends its calls as before.
#include <gtest/gtest.h>

#include <string>

#include "bulletin/bulletin_text.h"
#include "e2e/game_call.h"

namespace mq::testing {
namespace {

constexpr char kLeagueHeading[] = "Marble League Top Ten Scores";

// A league bulletin as the league tool writes it, with one player of another board.
std::string LeagueBulletin() {
  bulletin::TopTenList list;
  for (int row = 1; row <= 10; ++row) list.Names[static_cast<size_t>(row)] = "NO NAME";
  list.Names[1] = "Ada Pebble (Quartz Board)";
  list.Scores[1] = 90;
  return bulletin::PlainBulletin(list, "Marble League", {2026, 12, 20, 23, 0, 0, 0});
}

constexpr char kLeagueLines[] =
    "league = Marble League\r\naddress = 21:1/101\r\nboard = Marble Hall\r\nhub = 21:1/100\r\n"
    "outbound = /var/spool/ftn/outb\r\ninbound = /var/spool/ftn/inb\r\n";

struct ShowingCase {
  const char* name;
  std::string config;         // LEAGUE.CFG, empty for none
  std::string bulletin_file;  // where the league's bulletin is put, empty for nowhere
  bool shown;
  size_t bulletin_lines = 14;  // of the bulletin's 14
  friend void PrintTo(const ShowingCase& c, std::ostream* out) { *out << c.name; }
};

class LeagueDoorTest : public ::testing::TestWithParam<ShowingCase> {};

TEST_P(LeagueDoorTest, ShowsTheLeagueTopTenAfterTheBoardsOwnOnlyWhenTurnedOn) {
  const ShowingCase& c = GetParam();
  KnownGame game;
  if (!c.config.empty()) game.dir.Write("LEAGUE.CFG", c.config);
  if (!c.bulletin_file.empty()) {
    std::filesystem::create_directories(
        std::filesystem::path(game.dir.Path(c.bulletin_file)).parent_path());
    std::vector<std::string> lines = CrLfLines(LeagueBulletin());
    std::string bytes;
    for (size_t i = 0; i < c.bulletin_lines; ++i) bytes += lines.at(i) + "\r\n";
    game.dir.Write(c.bulletin_file, bytes);
  }
  GameCall call(game.dir.Door());
  call.Open();
  call.Quit(1);
  call.PressEnter();  // the board's own top ten
  if (c.shown) {
    ASSERT_TRUE(call.caller().WaitForText("1. Ada Pebble (Quartz Board)")) << call.Tail();
    call.PressEnter();
  }
  EXPECT_EQ(call.caller().WaitForExit(), 0) << call.Tail();
  size_t own = call.Received().find("MARBLE QUIZ Top Ten Scores");
  size_t league = call.Received().find(kLeagueHeading);
  ASSERT_NE(own, std::string::npos);
  EXPECT_EQ(league != std::string::npos, c.shown);
  if (c.shown) {
    EXPECT_LT(own, league) << "the board's own list comes first";
  }
  EXPECT_NE(call.Received().find("Thank you for using "), std::string::npos);
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 0, ""));
}

INSTANTIATE_TEST_SUITE_P(
    Boards, LeagueDoorTest,
    ::testing::Values(
        ShowingCase{"TurnedOn", std::string(kLeagueLines) + "show_in_door = yes\r\n", "LEAGUE.BLT",
                    true},
        ShowingCase{"TurnedOnWithItsOwnBulletin",
                    std::string(kLeagueLines) + "show_in_door = YES\r\nbulletin = BLT\\LG.TXT\r\n",
                    "BLT/LG.TXT", true},
        ShowingCase{"TurnedOff", std::string(kLeagueLines) + "show_in_door = no\r\n", "LEAGUE.BLT",
                    false},
        ShowingCase{"LeftOut", kLeagueLines, "LEAGUE.BLT", false},
        ShowingCase{"NoLeague", "", "LEAGUE.BLT", false},
        ShowingCase{"NoBulletinYet", std::string(kLeagueLines) + "show_in_door = yes\r\n", "",
                    false},
        ShowingCase{"BulletinCutShort", std::string(kLeagueLines) + "show_in_door = yes\r\n",
                    "LEAGUE.BLT", false, 13},
        ShowingCase{"ConfigurationBroken",
                    std::string(kLeagueLines) + "show_in_door = yes\r\nnot a setting\r\n",
                    "LEAGUE.BLT", false}),
    [](const ::testing::TestParamInfo<ShowingCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mq::testing
