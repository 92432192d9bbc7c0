#include "door/door_config.h"

#include <gtest/gtest.h>

#include <map>

#include "machine/failure.h"

namespace mq::door {
namespace {

EnvLookup Env(std::map<std::string, std::string> values) {
  return [values](const std::string& name) {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  };
}

TEST(DoorConfigTest, PlaceHoldersReplacedInOrderAtTheirFirstOccurrenceOnly) {
  DoorConfig config = ParseDoorConfig(
      "  %pcbdrive%%pcbdir%\\pcboard.sys  \r\n Marble Hall \r\nJane\r\nDoe\r\n3\r\n",
      Env({{"PCBDRIVE", "C:"}, {"PCBDIR", "\\Pcb"}}));
  EXPECT_EQ(config.DropFilePath, "C:\\Pcb\\PCBOARD.SYS");
  EXPECT_EQ(config.BbsName, "Marble Hall");
  EXPECT_EQ(config.SysopFirstName, "Jane");
  EXPECT_EQ(config.SysopLastName, "Doe");
  EXPECT_EQ(config.rest, std::vector<std::string>{"3"});

  EXPECT_EQ(SubstitutePlaceHolders("%PCBDIR%%PCBDIR%%WCNODEID%%PCBNODE%",
                                   Env({{"PCBDIR", "D"}, {"PCBNODE", "2"}, {"WCNODEID", "9"}})),
            "D%PCBDIR%92");
  EXPECT_EQ(SubstitutePlaceHolders("%PCBDRIVE%X", Env({})), "X");
}

TEST(DoorConfigTest, FewerThanFourLinesIsInputPastEnd) {
  for (const char* bytes : {"", "DOOR.SYS\r\n", "DOOR.SYS\r\nBoard\r\nJane"}) {
    try {
      ParseDoorConfig(bytes, Env({}));
      FAIL() << bytes;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kInputPastEnd);
    }
  }
  EXPECT_NO_THROW(ParseDoorConfig("DOOR.SYS\nBoard\nJane\nDoe", Env({})));
}

}  // namespace
}  // namespace mq::door
