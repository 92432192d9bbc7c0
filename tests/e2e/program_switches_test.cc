// The door hooked into a board without a wrapper script: --help and --version, the drop file
// named on the command line, one configuration file for every node through environment
// variables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/game_call.h"

namespace mq::testing {
namespace {

const std::string kNora = "Nora Glassby";  // the caller of the sample DOOR.SYS

// A program run in an empty directory, as a sysop tries it by hand.
CallerOptions InEmptyDirectory(const ScratchDir& dir, std::vector<std::string> args) {
  CallerOptions options;
  options.program = MQ_MARBLEQ_BINARY;
  options.args = std::move(args);
  options.working_directory = dir.path();
  options.fake_time = FakeTime{"2026-12-21 10:00:00", 4};
  return options;
}

std::vector<std::string> Entries(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  return names;
}

// --help and --version print to standard output and touch no file; only the whole command line
// counts, so a configuration path that looks like them is a configuration path.
TEST(ProgramSwitchesTest, HelpAndVersionPrintAndTouchNoFile) {
  struct Row {
    std::vector<std::string> args;
    std::string output;  // the start of what is printed
  } rows[] = {
      {{"--help"},
       "Usage: marbleq CONFIG-FILE [/FD | /N | *N | /%IRQ%] [--drop-file PATH] [--connect "
       "HOST:PORT]\n"},
      {{"--version"}, "marbleq " MQ_VERSION "\n"},
  };
  for (const Row& row : rows) {
    ScratchDir dir;
    PtyCaller program(InEmptyDirectory(dir, row.args));
    EXPECT_EQ(program.WaitForExit(), 0) << row.args[0];
    EXPECT_EQ(program.ProgramOutput().substr(0, row.output.size()), row.output) << row.args[0];
    EXPECT_EQ(Entries(dir), std::vector<std::string>{}) << row.args[0];
    EXPECT_EQ(program.Received(), "") << row.args[0] << ": nothing on the line";
  }
}

TEST(ProgramSwitchesTest, ConfigurationPathsThatLookLikeHelpAreConfigurationPaths) {
  struct Row {
    std::vector<std::string> args;
    std::string cause;
  } rows[] = {
      {{"MARBLEQ.CFG", "--help"}, "  configuration file MARBLEQ.CFG not found"},
      {{"/srv/--help.cfg"}, "  configuration file /SRV/--HELP.CFG not found"},
  };
  for (const Row& row : rows) {
    ScratchDir dir;
    PtyCaller program(InEmptyDirectory(dir, row.args));
    EXPECT_EQ(program.WaitForExit(), 0) << row.args[0];
    EXPECT_EQ(program.ProgramOutput().find("Usage:"), std::string::npos) << row.args[0];
    std::optional<std::string> log = ReadFile(dir / "QLWORK.ERR");
    ASSERT_TRUE(log) << row.args[0];
    EXPECT_EQ(log->substr(0, 38), "Quillwork: ERROR #  53  in Line 10  ON") << row.args[0];
    EXPECT_EQ(log->substr(log->find("\r\n") + 2), row.cause + "\r\n") << row.args[0];
  }
}

// A node directory holding the drop file in the board's letter case, beside a decoy that a path
// taken in upper case would find instead.
struct NodeDirectories {
  NodeDirectories() {
    UseKnownQuestions(dir);
    std::filesystem::create_directory(dir.Path("Node7"));
    std::filesystem::create_directory(dir.Path("NODE7"));
    dir.DoorSysFor(kNora, "Node7/door.sys");
    dir.DoorSysFor("Wrong Node", "NODE7/DOOR.SYS");
    decoy = dir.Read("NODE7/DOOR.SYS").value();
    drop_file = dir.Read("Node7/door.sys").value();
  }
  // The call played to its end, the first question quit; what the caller got.
  std::string Play(CallerOptions options) const {
    GameCall call(std::move(options));
    call.Open();
    call.Quit(1);
    call.Finish();
    EXPECT_EQ(dir.Lines("PLAYER.DAT").at(0), "\"" + kNora + "\"");
    EXPECT_NE(dir.Read("Node7/door.sys").value(), drop_file) << "written back where it was read";
    EXPECT_EQ(dir.Read("NODE7/DOOR.SYS").value(), decoy);
    EXPECT_FALSE(dir.Read("QLWORK.ERR").has_value()) << dir.Read("QLWORK.ERR").value_or("");
    return call.Received();
  }

  GameDir dir;
  std::string decoy, drop_file;
};

// --drop-file PATH or --drop-file=PATH, anywhere on the command line, names the drop file in place
// of configuration line 1 (which here names no drop file at all); the path is taken as given.
TEST(ProgramSwitchesTest, DropFileSwitchNamesTheDropFileAsGiven) {
  for (bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "--drop-file=PATH" : "--drop-file PATH");
    NodeDirectories nodes;
    nodes.dir.Write("MARBLEQ.CFG", "NOWHERE.BBS\r\nMarble Hall BBS\r\nAda\r\nPebbleton\r\n");
    std::string path = nodes.dir.Path("Node7/door.sys");
    std::vector<std::string> args = {"--drop-file", path, "MARBLEQ.CFG", "/FD"};
    if (joined) args = {"MARBLEQ.CFG", "--drop-file=" + path, "/FD"};
    nodes.Play(nodes.dir.Door(args));
  }
}

// One configuration file for every node: %NAME% takes the environment variable NAME on any line,
// its value in its own letter case.
TEST(ProgramSwitchesTest, ConfigurationLinesTakeEnvironmentVariables) {
  NodeDirectories nodes;
  nodes.dir.Write("MARBLEQ.CFG", "%NODE_DIR%/door.sys\r\n%BOARD%\r\nAda\r\nPebbleton\r\n");
  CallerOptions options = nodes.dir.Door();
  options.env = {{"NODE_DIR", nodes.dir.Path("Node7")}, {"BOARD", "Pebble Node 7"}};
  std::string received = nodes.Play(options);
  EXPECT_NE(received.find("Pebble Node 7"), std::string::npos) << "the farewell names the board";
}

}  // namespace
}  // namespace mq::testing
