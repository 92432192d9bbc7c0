/*
 * Checks how the door's configuration text becomes a DoorConfig: the first four lines, trimmed,
 * give the drop file path, the board's name and the sysop's two names, and later lines are kept in
 * order in rest. Variables reach the parser through a lookup function, so the tests need no change
 * to the process environment. Both substitution functions are also called directly, because they
 * treat unset names and repeats differently.
 */
#include "door/door_config.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "machine/failure.h"

namespace mq::door {
namespace {

// The lambda holds its own copy of the map, so the lookup stays valid after the argument is gone.
// Names match by exact case, and nullopt marks an unset name, distinct from one set to an empty
// string.
EnvLookup Env(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(DoorConfigTest, PlaceHoldersReplacedInOrderAtTheirFirstOccurrenceOnly) {
  // Upper-casing comes before substitution: %pcbdrive% finds PCBDRIVE, while the value \Pcb keeps
  // its lower-case letters.
  DoorConfig config = ParseDoorConfig(
      "  %pcbdrive%%pcbdir%\\pcboard.sys  \r\n Marble Hall \r\nJane\r\nDoe\r\n3\r\n",
      Env({{"PCBDRIVE", "C:"}, {"PCBDIR", "\\Pcb"}}));
  EXPECT_EQ(config.DropFilePath, "C:\\Pcb\\PCBOARD.SYS");
  EXPECT_EQ(config.BbsName, "Marble Hall");
  EXPECT_EQ(config.SysopFirstName, "Jane");
  EXPECT_EQ(config.SysopLastName, "Doe");
  EXPECT_EQ(config.rest, std::vector<std::string>{"3"});

  // The first %PCBDIR% gives D and the second stays as text; 9 and 2 then land where their names
  // stood.
  EXPECT_EQ(SubstitutePlaceHolders("%PCBDIR%%PCBDIR%%WCNODEID%%PCBNODE%",
                                   Env({{"PCBDIR", "D"}, {"PCBNODE", "2"}, {"WCNODEID", "9"}})),
            "D%PCBDIR%92");
  EXPECT_EQ(SubstitutePlaceHolders("%PCBDRIVE%X", Env({})), "X");
}

// One configuration file for every node: %NAME% on any line takes the environment variable NAME.
// Line 1 is upper-cased first, and there the four place-holders keep to their first occurrence.
TEST(DoorConfigTest, EnvironmentVariablesOnEveryLine) {
  // NODE and node differ only in case, and PORT holds text that looks like a reference, to show
  // that a substituted value is not expanded again.
  EnvLookup env = Env({{"NODE_DIR", "/srv/bbs/Node7"},
                       {"NODE", "7"},
                       {"node", "seven"},
                       {"BOARD", "Marble Hall"},
                       {"PCBDIR", "D"},
                       {"PORT", "%NODE%"},
                       {"EMPTY", ""}});
  DoorConfig config = ParseDoorConfig(
      "%node_dir%/door.sys\r\n%BOARD% node %NODE%\r\n%node%\r\n%UNSET%Doe\r\n%PORT%\r\n%NODE%\r\n",
      env);
  EXPECT_EQ(config.DropFilePath, "/srv/bbs/Node7/DOOR.SYS") << "the value keeps its case";
  EXPECT_EQ(config.BbsName, "Marble Hall node 7");
  EXPECT_EQ(config.SysopFirstName, "seven") << "outside line 1 the name is taken as written";
  EXPECT_EQ(config.SysopLastName, "%UNSET%Doe") << "an unset variable stays as written";
  EXPECT_EQ(config.rest, (std::vector<std::string>{"%NODE%", "7"}))
      << "lines 5 and 6 too; a value is not looked at again";

  // With keep_place_holders set, %PCBDIR% is passed over whole: its closing percent sign does not
  // open %NODE%. An empty name is no reference, so in %%NODE%% the second sign opens the name and
  // the result is %7%.
  struct Case {
    const char* text;
    bool keep_place_holders;
    const char* expected;
  } cases[] = {
      {"%PCBDIR%%PCBDIR%", true, "%PCBDIR%%PCBDIR%"},
      {"%PCBDIR%%PCBDIR%", false, "DD"},
      {"%PCBDIR%NODE%", true, "%PCBDIR%NODE%"},
      {"100% %NODE", false, "100% %NODE"},
      {"%%NODE%%", false, "%7%"},
      {"%NO-DE%", false, "%NO-DE%"},
      {"%%", false, "%%"},
      {"%", false, "%"},
      {"The 100%FUN%Zone BBS", false, "The 100%FUN%Zone BBS"},
      {"%FUN%%NODE%%FUN%", false, "%FUN%7%FUN%"},
      {"a%EMPTY%b", false, "ab"},
      {"%PCBNODE%", false, "%PCBNODE%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubstituteEnvironment(c.text, env, c.keep_place_holders), c.expected) << c.text;
  }
  // The lower-case %pcbdir% is upper-cased with the line and so counts as the second occurrence,
  // which stays as text; NODE is no place-holder and gives 7.
  EXPECT_EQ(ParseDoorConfig("%PCBDIR%\\%pcbdir%\\%NODE%\\DOOR.SYS\nB\nC\nD\n", env).DropFilePath,
            "D\\%PCBDIR%\\7\\DOOR.SYS");
  EXPECT_EQ(ParseDoorConfig("%PCBNODE%%UNSET%/DOOR.SYS\nB\nC\nD\n", env).DropFilePath,
            "%UNSET%/DOOR.SYS")
      << "on line 1 an unset place-holder still gives nothing";
}

TEST(DoorConfigTest, FewerThanFourLinesIsInputPastEnd) {
  // The third input has three lines, the last without a line end, and is still one short.
  for (const char* bytes : {"", "DOOR.SYS\r\n", "DOOR.SYS\r\nBoard\r\nJane"}) {
    try {
      ParseDoorConfig(bytes, Env({}));
      // Reached only when nothing was thrown; FAIL returns from the test, so the later inputs are
      // not tried.
      FAIL() << bytes;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kInputPastEnd);
    }
  }
  // Four lines are enough even when the last has no line end.
  EXPECT_NO_THROW(ParseDoorConfig("DOOR.SYS\nBoard\nJane\nDoe", Env({})));
}

}  // namespace
}  // namespace mq::door
