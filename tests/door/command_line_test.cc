/*
 * Checks how the program's arguments become its settings, in two stages. ReadProgramArguments
 * takes out the long switches and their values and recognises a lone --help or --version, then
 * gives the rest as one upper-case line. ParseCommandLine splits such a line into the
 * configuration name, local mode, interrupt number and FOSSIL use. Most cases guard the border
 * between switches and paths, which may hold the same letters and slashes.
 */
#include "door/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mq::door {
namespace {

// The configuration name runs up to the first switch and keeps the blank before it, which is why
// most expected names end in one. A switch begins a word, so the slashes inside a path do not cut
// the name. An unknown switch such as /X ends it as well.
TEST(CommandLineTest, ChoicesFromTheLine) {
  struct Case {
    const char* line;
    // Stands in for %IRQ% only behind a slash: "/%IRQ%" with 7 gives interrupt 7, while the bare
    // word gives 0 and still ends the name.
    const char* irq_env;
    const char* config;
    // LOCAL as the first word is both the configuration name and the request for local mode.
    bool local;
    int irq;
    bool fossil;
  } cases[] = {
      {"MARBLEQ.CFG /FD", "", "MARBLEQ.CFG ", false, 0, true},
      {"MARBLEQ.CFG /5", "", "MARBLEQ.CFG ", false, 5, false},
      {"MARBLEQ.CFG *5", "", "MARBLEQ.CFG ", false, 5, false},
      {"MARBLEQ.CFG /12", "", "MARBLEQ.CFG ", false, 12, false},
      {"MARBLEQ.CFG /%IRQ%", "7", "MARBLEQ.CFG ", false, 7, false},
      {"MARBLEQ.CFG %IRQ%", "7", "MARBLEQ.CFG ", false, 0, false},
      {"MARBLEQ.CFG /%IRQ% /FD", "7", "MARBLEQ.CFG ", false, 7, true},
      {"MARBLEQ.CFG /X", "", "MARBLEQ.CFG ", false, 0, false},
      {"MARBLEQ.CFG", "", "MARBLEQ.CFG", false, 0, false},
      {"LOCAL", "", "LOCAL", true, 0, false},
      {"LOCALQ.CFG /FD", "", "LOCALQ.CFG ", false, 0, true},
      {"MARBLEQ.CFG local", "", "MARBLEQ.CFG ", true, 0, false},
      // Paths hold the letters of the switches without being them.
      {"/USR/LOCAL/BBS/MARBLEQ.CFG", "", "/USR/LOCAL/BBS/MARBLEQ.CFG", false, 0, false},
      {"/SRV/FD/MARBLEQ.CFG", "", "/SRV/FD/MARBLEQ.CFG", false, 0, false},
      {"/USR/LOCAL/BBS/MARBLEQ.CFG /5", "", "/USR/LOCAL/BBS/MARBLEQ.CFG ", false, 5, false},
      {"/SRV/FD/MARBLEQ.CFG /FD", "", "/SRV/FD/MARBLEQ.CFG ", false, 0, true},
      {"/SRV/%IRQ%/MARBLEQ.CFG *3", "7", "/SRV/%IRQ%/MARBLEQ.CFG ", false, 3, false},
      {"MARBLEQ.CFG /fd", "", "MARBLEQ.CFG ", false, 0, true},
      {"", "", "", false, 0, false},
  };
  for (const Case& c : cases) {
    CommandLineChoices choices = ParseCommandLine(c.line, c.irq_env);
    EXPECT_EQ(choices.config_name, c.config) << c.line;
    EXPECT_EQ(choices.local, c.local) << c.line;
    EXPECT_EQ(choices.irq_number, c.irq) << c.line;
    EXPECT_EQ(choices.use_fossil, c.fossil) << c.line;
  }
}

// Blanks or the ends of the line must stand on both sides, so neither a directory called LOCAL nor
// the word LOCALLY counts.
TEST(CommandLineTest, SwitchesAreWholeWordsInAnyCase) {
  EXPECT_TRUE(HasSwitch("MARBLEQ.CFG LOCAL", "LOCAL"));
  EXPECT_TRUE(HasSwitch("local", "LOCAL"));
  EXPECT_TRUE(HasSwitch("  LOCAL  ", "LOCAL"));
  EXPECT_FALSE(HasSwitch("/USR/LOCAL/MARBLEQ.CFG", "LOCAL"));
  EXPECT_FALSE(HasSwitch("MARBLEQ.CFG LOCALLY", "LOCAL"));
  EXPECT_FALSE(HasSwitch("", "LOCAL"));
}

TEST(CommandLineTest, ArgumentsAreJoinedBySingleBlanksInUpperCase) {
  const char* argv[] = {"marbleq", "marbleq.cfg", "/fd"};
  // The program's own name is left out, so a start without arguments gives an empty line.
  EXPECT_EQ(JoinArguments(3, argv), "MARBLEQ.CFG /FD");
  const char* alone[] = {"marbleq"};
  EXPECT_EQ(JoinArguments(1, alone), "");
}

// Puts a program name in front, so that the tables list just the real arguments. The pointers are
// not copied texts: they must outlive the result, as string literals do.
std::vector<const char*> Argv(std::vector<const char*> args) {
  args.insert(args.begin(), "marbleq");
  return args;
}

// --help and --version count only as the whole command line, so that no configuration path is
// ever taken for them; no argument at all is the door typed by hand.
TEST(CommandLineTest, HelpVersionAndNoneOnlyAsTheWholeCommandLine) {
  struct Case {
    std::vector<const char*> args;
    bool help;
    bool version;
    // Tells of no arguments, not of an empty line: a single empty argument leaves it false.
    bool none;
  } cases[] = {
      {{"--help"}, true, false, false},
      {{"--HELP"}, true, false, false},
      {{"--version"}, false, true, false},
      {{"MARBLEQ.CFG", "--help"}, false, false, false},
      {{"--help", "LOCAL"}, false, false, false},
      {{"/srv/--help.cfg"}, false, false, false},
      {{"--version.cfg"}, false, false, false},
      {{}, false, false, true},
      {{""}, false, false, false},
      {{"--drop-file", "DOOR.SYS"}, false, false, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = Argv(c.args);
    // The array has no null pointer at its end, unlike the one main receives, so the count alone
    // marks where it stops.
    ProgramArguments got = ReadProgramArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(got.help, c.help) << got.command_line;
    EXPECT_EQ(got.version, c.version) << got.command_line;
    EXPECT_EQ(got.none, c.none) << got.command_line;
  }
}

// The program's own switches come out of the command line, wherever they stand, with their
// values as given (a path keeps its case and its blanks).
TEST(CommandLineTest, ProgramSwitchesAnywhereWithTheirValuesAsGiven) {
  struct Case {
    std::vector<const char*> args;
    const char* command_line;
    // In the order drop file, connect address, problem.
    ProgramSwitches switches;
  } cases[] = {
      {{"--drop-file", "/n/Door.sys", "q.cfg", "/fd"}, "Q.CFG /FD", {"/n/Door.sys", "", ""}},
      {{"q.cfg", "--Drop-File=/n/Door.sys"}, "Q.CFG", {"/n/Door.sys", "", ""}},
      {{"--drop-file", "/n 7/DOOR.SYS", "Q.CFG", "LOCAL"},
       "Q.CFG LOCAL",
       {"/n 7/DOOR.SYS", "", ""}},
      {{"Q.CFG", "--drop-file"}, "Q.CFG", {"", "", "--drop-file needs a path"}},
      {{"Q.CFG", "--drop-file="}, "Q.CFG", {"", "", "--drop-file needs a path"}},
      {{"Q.CFG", "--connect", "127.0.0.1:4000"}, "Q.CFG", {"", "127.0.0.1:4000", ""}},
      {{"--CONNECT=[::1]:4000", "Q.CFG", "/FD"}, "Q.CFG /FD", {"", "[::1]:4000", ""}},
      {{"Q.CFG", "--connect"}, "Q.CFG", {"", "", "--connect needs HOST:PORT"}},
      {{"Q.CFG", "--drop-filex"}, "Q.CFG --DROP-FILEX", {"", "", ""}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = Argv(c.args);
    ProgramArguments got = ReadProgramArguments(static_cast<int>(argv.size()), argv.data());
    // Labels the case with its first argument, so a row added here needs at least one: front() of
    // an empty list is undefined.
    EXPECT_EQ(got.command_line, c.command_line) << c.args.front();
    EXPECT_EQ(got.switches.drop_file, c.switches.drop_file) << c.args.front();
    EXPECT_EQ(got.switches.connect, c.switches.connect) << c.args.front();
    EXPECT_EQ(got.switches.problem, c.switches.problem) << c.args.front();
  }
}

}  // namespace
}  // namespace mq::door
