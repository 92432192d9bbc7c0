#include "door/command_line.h"

#include <gtest/gtest.h>

namespace mq::door {
namespace {

TEST(CommandLineTest, ChoicesFromTheLine) {
  struct Case {
    const char* line;
    const char* irq_env;
    const char* config;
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
  EXPECT_EQ(JoinArguments(3, argv), "MARBLEQ.CFG /FD");
  const char* alone[] = {"marbleq"};
  EXPECT_EQ(JoinArguments(1, alone), "");
}

}  // namespace
}  // namespace mq::door
