// The hub's toss of packets it must not take, each a real file in the mailer's inbound: one line
// in LEAGUE.LOG with the file, the reason and the time, the packet moved aside to LEAGUE.BAD
// unchanged, and the standings as they were. And names with commas, quotes and high bytes carried
// from a member's player file to the league's bulletin unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "e2e/league_boards.h"
#include "league/crc32.h"
#include "league/sha256.h"

namespace mq::testing {
namespace {

// Plays two boards against each other: a member exports its scores, the test carries the packet
// into the hub's inbound by hand, and the hub tosses it. Each refusal row gets a fresh League; its
// prepare function leaves one unacceptable file as refused.mql and returns the exact reason
// expected. The parameterised test then takes a snapshot of the hub, tosses and compares, so
// whatever history a row needs must be tossed inside prepare. The last test sends a good packet
// along the same path and follows the names through the packet's escapes and back.
constexpr char kHubMembers[] = "member = 21:1/101 21:1/102\r\n";

// The hub and a member whose player file holds Nora with two right answers.
struct League {
  League() {
    hub.Configure(kHubMembers);
    member.Configure();
    member.dir().Write("PLAYER.DAT", PlayerRecord(kNora, kToday, 2, "CC"));
  }
  // The member's export, taken from its outbound as the mailer would carry it.
  std::string Exported() {
    // A failed export is recorded with EXPECT because ASSERT cannot be used in a function that
    // returns a value; the caller then goes on with whatever was found, or with an empty string.
    ToolRun run = member.League("export");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    std::string dir = member.dir().Path("LEAGUE.OUT/21-1-100-0");
    std::vector<std::string> names = LeagueBoard::FilesEndingIn(dir, ".mql");
    if (names.empty()) return "";
    std::string bytes = ReadFile(dir + "/" + names.back()).value_or("");
    // Taking the packet out of the outbound lets a second call find only its own export, which the
    // row with an older and a newer packet relies on.
    std::filesystem::remove(dir + "/" + names.back());
    return bytes;
  }
  void Deliver(const std::string& name, const std::string& bytes, bool secure = true) {
    WriteFile((secure ? hub.mailer().Inbound() : hub.mailer().UnsecureInbound()) + "/" + name,
              bytes);
  }
  ToolRun Toss() { return hub.League("toss"); }

  LeagueBoard hub{kHubAddress, "Marble Hub"};
  // The address must be one of those in kHubMembers for the hub to take this board's packets, and
  // the board name is what the bulletin prints after each player.
  LeagueBoard member{"21:1/101", "Quartz Board"};
};

// The value of a header line ("sequence 2026...") of a packet.
std::string HeaderValue(const std::string& packet, const std::string& key) {
  // Skips the CR LF, the key and one space, so for "sequence" the value starts 8 + 3 = 11 bytes
  // past the match. The key must be present, since the result of find is used unchecked, and it
  // cannot be on the first line, which has no CR LF before it.
  size_t at = packet.find("\r\n" + key + " ") + key.size() + 3;
  return packet.substr(at, packet.find("\r\n", at) - at);
}

// The packet with `from` replaced by `to`, its checksum made right again.
std::string Rewritten(const std::string& packet, const std::string& from, const std::string& to) {
  std::string bytes = packet;
  // Only the first occurrence is replaced, and a `from` that is not in the packet makes replace
  // throw, which fails the test.
  bytes.replace(bytes.find(from), from.size(), to);
  // The search runs from the end so that the same text earlier in the packet is not taken for the
  // checksum line. The sum covers every byte before that line, including the line end just ahead
  // of it.
  size_t checksum = bytes.rfind("crc32 ");
  league::Crc32 crc;
  crc.Add(std::string_view(bytes).substr(0, checksum));
  return bytes.substr(0, checksum) + "crc32 " + league::Hex8(crc.value()) + "\r\n";
}

struct RefusalCase {
  const char* name;
  // Puts the packet to refuse in place; gives the reason the hub must give.
  std::function<std::string(League&)> prepare;
  // Must agree with the inbound that prepare delivers to, because the test looks for refused.mql
  // there before and after the toss.
  bool secure = true;
  // Without this, GoogleTest would print the parameter as raw bytes.
  friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

constexpr char kRefused[] = "refused.mql";

class LeagueRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LeagueRefusalTest, MovesThePacketAsideWithOneLineAndKeepsTheStandings) {
  const RefusalCase& c = GetParam();
  League league;
  // Has to come before the snapshots below: some rows toss a good packet first, which changes the
  // standings and may add to the log.
  std::string reason = c.prepare(league);
  std::string where =
      c.secure ? league.hub.mailer().Inbound() : league.hub.mailer().UnsecureInbound();
  std::string bytes = ReadFile(where + "/" + kRefused).value();
  // Kept as an optional, so standings that do not exist before the toss must still not exist after
  // it.
  std::optional<std::string> held = league.hub.dir().Read("LEAGUE.DAT");
  std::string log = league.hub.dir().Read("LEAGUE.LOG").value_or("");

  ToolRun run = league.Toss();
  EXPECT_EQ(run.exit_code, 0) << run.output;
  std::string moved = league.hub.dir().Path("LEAGUE.BAD/") + kRefused;
  std::string said = "refused " + std::string(kRefused) + ": " + reason + "; moved to " + moved;
  EXPECT_EQ(run.output, said + "\n");
  // Cuts off the log as it stood before this toss, leaving only what the toss added.
  std::string new_lines = league.hub.dir().Read("LEAGUE.LOG").value_or("").substr(log.size());
  // The first 17 characters fix the date, hour and minute; the two digits of the seconds and a
  // space follow unchecked, so the message starts at 20. Comparing all the rest also proves that
  // just one line was added.
  EXPECT_EQ(new_lines.substr(0, 17), "12-21-2026 11:00:") << new_lines;
  EXPECT_EQ(new_lines.substr(20), said + "\r\n");
  EXPECT_EQ(ReadFile(moved), bytes) << "moved unchanged";
  EXPECT_FALSE(std::filesystem::exists(where + "/" + kRefused));
  EXPECT_EQ(league.hub.dir().Read("LEAGUE.DAT"), held) << "the standings stay as they were";
}

INSTANTIATE_TEST_SUITE_P(
    Packets, LeagueRefusalTest,
    ::testing::Values(
        RefusalCase{"OfAnotherLeague",
                    [](League& l) {
                      l.member.Configure("");
                      std::string cfg = l.member.dir().Read("LEAGUE.CFG").value();
                      cfg.replace(cfg.find(kLeagueName), std::strlen(kLeagueName), "Other League");
                      l.member.dir().Write("LEAGUE.CFG", cfg);
                      l.Deliver(kRefused, l.Exported());
                      return std::string(
                          "of the league \"Other League\", not this board's \"Marble League\"");
                    }},
        RefusalCase{"FromABoardThatIsNoMember",
                    [](League& l) {
                      std::string cfg = l.member.dir().Read("LEAGUE.CFG").value();
                      // The replacement has the same 8 characters in length, and 21:1/999 is not
                      // among the addresses in kHubMembers.
                      cfg.replace(cfg.find("21:1/101"), 8, "21:1/999");
                      l.member.dir().Write("LEAGUE.CFG", cfg);
                      l.Deliver(kRefused, l.Exported());
                      return std::string("from 21:1/999, which is no member of the league");
                    }},
        RefusalCase{"OfAnotherFormatVersion",
                    [](League& l) {
                      std::string bytes = l.Exported();
                      // Overwrites the 16 bytes that open the packet and leaves the checksum
                      // stale, so this row also requires the hub to judge the version before the
                      // checksum.
                      bytes.replace(0, 16, "MARBLEQ-LEAGUE 2");
                      l.Deliver(kRefused, bytes);
                      return std::string("format version 2, where this board reads version 1");
                    }},
        RefusalCase{"WithABadChecksum",
                    [](League& l) {
                      std::string bytes = l.Exported();
                      // One byte changes, Nora to Mora, and the length and checksum line stay, so
                      // the sum alone can show the damage.
                      bytes[bytes.find("Nora")] = 'M';
                      l.Deliver(kRefused, bytes);
                      return std::string("bad checksum: the packet was damaged on the way");
                    }},
        RefusalCase{"CutShort",
                    [](League& l) {
                      std::string bytes = l.Exported();
                      // Removes the final CR LF and the eight characters before it, so no whole
                      // checksum line is left; the hub must call this cut short, not a bad
                      // checksum.
                      l.Deliver(kRefused, bytes.substr(0, bytes.size() - 10));
                      return std::string("cut short: the bytes end before the checksum line");
                    }},
        RefusalCase{"NotALeaguePacket",
                    [](League& l) {
                      l.Deliver(kRefused, std::string("\x01\x02PK\x03\x04 an archive\r\n"));
                      return std::string("not a league packet");
                    }},
        RefusalCase{"WrittenWrongUnderAGoodChecksum",
                    [](League& l) {
                      // The checksum is made right again so that the packet gets as far as the
                      // check of its rows, where 2 right of 2 must score 100.
                      l.Deliver(kRefused, Rewritten(l.Exported(), " 2 2 100 ", " 2 2 99 "));
                      return std::string("line 9: the score 99 is not that of 2 right of 2 (100)");
                    }},
        RefusalCase{"ADuplicate",
                    [](League& l) {
                      std::string bytes = l.Exported();
                      // The same bytes go in under another name, so the refusal has to come from
                      // the sequence held and not from the file name; an equal sequence counts as
                      // not newer.
                      l.Deliver("first.mql", bytes);
                      EXPECT_EQ(l.Toss().exit_code, 0);
                      l.Deliver(kRefused, bytes);
                      std::string sequence = HeaderValue(bytes, "sequence");
                      return "sequence " + sequence + " from 21:1/101 is not newer than the " +
                             sequence + " held: a replay or a duplicate";
                    }},
        RefusalCase{"OlderThanTheOneHeld",
                    [](League& l) {
                      std::string older = l.Exported();
                      // The second export must carry a higher sequence than the first; delivering
                      // them in reverse order then makes the first one stale.
                      std::string newer = l.Exported();
                      l.Deliver("newer.mql", newer);
                      EXPECT_EQ(l.Toss().exit_code, 0);
                      l.Deliver(kRefused, older);
                      return "sequence " + HeaderValue(older, "sequence") +
                             " from 21:1/101 is not newer than the " +
                             HeaderValue(newer, "sequence") + " held: a replay or a duplicate";
                    }},
        RefusalCase{"OfAnotherQuestionFile",
                    [](League& l) {
                      // Written before the export so that the packet carries the changed file's
                      // fingerprint, while the hub keeps the known questions. The reason shows the
                      // first 16 hex digits of each SHA-256.
                      std::string other = KnownQuestionFile() + "One more?,YES\r\n";
                      l.member.dir().Write("MARBLEQ.DAT", other);
                      l.Deliver(kRefused, l.Exported());
                      std::string hub_questions = league::Sha256Hex(KnownQuestionFile());
                      return "asks another question file (fingerprint " +
                             league::Sha256Hex(other).substr(0, 16) + "..., this board's " +
                             hub_questions.substr(0, 16) + "...)";
                    }},
        RefusalCase{"StandingsSentToTheHub",
                    [](League& l) {
                      l.Deliver("first.mql", l.Exported());
                      EXPECT_EQ(l.Toss().exit_code, 0);
                      l.Deliver(kRefused, l.hub.dir().Read("LEAGUE.TOP").value());
                      return std::string("a packet of standings, where the hub takes scores");
                    }},
        RefusalCase{"FoundInTheNonSecureInbound",
                    [](League& l) {
                      // The packet itself is a good one; the inbound it lies in is the sole ground
                      // for refusal.
                      l.Deliver(kRefused, l.Exported(), false);
                      return std::string(
                          "found in the non-secure inbound: only a session with the link's "
                          "password is trusted");
                    },
                    false}),
    [](const ::testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

// A member's players, named as its player file holds them, reach the league's bulletin and the
// hub's standings byte for byte (a player file holds no double quote in a name: the packet's
// own tests carry those).
TEST(LeagueTossTest, NamesWithCommasQuotesAndHighBytesTravelUnchanged) {
  League league;
  // The last name is split into two literals because the letter a is a hex digit and would
  // otherwise be read as part of the \xA4 escape.
  std::string names[] = {"Smith, John", "O'Neil \\ Ace",
                         "Jos\x82 Pe\xA4"
                         "a"};
  std::string players;
  for (const std::string& name : names) players += PlayerRecord(name, kToday, 1, "C");
  league.member.dir().Write("PLAYER.DAT", players);
  std::string packet = league.Exported();
  EXPECT_NE(packet.find("row \"Smith, John\" 1 1 100 12-21-2026\r\n"), std::string::npos) << packet;
  // Inside the packet a backslash becomes \x5c and high bytes become lower-case hex escapes, while
  // commas and apostrophes stand as they are.
  EXPECT_NE(packet.find("row \"O'Neil \\x5c Ace\" 1 1 100"), std::string::npos);
  EXPECT_NE(packet.find("row \"Jos\\x82 Pe\\xa4a\" 1 1 100"), std::string::npos);
  league.Deliver("names.mql", packet);
  ToolRun run = league.Toss();
  EXPECT_EQ(run.exit_code, 0) << run.output;
  std::string bulletin = league.hub.dir().Read("LEAGUE.BLT").value_or("");
  for (const std::string& name : names) {
    // The bulletin must hold the raw bytes again, with the escapes undone; the text on both sides
    // of the name shows that nothing was added or cut.
    EXPECT_NE(bulletin.find(". " + name + " (Quartz Board)"), std::string::npos) << name;
  }
  EXPECT_NE(league.hub.dir().Read("LEAGUE.DAT").value_or("").find(packet), std::string::npos)
      << "the hub holds the packet as it came";
}

}  // namespace
}  // namespace mq::testing
