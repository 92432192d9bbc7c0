// The lines of LEAGUE.CFG, and the door's reading of whether to show the league's top ten.
#include "bulletin/league_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/scratch_dir.h"

namespace mq::bulletin {
namespace {

TEST(LeagueSettingsTest, SplitsNamesAndValues) {
  // Names are lowered and blanks around both parts trimmed, while values keep their case and inner
  // blanks. The literal is split after \x1a because the "a" of "after" would be read as another
  // hex digit.
  SettingLines split = SplitSettings(
      "# comment\r\n; comment\r\n\r\n  League =  Marble League  \r\nMEMBER=21:1/1 21:1/2\n"
      "empty =\r\nno equals\r\n\x1a"
      "after = the end\r\n");
  ASSERT_EQ(split.settings.size(), 3u);
  EXPECT_EQ(split.settings[0].line, 4);
  EXPECT_EQ(split.settings[0].name, "league");
  EXPECT_EQ(split.settings[0].value, "Marble League");
  EXPECT_EQ(split.settings[1].name, "member");
  EXPECT_EQ(split.settings[1].value, "21:1/1 21:1/2");
  EXPECT_EQ(split.settings[2].value, "");
  // The line without an equals sign is a fault, and reading goes on past it; comments, blank lines
  // and what follows the Ctrl-Z are none.
  ASSERT_EQ(split.faults.size(), 1u);
  EXPECT_EQ(split.faults[0].line, 7);
}

// Anything doubtful means no league bulletin: a setting given twice, even with the same value, an
// empty file name or one broken line. Without a bulletin setting the name is LEAGUE.BLT.
TEST(LeagueSettingsTest, TheDoorShowsTheLeagueOnlyWhenToldYesOnce) {
  struct Case {
    std::string text;
    std::optional<std::string> bulletin;
  };
  const Case cases[] = {
      {"show_in_door = yes\r\n", "LEAGUE.BLT"},
      {"league = x\r\nSHOW_IN_DOOR = YES\r\nbulletin = C:\\BBS\\LG.TXT\r\n", "C:\\BBS\\LG.TXT"},
      {"show_in_door = no\r\n", std::nullopt},
      {"show_in_door = on\r\n", std::nullopt},
      {"bulletin = LG.TXT\r\n", std::nullopt},
      {"", std::nullopt},
      {"show_in_door = yes\r\nshow_in_door = yes\r\n", std::nullopt},
      {"show_in_door = yes\r\nbulletin =\r\n", std::nullopt},
      {"show_in_door = yes\r\nbulletin = A\r\nbulletin = B\r\n", std::nullopt},
      {"show_in_door = yes\r\nbroken line\r\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LeagueBulletinOf(c.text), c.bulletin) << c.text;
}

TEST(LeagueSettingsTest, ABulletinIsShownOnlyWhenItIsThere) {
  testing::ScratchDir dir;
  // LeagueBulletinToShow takes no path and looks in the current directory, so the test has to move
  // there first.
  testing::CurrentDir here(dir.path());
  EXPECT_EQ(LeagueBulletinToShow(), std::nullopt) << "no league";
  testing::WriteFile(dir / "league.cfg", "show_in_door = yes\r\n");
  EXPECT_EQ(LeagueBulletinToShow(), std::nullopt) << "no bulletin yet";
  // An empty file is enough, since only its presence counts.
  testing::WriteFile(dir / "League.Blt", "");
  EXPECT_EQ(LeagueBulletinToShow(), "LEAGUE.BLT") << "names in any letter case";
  std::filesystem::remove(dir / "league.cfg");
  // A directory of that name is found but cannot be read as a file.
  std::filesystem::create_directory(dir / "LEAGUE.CFG");
  EXPECT_EQ(LeagueBulletinToShow(), std::nullopt) << "a configuration that cannot be read";
}

}  // namespace
}  // namespace mq::bulletin
