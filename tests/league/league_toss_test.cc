// The toss on a real game directory and spool with a fake clock: the hub's standings made of its
// members' packets and sent to each, replaced a board at a time, a damaged file never written
// over, standings made but not sent sent at the next toss; a member's standings and bulletins.
#include "league/league_toss.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "league/bso_outbound.h"
#include "league/hub_standings.h"
#include "league/league_board.h"
#include "league/packet_file.h"
#include "machine/failure.h"
#include "support/error_number.h"

namespace mq::league {
namespace {

// Returns what the toss printed. A failure is not caught here, so a test that expects one has to
// catch it around this call.
std::string Toss(LeagueBoard& board) {
  std::ostringstream out;
  TossPackets(board.config, board.clock, out);
  return out.str();
}

// Splits at the line feed only, so lines of a file with CRLF endings keep their carriage return,
// as the bulletin checks below expect.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The boards LEAGUE.DAT holds, in its order.
std::vector<HeldBoard> HeldBoards(const LeagueBoard& hub) {
  return ReadHeldStandings(hub.game / "LEAGUE.DAT").boards;
}

std::vector<std::string> Names(const std::string& path) {
  std::vector<std::string> names;
  ReadPacketFile(path, [&](const PacketRow& row) { names.push_back(row.name); });
  return names;
}

TEST(LeagueTossTest, TheHubMakesTheStandingsOfItsMembersAndSendsThemToEach) {
  LeagueBoard hub;
  // Each pair is a player's answered and right counts, and the players are numbered from 1 in the
  // order given. Here Player 101-1 scores 75 and Player 101-2 scores 100; in the next packet
  // Player 102-1 scores 50, and the second player, with nothing answered, gets no place in the
  // standings.
  std::string quartz = hub.Scores(kQuartz, 5, {{4, 3}, {2, 2}});
  std::string agate = hub.Scores(kAgate, 9, {{10, 5}, {0, 0}});
  // The packets are delivered in the reverse of the order in which the toss must report them, so
  // the report cannot simply follow their arrival.
  hub.Deliver("b.mql", agate);
  hub.Deliver("a.mql", quartz);
  hub.Deliver("notes.txt", "not ours");
  std::string said = Toss(hub);

  EXPECT_EQ(Lines(said), (std::vector<std::string>{
                             "tossed a.mql: sequence 5 from 21:1/101 (Board 101), 2 rows",
                             "tossed b.mql: sequence 9 from 21:1/102 (Board 102), 2 rows",
                             "standings sequence 20261221110000 of 2 boards, sent to 2 members"}));
  std::string held = hub.Read("LEAGUE.DAT").value();
  std::string top = hub.Read("LEAGUE.TOP").value();
  // LEAGUE.DAT ends with the very bytes of LEAGUE.TOP, so the standings can be taken from it again
  // if LEAGUE.TOP is lost.
  EXPECT_EQ(held, quartz + agate + top) << "the packets as they came, then the standings";
  EXPECT_EQ(Names(hub.game / "LEAGUE.TOP"),
            (std::vector<std::string>{"Player 101-2", "Player 101-1", "Player 102-1"}));
  EXPECT_EQ(testing::ReadFile(hub.spool / "inbound/notes.txt"), "not ours");
  EXPECT_FALSE(std::filesystem::exists(hub.spool / "inbound/a.mql")) << "tossed";
  // Each member has a copy in a folder of its own. The caret in the attach file has the mailer
  // delete what it sent, and a shared file would then be gone for the other member.
  for (FtnAddress member : {kQuartz, kAgate}) {
    std::string sent = hub.game / ("LEAGUE.OUT/" + AddressInFileName(member) +
                                   "/mqt-21-1-100-0-20261221110000.mql");
    EXPECT_EQ(testing::ReadFile(sent), top);
    OutboundFiles files = OutboundFilesOf(hub.config.outbound, 21, member);
    EXPECT_EQ(testing::ReadFile(files.flo), "^" + sent + "\n");
    EXPECT_FALSE(std::filesystem::exists(files.bsy)) << "the busy flag is let go";
  }
  std::vector<std::string> bulletin = Lines(hub.Read("LEAGUE.BLT").value());
  // Two heading lines and a third come before the places, so place n is at index n + 2: the first
  // at 3 and the tenth at 12. Places nobody holds are filled with "NO NAME".
  ASSERT_EQ(bulletin.size(), 14u);
  EXPECT_EQ(bulletin[0], "                          Marble League Top Ten Scores\r");
  EXPECT_EQ(bulletin[1], "                      Last updated on 12-21-2026 at 11:00\r");
  EXPECT_EQ(bulletin[3], "           1. Player 101-2 (Board 101)                         100\r");
  EXPECT_EQ(bulletin[5], "           3. Player 102-1 (Board 102)                          50\r");
  EXPECT_EQ(bulletin[6], "           4. NO NAME                                            0\r");
  EXPECT_TRUE(hub.Read("LEAGUEG.BLT").has_value());
}

TEST(LeagueTossTest, ANewerPacketReplacesItsBoardsRowsAndTheOthersStayAsTheyCame) {
  LeagueBoard hub;
  hub.config.members = {kHub, kQuartz, kAgate, kOnyx};
  std::string quartz = hub.Scores(kQuartz, 5, {{4, 3}});
  std::string onyx = hub.Scores(kOnyx, 2, {{3, 3}});
  hub.Deliver("q.mql", quartz);
  hub.Deliver("o.mql", onyx);
  Toss(hub);
  std::string newer_quartz = hub.Scores(kQuartz, 6, {{8, 8}});
  // Two packets of one board wait in the same toss, with sequences 3 and 4. Both are accepted,
  // which needs 3 to be taken before 4, as it would be refused once 4 is held. Only the rows of 4
  // remain in LEAGUE.DAT.
  std::string older_same_toss = hub.Scores(kAgate, 3, {{1, 0}});
  std::string agate = hub.Scores(kAgate, 4, {{2, 1}});
  std::string own = hub.Scores(kHub, 1, {{1, 1}});
  hub.Deliver("q2.mql", newer_quartz);
  hub.Deliver("a3.mql", older_same_toss);
  hub.Deliver("a4.mql", agate);
  hub.Deliver("h.mql", own);
  // The second toss runs a minute later by the fake clock, so its standings are not made in the
  // same second as the first.
  hub.clock.Advance(60000);
  std::string said = Toss(hub);

  EXPECT_NE(said.find("tossed a3.mql: sequence 3 from 21:1/102"), std::string::npos) << said;
  // The hub is a member here and its own rows count as the fourth board, but it is not sent the
  // standings it made.
  EXPECT_NE(said.find("of 4 boards, sent to 3 members"), std::string::npos) << said;
  std::string top = hub.Read("LEAGUE.TOP").value();
  // The order is by address, from 100 to 103, and not by arrival. Onyx sent nothing this time, and
  // its packet from the first toss is carried over byte for byte.
  EXPECT_EQ(hub.Read("LEAGUE.DAT"), own + newer_quartz + agate + onyx + top)
      << "in the order of the addresses";
  // Three players have a score of 100 and are ranked by their answers: 8 for Quartz, 3 for Onyx, 1
  // for the hub. Agate's player comes last with 50.
  EXPECT_EQ(
      Names(hub.game / "LEAGUE.TOP"),
      (std::vector<std::string>{"Player 101-1", "Player 103-1", "Player 100-1", "Player 102-1"}));

  // Two boards leave the members while their rows are still held. The next toss drops those rows
  // and names each board, while the hub's rows stay although it sent nothing new.
  hub.config.members = {kHub, kAgate};
  hub.Deliver("a5.mql", hub.Scores(kAgate, 5, {{2, 2}}));
  said = Toss(hub);
  EXPECT_NE(said.find("dropped the rows of 21:1/101, no member any more"), std::string::npos);
  EXPECT_NE(said.find("dropped the rows of 21:1/103, no member any more"), std::string::npos);
  std::vector<HeldBoard> boards = HeldBoards(hub);
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[0].board, kHub);
  EXPECT_EQ(boards[1].board, kAgate);
  EXPECT_EQ(boards[1].sequence, 5u);
}

TEST(LeagueTossTest, TheSamePacketTwiceInOneTossIsADuplicate) {
  LeagueBoard hub;
  std::string quartz = hub.Scores(kQuartz, 5, {{4, 3}});
  hub.Deliver("a.mql", quartz);
  hub.Deliver("b.mql", quartz);
  std::vector<std::string> said = Lines(Toss(hub));
  ASSERT_EQ(said.size(), 3u);
  // Nothing was held before this toss, so the 5 in the message comes from a.mql, taken in the same
  // run. The refusal is reported ahead of the packet that was accepted.
  EXPECT_EQ(said[0],
            "refused b.mql: sequence 5 from 21:1/101 is not newer than the 5 held: a "
            "replay or a duplicate; moved to " +
                hub.game / "LEAGUE.BAD/b.mql");
  EXPECT_EQ(said[1], "tossed a.mql: sequence 5 from 21:1/101 (Board 101), 1 row");
  // A refused packet is moved under its own name with its bytes unchanged, so it can still be
  // examined.
  EXPECT_EQ(testing::ReadFile(hub.game / "LEAGUE.BAD/b.mql"), quartz);
}

TEST(LeagueTossTest, DamagedStandingsAreNeverWrittenOver) {
  struct Case {
    const char* name;
    std::function<std::string(const LeagueBoard&)> held;
    std::string why;
  };
  // The first case loses its checksum line. The other two are made of packets that are each whole,
  // so only their order can give them away: 21:1/102 before 21:1/101, and scores that follow the
  // standings.
  const Case cases[] = {
      {"cut",
       [](const LeagueBoard& h) {
         return h.Scores(kQuartz, 1, {{1, 1}}).substr(0, 100);
       },
       "cut short: the bytes end before the checksum line"},
      {"order",
       [](const LeagueBoard& h) {
         return h.Scores(kAgate, 1, {{1, 1}}) + h.Scores(kQuartz, 1, {{1, 1}});
       },
       "the packet of 21:1/101 out of order"},
      {"after the standings",
       [](const LeagueBoard& h) {
         std::string standings = h.Scores(kHub, 1, {});
         // An empty score packet is turned into standings by changing its kind line; "kind scores"
         // is 11 characters long.
         standings.replace(standings.find("kind scores"), 11, "kind standings");
         Crc32 crc;
         size_t checksum = standings.rfind("crc32 ");
         // The checksum covers every byte before its own line, and the changed kind has made the
         // old one wrong. Without a new one the file would be reported for its checksum, and the
         // check on the order would not be reached.
         crc.Add(std::string_view(standings).substr(0, checksum));
         standings = standings.substr(0, checksum) + "crc32 " + Hex8(crc.value()) + "\r\n";
         return standings + h.Scores(kQuartz, 1, {{1, 1}});
       },
       "a packet after the standings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LeagueBoard hub;
    std::string held = c.held(hub);
    testing::WriteFile(hub.game / "LEAGUE.DAT", held);
    std::string packet = hub.Scores(kQuartz, 9, {{2, 2}});
    hub.Deliver("q.mql", packet);
    try {
      Toss(hub);
      // ADD_FAILURE records the failure without throwing, so the checks on the two files below
      // still run.
      ADD_FAILURE() << "tossed over damaged standings";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kInputPastEnd);
      EXPECT_EQ(std::string(failure.what()), "the league's standings LEAGUE.DAT are damaged: " +
                                                 c.why + "; the file is left as it is");
    }
    EXPECT_EQ(hub.Read("LEAGUE.DAT"), held);
    // The packet stays in the inbound, so no scores are lost while the standings cannot be used.
    EXPECT_EQ(testing::ReadFile(hub.spool / "inbound/q.mql"), packet) << "kept for later";
  }
}

TEST(LeagueTossTest, StandingsMadeButNotSentGoOutAtTheNextToss) {
  LeagueBoard hub;
  hub.Deliver("q.mql", hub.Scores(kQuartz, 5, {{4, 3}}));
  Toss(hub);
  std::string top = hub.Read("LEAGUE.TOP").value();
  std::filesystem::remove(hub.game / "LEAGUE.TOP");  // as after a toss that ended just there
  // The outbound goes as well, so the attachments of the first toss cannot pass for new ones and
  // the directory has to be made again.
  std::filesystem::remove_all(hub.config.outbound);
  EXPECT_EQ(Toss(hub), "standings sequence 20261221110000 of 1 board, sent to 2 members\n");
  // The standings come back with the same bytes and the same sequence: they are sent again, not
  // made anew. Both members get them, though only one had delivered scores.
  EXPECT_EQ(hub.Read("LEAGUE.TOP"), top);
  // With LEAGUE.TOP back in place and no packet waiting, a further toss has nothing to do and
  // prints nothing.
  EXPECT_EQ(Toss(hub), "") << "nothing new, nothing sent";
}

TEST(LeagueTossTest, AMailerInASessionKeepsTheStandingsFromThatMemberOnly) {
  LeagueBoard hub;
  OutboundFiles quartz = OutboundFilesOf(hub.config.outbound, 21, kQuartz);
  testing::WriteFile(quartz.bsy, "binkd\n");
  hub.Deliver("q.mql", hub.Scores(kQuartz, 5, {{4, 3}}));
  std::string said = Toss(hub);
  EXPECT_NE(said.find("standings sequence 20261221110000 not sent to 21:1/101: the mailer has "
                      "held " +
                      quartz.bsy + " for 60 seconds"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("sent to 1 member\n"), std::string::npos) << said;
  // The whole wait is spent once, for the busy member; the other one is served without waiting.
  EXPECT_EQ(hub.clock.slept_ms(), 60000);
  EXPECT_FALSE(std::filesystem::exists(quartz.flo));
  EXPECT_EQ(testing::ReadFile(quartz.bsy), "binkd\n") << "the mailer's flag is left alone";
}

TEST(LeagueTossTest, AMemberTakesTheNewestStandingsAndWritesItsBulletins) {
  // Declared outside the block because the hub's board is gone at its end and its files are needed
  // later for comparison.
  std::optional<std::string> standings, plain, graphics;
  {
    LeagueBoard hub;  // makes the standings the member receives
    hub.Deliver("q.mql", hub.Scores(kQuartz, 5, {{4, 3}}));
    hub.Deliver("a.mql", hub.Scores(kAgate, 5, {{2, 2}}));
    Toss(hub);
    standings = hub.Read("LEAGUE.TOP");
    plain = hub.Read("LEAGUE.BLT");
    graphics = hub.Read("LEAGUEG.BLT");
  }
  LeagueBoard member(kQuartz);
  // The file name says nothing about the sender or the sequence; the toss reports both from inside
  // the packet.
  testing::WriteFile(member.config.inbound + "/mqt-1.mql", standings.value());
  EXPECT_EQ(Toss(member),
            "tossed mqt-1.mql: sequence 20261221110000 from 21:1/100 (Marble Hub), "
            "2 rows\n");
  EXPECT_EQ(member.Read("LEAGUE.TOP"), standings);
  // Hub and member make their bulletins from the same standings, so the files must agree to the
  // byte, the "Last updated" line included.
  EXPECT_EQ(member.Read("LEAGUE.BLT"), plain);
  EXPECT_EQ(member.Read("LEAGUEG.BLT"), graphics);
  std::filesystem::remove(member.game / "LEAGUEG.BLT");
  // No packet came in, so the bulletin is made again from the LEAGUE.TOP the member holds, and
  // nothing is reported.
  EXPECT_EQ(Toss(member), "");
  EXPECT_EQ(member.Read("LEAGUEG.BLT"), graphics) << "a missing bulletin is made";

  // Fifty bytes leave the file without its checksum line. The toss stops although no packet is
  // waiting, and its message tells the operator that removing the file is the way on.
  testing::WriteFile(member.game / "LEAGUE.TOP", standings->substr(0, 50));
  try {
    Toss(member);
    ADD_FAILURE() << "tossed over a damaged LEAGUE.TOP";
  } catch (const machine::Failure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "LEAGUE.TOP is damaged (cut short: the bytes end before the checksum line); "
              "remove it to take the hub's next standings");
  }
}

}  // namespace
}  // namespace mq::league
