// What the sysop wrote at start-up, as the caller and the files see it: the configuration file's
// environment names, and which drop file a call is read from.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/call_steps.h"
#include "e2e/game_call.h"
#include "support/game_dir.h"

namespace mq::testing {
namespace {

// A %NAME% in the board's name is the environment variable NAME only where that is set; a name
// that is no variable stays as the sysop wrote it.
TEST(StartChoicesTest, BoardNameInTheFarewellKeepsPercentNamesThatAreNoVariables) {
  struct Row {
    const char* line2;
    std::vector<std::pair<std::string, std::string>> env;
    const char* shown;
  } rows[] = {
      {"The 100%MQ_UNSET_FUN%Zone BBS", {}, "Please wait while The 100%MQ_UNSET_FUN%Zone BBS"},
      {"The %MQ_BOARD% BBS", {{"MQ_BOARD", "Pebble"}}, "Please wait while The Pebble BBS"},
      {"The %MQ_BOARD%Zone BBS", {{"MQ_BOARD", ""}}, "Please wait while The Zone BBS"},
  };
  for (const Row& row : rows) {
    GameDir dir;
    dir.DropFile("DOOR.SYS");
    dir.Write("MARBLEQ.CFG", "DOOR.SYS\r\n" + std::string(row.line2) + "\r\nAda\r\nPebbleton\r\n");
    CallerOptions options = dir.Door();
    options.env = row.env;
    PtyCaller caller(options);
    QuitAtTheFirstQuestion(caller);
    EXPECT_TRUE(caller.Screen().Shows(row.shown)) << row.line2 << "\n" << caller.Screen().Row(24);
  }
}

// The board puts BBSDEV_DRP in every door's environment; a --drop-file the sysop typed on the
// door's command line still names the call's drop file.
TEST(StartChoicesTest, DropFileSwitchWinsOverTheBbsdevDrpVariable) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  ScratchDir node;
  const std::string bbsdev = SampleDropFile("BBSDEV.DRP");
  WriteFile(node / "bbsdev.drp", bbsdev);
  CallerOptions options = dir.Door({"MARBLEQ.CFG", "/FD", "--drop-file", dir.Path("DOOR.SYS")});
  options.env.push_back({"BBSDEV_DRP", node / "bbsdev.drp"});
  const std::string door_sys = dir.Read("DOOR.SYS").value();
  PtyCaller caller(options);
  QuitAtTheFirstQuestion(caller);
  EXPECT_EQ(dir.Lines("PLAYER.DAT").at(0), "\"" + kNora + "\"") << "the DOOR.SYS caller played";
  EXPECT_NE(dir.Read("DOOR.SYS").value(), door_sys) << "DOOR.SYS is written back";
  EXPECT_EQ(ReadFile(node / "bbsdev.drp"), bbsdev);
}

}  // namespace
}  // namespace mq::testing
