// marbleq-league's command line: its commands, its usage, the faults of LEAGUE.CFG with their
// lines, and a run that stops, said on standard error and in LEAGUE.LOG.
#include "league/league_tool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fakes/fake_clock.h"
#include "support/scratch_dir.h"

namespace mq::league {
namespace {

struct ToolRun {
  int code;
  std::string out, err;
};

// Runs the tool inside the test process with string streams in place of standard output and error.
// The clock stands at 2026-12-21 11:00:00. The tool looks for its files in the current directory,
// so a test has to enter its scratch directory first.
ToolRun Tool(std::vector<std::string> args) {
  fakes::FakeClock clock({2026, 12, 21, 11, 0, 0, 0});
  std::ostringstream out, err;
  int code = RunLeagueTool(args, clock, out, err, "1.0.0");
  return {code, out.str(), err.str()};
}

constexpr char kMember[] =
    "league = Marble League\r\naddress = 21:1/101\r\nboard = Quartz Board\r\nhub = 21:1/100\r\n"
    "outbound = /nonexistent/outb\r\ninbound = /nonexistent/inb\r\n";

TEST(LeagueToolTest, UsageHelpAndVersion) {
  testing::ScratchDir dir;
  testing::CurrentDir here(dir.path());
  // No command, a misspelt one, a word too many after a command, and a word too many after an
  // option.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"tos"}, {"toss", "now"}, {"--help", "toss"}}) {
    ToolRun run = Tool(args);
    EXPECT_EQ(run.code, kLeagueUsage);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the usage line.
    EXPECT_EQ(run.err.rfind("Usage: marbleq-league export | toss | check\n", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
  ToolRun help = Tool({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: marbleq-league", 0), 0u);
  EXPECT_EQ(Tool({"--version"}).out, "marbleq-league 1.0.0\n");
  EXPECT_EQ(testing::EntryCount(dir.path()), 0) << "touching no file";
}

TEST(LeagueToolTest, CheckTellsEveryFaultWithItsLine) {
  testing::ScratchDir dir;
  testing::CurrentDir here(dir.path());
  ToolRun missing = Tool({"check"});
  EXPECT_EQ(missing.code, kLeagueStopped);
  EXPECT_EQ(missing.err, "LEAGUE.CFG: not found in the game directory\n");
  testing::WriteFile(dir / "LEAGUE.CFG",
                     std::string(kMember) + "member = 21:1/102\r\ncolour = 3\r\n");
  // A toss reports the same faults as a check would, all of them at once, and stops before it
  // looks for packets.
  ToolRun faulty = Tool({"toss"});
  EXPECT_EQ(faulty.code, kLeagueStopped);
  EXPECT_EQ(faulty.err,
            "LEAGUE.CFG:7: members are named at the hub only, and the hub is 21:1/100\n"
            "LEAGUE.CFG:8: \"colour\" is no league setting\n");
  // Once the capitalised file is removed, only "League.Cfg" is left, so the tool has to find it
  // whatever the case of its letters. Its messages still say LEAGUE.CFG.
  testing::WriteFile(dir / "League.Cfg", kMember);
  std::filesystem::remove(dir / "LEAGUE.CFG");
  ToolRun whole = Tool({"check"});
  EXPECT_EQ(whole.code, 0) << whole.err;
  EXPECT_EQ(whole.out, "LEAGUE.CFG: whole, a member of the hub 21:1/100\n");
}

TEST(LeagueToolTest, ARunThatStopsSaysWhyAndLogsIt) {
  testing::ScratchDir dir;
  testing::CurrentDir here(dir.path());
  testing::WriteFile(dir / "LEAGUE.CFG", kMember);
  // With a question file in place, what stops the toss is the inbound that cannot be listed.
  testing::WriteFile(dir / "MARBLEQ.DAT", "1\r\nBlue?,BLUE\r\n");
  ToolRun run = Tool({"toss"});
  EXPECT_EQ(run.code, kLeagueStopped);
  // The same sentence goes to both places: standard error puts the program's name before it, the
  // log the date and time.
  std::string line =
      "toss stopped: cannot list /nonexistent/inb: No such file or directory (error 76)";
  EXPECT_EQ(run.err, "marbleq-league: " + line + "\n");
  EXPECT_EQ(testing::ReadFile(dir / "LEAGUE.LOG"), "12-21-2026 11:00:00 " + line + "\r\n");
}

}  // namespace
}  // namespace mq::league
