// LEAGUE.CFG: every setting read and checked, each fault with its line number and its text.
#include "league/league_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mq::league {
namespace {

constexpr char kMember[] =
    "# Quartz Board in the Marble League\r\n"
    "league = Marble League\r\n"
    "address = 21:1/101\r\n"
    "board = Quartz Board\r\n"
    "HUB = 21:1/100\r\n"
    "outbound = /var/spool/ftn/outb/\r\n"
    "inbound = /var/spool/ftn/inb\r\n";

// Turns each fault into "line: message" so that a case can compare plain strings. It also checks,
// for whatever text a test passes in, that a config comes back exactly when there are no faults: a
// config beside a fault, or neither of the two, fails the test.
std::vector<std::string> Faults(const std::string& text) {
  ConfigOutcome outcome = ParseLeagueConfig(text);
  std::vector<std::string> faults;
  for (const bulletin::SettingFault& f : outcome.faults) {
    faults.push_back(std::to_string(f.line) + ": " + f.message);
  }
  EXPECT_EQ(outcome.config.has_value(), faults.empty());
  return faults;
}

TEST(LeagueConfigTest, AMemberWithTheDefaults) {
  ConfigOutcome outcome = ParseLeagueConfig(kMember);
  // The text after << is evaluated only when the assertion fails. That matters because a good file
  // has no faults, and at(0) on the empty list would throw.
  ASSERT_TRUE(outcome.config) << outcome.faults.at(0).message;
  const LeagueConfig& c = *outcome.config;
  EXPECT_EQ(c.league, "Marble League");
  EXPECT_EQ(c.address, (FtnAddress{21, 1, 101, 0}));
  EXPECT_EQ(c.board, "Quartz Board");
  EXPECT_EQ(c.hub, (FtnAddress{21, 1, 100, 0}));
  EXPECT_FALSE(c.IsHub());
  EXPECT_EQ(c.outbound, "/var/spool/ftn/outb") << "a trailing slash goes";
  EXPECT_EQ(c.outbound_zone, 21) << "the board's own zone";
  EXPECT_EQ(c.inbound, "/var/spool/ftn/inb");
  // Optional paths that the file leaves out come back as empty strings, not as paths derived from
  // the inbound or the outbound.
  EXPECT_EQ(c.unsecure_inbound, "");
  EXPECT_EQ(c.packets, "");
  EXPECT_EQ(c.refused, "");
  EXPECT_FALSE(c.show_in_door);
  EXPECT_EQ(c.bulletin, "LEAGUE.BLT");
}

TEST(LeagueConfigTest, AHubWithEverySetting) {
  std::string text = std::string(kMember) +
                     "unsecure_inbound = /var/spool/ftn/unsecure\r\n"
                     "outbound_zone = 2\r\n"
                     "packets = /var/spool/ftn/league\r\n"
                     "refused = /var/spool/ftn/league.bad\r\n"
                     "; members by address\r\n"
                     "member = 21:1/103   21:1/102\r\n"
                     "member = 21:1/101\r\n"
                     "show_in_door = Yes\r\n"
                     "bulletin = C:\\BBS\\LEAGUE.TXT\r\n";
  // The 14 characters replaced are exactly "HUB = 21:1/100". The hub's address becomes the board's
  // own 21:1/101, which makes this board the hub and lets the member lines through. The search is
  // case-sensitive, so it must spell the line as kMember does: a miss gives npos, and replace
  // would throw.
  text.replace(text.find("HUB = 21:1/100"), 14, "hub = 21:1/101");
  ConfigOutcome outcome = ParseLeagueConfig(text);
  ASSERT_TRUE(outcome.config);
  const LeagueConfig& c = *outcome.config;
  EXPECT_TRUE(c.IsHub());
  EXPECT_EQ(c.outbound_zone, 2);
  EXPECT_EQ(c.unsecure_inbound, "/var/spool/ftn/unsecure");
  EXPECT_EQ(c.packets, "/var/spool/ftn/league");
  EXPECT_EQ(c.refused, "/var/spool/ftn/league.bad");
  // The addresses come from two member lines, the first naming two of them with several spaces
  // between, in the order 103, 102, 101.
  std::vector<FtnAddress> members{{21, 1, 101, 0}, {21, 1, 102, 0}, {21, 1, 103, 0}};
  EXPECT_EQ(c.members, members) << "sorted";
  EXPECT_TRUE(c.IsMember({21, 1, 102, 0}));
  EXPECT_FALSE(c.IsMember({21, 1, 104, 0}));
  EXPECT_TRUE(c.show_in_door);
  EXPECT_EQ(c.bulletin, "C:\\BBS\\LEAGUE.TXT");
}

TEST(LeagueConfigTest, EveryFaultWithItsLine) {
  struct Case {
    std::string text;
    std::vector<std::string> faults;
  };
  const std::string m = kMember;
  const Case cases[] = {
      {"",
       {"0: no \"league\" setting", "0: no \"address\" setting", "0: no \"board\" setting",
        "0: no \"hub\" setting", "0: no \"outbound\" setting", "0: no \"inbound\" setting"}},
      {m + "league = Other\r\n", {"8: \"league\" is set twice (first on line 2)"}},
      {m + "colour = blue\r\n", {"8: \"colour\" is no league setting"}},
      {m + "just words\r\n", {"8: no \"=\" between a setting's name and its value"}},
      {m + "= 21:1/100\r\n", {"8: \"\" is no setting name"}},
      {m + "show in door = yes\r\n", {"8: \"show in door\" is no setting name"}},
      {m + "show_in_door = maybe\r\n", {"8: show_in_door: \"maybe\" is neither yes nor no"}},
      {m + "bulletin =\r\n", {"8: bulletin: no bulletin name"}},
      {m + "outbound_zone = 0\r\n", {"8: outbound_zone: \"0\" is no zone from 1 to 4095"}},
      {m + "outbound_zone = 21:1\r\n", {"8: outbound_zone: \"21:1\" is no zone from 1 to 4095"}},
      {m + "packets = spool/league\r\n", {"8: packets: \"spool/league\" is no full path"}},
      {m + "member = 21:1/102\r\n",
       {"8: members are named at the hub only, and the hub is 21:1/100"}},
      {m + "member = 21:1/102\r\ncolour = blue\r\n",
       {"8: members are named at the hub only, and the hub is 21:1/100",
        "9: \"colour\" is no league setting"}},
      {"league = Marble League\r\naddress = 21:1\r\nboard = B\r\nhub = 21:1/100\r\n"
       "outbound = /o\r\ninbound = /i\r\nmember = 21:1/102\r\n",
       {"2: address: \"21:1\" is no address zone:net/node or zone:net/node.point"}},
      {m + "unsecure_inbound = /var/spool/ftn/inb/\r\n",
       {"8: the non-secure inbound is the secure inbound: no packet could be trusted"}},
      {"league = Marble League\r\naddress = 21:1/100\r\nboard = Hub\r\nhub = 21:1/100\r\n"
       "outbound = /o\r\ninbound = /i\r\n",
       {"0: the hub names no member"}},
      {"league = Marble League\r\naddress = 21:1/100\r\nboard = Hub\r\nhub = 21:1/100\r\n"
       "outbound = /o\r\ninbound = /i\r\nmember = 21:1/101 21:1/101\r\nmember =\r\n",
       {"7: member: 21:1/101 is a member twice", "8: member: no member address"}},
  };
  // Whole lists are compared, so a fault too many, one missing or two in another order fails the
  // case.
  for (const Case& c : cases) EXPECT_EQ(Faults(c.text), c.faults) << c.text;
}

TEST(LeagueConfigTest, NamesAndAddressesAreChecked) {
  struct Case {
    std::string line;
    std::string fault;
  };
  // The limit is 40 characters, so 41 are one too many. The accented letter is the two bytes C3
  // and A9, both outside ASCII, and the message quotes them unchanged. A name that looks like an
  // address is still a valid name. An empty fault means the line is accepted.
  const Case cases[] = {
      {"league = " + std::string(41, 'L'),
       "2: league: \"" + std::string(41, 'L') + "\" is not 1 to 40 printable ASCII characters"},
      {"league = Caf\xC3\xA9 League",
       "2: league: \"Caf\xC3\xA9 League\" is not 1 to 40 printable ASCII characters"},
      {"league =", "2: league: \"\" is not 1 to 40 printable ASCII characters"},
      {"league = 21:1/101 Marble", ""},
  };
  for (const Case& c : cases) {
    std::string text = kMember;
    size_t line = text.find("league = Marble League");
    text.replace(line, std::string("league = Marble League").size(), c.line);
    std::vector<std::string> faults = Faults(text);
    EXPECT_EQ(faults.empty() ? "" : faults[0], c.fault) << c.line;
  }
  std::string text = kMember;
  // "address = 21:1/101" is 18 characters long. The new value keeps a good address and adds a
  // domain, so the fault shows that the whole value has to be an address, not just its beginning.
  text.replace(text.find("address = 21:1/101"), 18, "address = 21:1/101@fsxnet");
  EXPECT_EQ(Faults(text), std::vector<std::string>{
                              "3: address: \"21:1/101@fsxnet\" is no address zone:net/node or "
                              "zone:net/node.point"});
}

}  // namespace
}  // namespace mq::league
