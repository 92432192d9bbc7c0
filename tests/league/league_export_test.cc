// export on a real game directory with a fake clock: the packet made from the player file under
// the game's lock, attached for the hub; the sequence that only grows; and every way an export
// stops, leaving no packet that would never go.
#include "league/league_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "league/bso_outbound.h"
#include "league/league_board.h"
#include "league/packet_file.h"
#include "machine/failure.h"
#include "support/lock_probe.h"

namespace mq::league {
namespace {

// The path is relative to the game directory. The folder carries the hub's address 21:1/100.0 with
// hyphens, the file name the sending board's address and then the sequence, which is the fake
// clock's 2026-12-21 11:00:00 written as digits. Tests that look for a missing packet rely on this
// exact name.
const std::string kSent = "LEAGUE.OUT/21-1-100-0/mqs-21-1-101-0-20261221110000.mql";

std::string Record(const std::string& name, const std::string& date, const std::string& statuses) {
  std::string bytes = "\"" + name + "\"\r\n\"" + date + "\"\r\n2\r\n\"\"\r\n";
  for (char s : statuses)
    bytes += s == 'C' ? "\"CORRECT\"\r\n" : s == 'I' ? "\"INCORRECT\"\r\n" : "\"\"\r\n";
  return bytes;
}

std::string Export(LeagueBoard& board) {
  std::ostringstream out;
  ExportScores(board.config, board.clock, out);
  return out.str();
}

// What export stops with.
std::string StopOf(LeagueBoard& board) {
  try {
    Export(board);
  } catch (const machine::Failure& failure) {
    return std::to_string(failure.error_number()) + ": " + failure.what();
  }
  return "";
}

TEST(LeagueExportTest, OneRowPerPlayerOfTheCycleAttachedForTheHub) {
  LeagueBoard member(kQuartz);
  // Five records give two rows. The second Nora Glassby is passed over and not counted among those
  // left out; the two left out are Tom, for the control character in his name, and Ann, for a date
  // with dots. With two questions, Nora's "CI" makes 2 answered, 1 right, score 50, and Ada's
  // "CCI" makes 2, 2 and 100 as her third status is not read.
  std::string players = Record("Nora Glassby", "12-21-2026", "CI") +
                        Record("Ada, Pebble", "12-20-2026", "CCI") +  // more than the count
                        Record("Nora Glassby", "12-21-2026", "CC") +  // the game reads the first
                        Record("Tom\x07", "12-21-2026", "C") + Record("Ann", "21.12.2026", "C");
  testing::WriteFile(member.game / "PLAYER.DAT", players);
  EXPECT_EQ(Export(member),
            "exported sequence 20261221110000: 2 players, attached for 21:1/100; "
            "2 left out whose name or date a packet cannot carry\n");

  std::string packet = member.Read(kSent).value();
  std::vector<PacketRow> rows;
  PacketReader reader =
      ReadPacketFile(member.game / kSent, [&](const PacketRow& r) { rows.push_back(r); });
  // The packet has to be whole before its header and rows are worth comparing, so the test ends
  // here if it is not.
  ASSERT_TRUE(reader.whole()) << FaultText(reader);
  EXPECT_EQ(reader.header().league, "Marble League");
  EXPECT_EQ(reader.header().from, kQuartz);
  EXPECT_EQ(reader.header().board, "Board 101");
  EXPECT_EQ(reader.header().questions, member.Questions());
  // Only the first 19 characters, the date and the time to the second, are compared; whatever
  // follows them is left open.
  EXPECT_EQ(reader.header().time.substr(0, 19), "2026-12-21T11:00:00");
  ASSERT_EQ(rows.size(), 2u);
  // The rows are also looked for in the raw text, which pins the written form and the order of the
  // fields: name, answered, right, score, date.
  EXPECT_NE(packet.find("row \"Nora Glassby\" 2 1 50 12-21-2026\r\n"), std::string::npos) << packet;
  EXPECT_NE(packet.find("row \"Ada, Pebble\" 2 2 100 12-20-2026\r\n"), std::string::npos)
      << "the statuses up to the question count";

  OutboundFiles hub = OutboundFilesOf(member.config.outbound, 21, kHub);
  // The caret asks the mailer to delete the file once it is sent. The path is compared in its
  // canonical form, with links resolved, and canonical needs the packet to exist.
  EXPECT_EQ(testing::ReadFile(hub.flo),
            "^" + std::filesystem::canonical(member.game / kSent).string() + "\n");
  // A busy flag left behind would keep the mailer from calling the hub.
  EXPECT_FALSE(std::filesystem::exists(hub.bsy));
  EXPECT_EQ(member.Read("LEAGUE.SEQ"), "20261221110000\r\n");
  EXPECT_EQ(member.Read("PLAYER.DAT"), players) << "the game's files are only read";
  EXPECT_FALSE(member.Read("PLAYER.TMP").has_value());
  EXPECT_EQ(member.Read("LEAGUE.LOG"),
            "12-21-2026 11:00:00 exported sequence 20261221110000: 2 players, attached for "
            "21:1/100; 2 left out whose name or date a packet cannot carry\r\n");
}

TEST(LeagueExportTest, TheSequenceOnlyGrows) {
  LeagueBoard member(kQuartz);
  struct Case {
    std::optional<std::string> held;
    std::string next;
  };
  // The next sequence is the larger of the clock's digits and the held number plus one. A held
  // 20261221110000 at the same second gives 20261221110001, and 99999999999999 gives a number of
  // 15 digits, so a sequence need not be readable as a time. A held 5 is far below the clock and
  // gives way to it.
  const Case cases[] = {
      {std::nullopt, "20261221110000"},
      {"20261221110000\r\n", "20261221110001"},   // twice in one second
      {"99999999999999\r\n", "100000000000000"},  // above the clock's
      {"5", "20261221110000"},                    // a clock ahead of the last one
  };
  for (const Case& c : cases) {
    // One board serves all the cases, and each export writes LEAGUE.SEQ, so the file must be set
    // or removed before each. Removing a file that is not there is no error.
    if (c.held) {
      testing::WriteFile(member.game / "LEAGUE.SEQ", *c.held);
    } else {
      std::filesystem::remove(member.game / "LEAGUE.SEQ");
    }
    EXPECT_NE(Export(member).find("exported sequence " + c.next + ": 0 players"),
              std::string::npos);
    EXPECT_EQ(member.Read("LEAGUE.SEQ"), c.next + "\r\n");
  }
}

TEST(LeagueExportTest, TheHubThatPlaysPutsItsPacketInItsOwnInbound) {
  LeagueBoard hub;
  EXPECT_EQ(StopOf(hub),
            "5: the hub 21:1/100 is no member of its league: its board has nothing to export");
  hub.config.members.push_back(kHub);
  // ParseLeagueConfig hands the members over sorted, so a list changed by hand is sorted again to
  // keep that order.
  std::sort(hub.config.members.begin(), hub.config.members.end());
  EXPECT_EQ(Export(hub),
            "exported sequence 20261221110000: 0 players, into the hub's own inbound\n");
  EXPECT_TRUE(testing::ReadFile(hub.config.inbound + "/mqs-21-1-100-0-20261221110000.mql"));
  // The attach file would be named by net and node in hexadecimal: net 1 is 0001 and node 100 is
  // 0064. The hub sends itself nothing, so there must be none.
  EXPECT_FALSE(std::filesystem::exists(hub.config.outbound + "/00010064.flo"));
}

TEST(LeagueExportTest, AnExportThatStopsLeavesNoPacketBehind) {
  struct Case {
    const char* name;
    std::function<void(LeagueBoard&)> prepare;
    std::string stop;
  };
  // An empty stop means that the case checks only that the export stops, not what it says. A fresh
  // board is made for each case, so a file damaged by one cannot reach the next.
  const Case cases[] = {
      {"no question file", [](LeagueBoard& b) { std::filesystem::remove(b.game / "MARBLEQ.DAT"); },
       "53: MARBLEQ.DAT not found"},
      {"a player file cut short",
       [](LeagueBoard& b) {
         testing::WriteFile(b.game / "PLAYER.DAT", "\"Nora\"\r\n\"12-21-2026\"\r\n");
       },
       ""},
      {"a sequence file that holds none",
       [](LeagueBoard& b) { testing::WriteFile(b.game / "LEAGUE.SEQ", "twelve\r\n"); },
       "13: LEAGUE.SEQ holds no sequence number"},
      {"a mailer in a session with the hub",
       [](LeagueBoard& b) {
         testing::WriteFile(OutboundFilesOf(b.config.outbound, 21, kHub).bsy, "binkd\n");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LeagueBoard member(kQuartz);
    c.prepare(member);
    std::string stop = StopOf(member);
    EXPECT_FALSE(stop.empty());
    if (!c.stop.empty()) {
      EXPECT_EQ(stop, c.stop);
    }
    // A packet without its attachment would never be sent, and an attachment without its packet
    // would name a file that is not there, so both must be absent.
    EXPECT_FALSE(std::filesystem::exists(member.game / kSent));
    EXPECT_FALSE(std::filesystem::exists(OutboundFilesOf(member.config.outbound, 21, kHub).flo));
  }
  LeagueBoard busy(kQuartz);
  std::string bsy = OutboundFilesOf(busy.config.outbound, 21, kHub).bsy;
  testing::WriteFile(bsy, "binkd\n");
  EXPECT_EQ(StopOf(busy), "24: the mailer has held " + bsy + " for 60 seconds");
  // The wait passes on the fake clock: 60000 ms are counted without the test taking a minute.
  EXPECT_EQ(busy.clock.slept_ms(), 60000);
}

TEST(LeagueExportTest, TheGameFilesAreReadUnderTheGamesLock) {
  LeagueBoard member(kQuartz);
  testing::LockHolder other_node(member.game / "MARBLEQ.LCK");
  // Without the lock really held, the export would simply succeed and the test would prove nothing
  // about waiting.
  ASSERT_TRUE(other_node.held());
  std::string stop = StopOf(member);
  // The prefix compared is 42 characters long. The rest of the message is not pinned but is
  // printed when the check fails.
  EXPECT_EQ(stop.substr(0, 42), "24: Locked by another node for 30 seconds:") << stop;
  EXPECT_FALSE(std::filesystem::exists(member.game / kSent));
}

}  // namespace
}  // namespace mq::league
