// Whether a whole packet is taken, at the hub and at a member, and the reason when it is not.
#include "league/packet_judge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mq::league {
namespace {

// Checks the verdict on a packet's header: RefusalOf weighs it against the board's configuration,
// its question fingerprint and the sequence already held, and gives nullopt or the reason as text.
// Hub() and Member() build two boards of one league, while Scores() and Standings() build headers
// that pass on the right board, so a case need spoil only one thing. The last test turns a
// packet's time into a DateTime.
const std::string kOurs = std::string(32, 'a') + std::string(32, 'b');
const std::string kTheirs = std::string(32, 'c') + std::string(32, 'd');

LeagueConfig Hub() {
  LeagueConfig c;
  c.league = "Marble League";
  // Own address and hub address are the same here; Member() changes the first and keeps the
  // second.
  c.address = c.hub = {21, 1, 100, 0};
  c.members = {{21, 1, 101, 0}, {21, 1, 102, 0}};
  return c;
}

LeagueConfig Member() {
  LeagueConfig c = Hub();
  c.address = {21, 1, 101, 0};
  c.members.clear();
  return c;
}

PacketHeader Scores(FtnAddress from = {21, 1, 101, 0}, uint64_t sequence = 7) {
  PacketHeader h;
  h.kind = PacketKind::kScores;
  // Written in capitals on purpose: the configuration says "Marble League", and the packet must be
  // taken all the same.
  h.league = "MARBLE LEAGUE";
  h.from = from;
  h.sequence = sequence;
  h.questions = kOurs;
  return h;
}

PacketHeader Standings(FtnAddress from = {21, 1, 100, 0}, uint64_t sequence = 7) {
  PacketHeader h = Scores(from, sequence);
  h.kind = PacketKind::kStandings;
  return h;
}

TEST(PacketJudgeTest, TheHubTakesNewerScoresOfItsMembers) {
  struct Case {
    PacketHeader header;
    // Sequences in packets start at 1, so 0 here lets any of them count as newer.
    uint64_t held;
    std::optional<std::string> refusal;
  };
  PacketHeader other_league = Scores();
  other_league.league = "Pebble League";
  PacketHeader other_questions = Scores();
  other_questions.questions = kTheirs;
  const Case cases[] = {
      {Scores(), 0, std::nullopt},
      {Scores({21, 1, 102, 0}, 8), 7, std::nullopt},
      {other_league, 0, "of the league \"Pebble League\", not this board's \"Marble League\""},
      {Standings(), 0, "a packet of standings, where the hub takes scores"},
      {Scores({21, 1, 999, 0}), 0, "from 21:1/999, which is no member of the league"},
      {Scores({21, 1, 101, 1}), 0, "from 21:1/101.1, which is no member of the league"},
      {other_questions, 0,
       "asks another question file (fingerprint cccccccccccccccc..., this board's "
       "aaaaaaaaaaaaaaaa...)"},
      {Scores({21, 1, 101, 0}, 7), 7,
       "sequence 7 from 21:1/101 is not newer than the 7 held: a replay or a duplicate"},
      {Scores({21, 1, 101, 0}, 6), 7,
       "sequence 6 from 21:1/101 is not newer than the 7 held: a replay or a duplicate"},
  };
  // The point is part of the address: 21:1/101 is a member, 21:1/101.1 is not. With 7 held, 8 is
  // taken while 7 and 6 are refused.
  for (const Case& c : cases) {
    EXPECT_EQ(RefusalOf(c.header, Hub(), kOurs, c.held), c.refusal) << c.refusal.value_or("taken");
  }
}

TEST(PacketJudgeTest, AMemberTakesNewerStandingsOfItsHub) {
  EXPECT_EQ(RefusalOf(Standings(), Member(), kOurs, 6), std::nullopt);
  // Sent from the hub's own address, so that the kind is the only thing wrong.
  EXPECT_EQ(RefusalOf(Scores({21, 1, 100, 0}), Member(), kOurs, 0),
            "a packet of scores, where a member takes standings");
  EXPECT_EQ(RefusalOf(Standings({21, 1, 102, 0}), Member(), kOurs, 0),
            "from 21:1/102, which is not the league's hub 21:1/100");
  EXPECT_EQ(RefusalOf(Standings(), Member(), kOurs, 7),
            "sequence 7 from 21:1/100 is not newer than the 7 held: a replay or a duplicate");
}

TEST(PacketJudgeTest, APacketsTimeAsALocalTime) {
  // The offset is dropped, not applied: 10:30:59+01:00 stays 10:30:59.
  machine::DateTime t = DateTimeOfPacketTime("2026-12-21T10:30:59+01:00");
  EXPECT_EQ(machine::FormatDate(t), "12-21-2026");
  EXPECT_EQ(machine::FormatTime(t), "10:30:59");
}

}  // namespace
}  // namespace mq::league
