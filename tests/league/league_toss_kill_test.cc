// A toss killed at any moment leaves the hub's standings as they were or as they will be, never
// a mix, and the next toss brings them to where they will be.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "league/hub_standings.h"
#include "league/league_board.h"
#include "league/league_toss.h"
#include "league/packet_file.h"

namespace mq::league {
namespace {

constexpr int kBoards = 16;
constexpr int kRows = 150;

FtnAddress Board(int n) {
  return {21, 1, 200 + n, 0};
}

void DeliverAll(const LeagueBoard& hub, uint64_t sequence) {
  std::vector<std::pair<int, int>> players;
  for (int i = 0; i < kRows; ++i) players.push_back({10, i % 11});
  for (int n = 0; n < kBoards; ++n) {
    hub.Deliver("p" + std::to_string(n) + "-" + std::to_string(sequence) + ".mql",
                hub.Scores(Board(n), sequence, players));
  }
}

void Toss(LeagueBoard& hub) {
  std::ostringstream out;
  TossPackets(hub.config, hub.clock, out);
}

// The sequence every board of the standings is held at, 0 when they differ.
uint64_t HeldSequence(const LeagueBoard& hub) {
  HeldStandings held = ReadHeldStandings(hub.game / "LEAGUE.DAT");
  EXPECT_EQ(held.boards.size(), static_cast<size_t>(kBoards));
  EXPECT_NE(held.standings_sequence, 0u);
  uint64_t sequence = held.boards.empty() ? 0 : held.boards[0].sequence;
  for (const HeldBoard& board : held.boards) {
    if (board.sequence != sequence) return 0;
  }
  return sequence;
}

TEST(LeagueTossKillTest, StandingsAreAsTheyWereOrAsTheyWillBe) {
  // From before the toss began to after it ended, on this machine's speed or another's.
  for (int delay_us : {0, 20000, 100000, 180000, 260000, 400000, 700000}) {
    SCOPED_TRACE(delay_us);
    LeagueBoard hub;
    hub.config.members.clear();
    for (int n = 0; n < kBoards; ++n) hub.config.members.push_back(Board(n));
    DeliverAll(hub, 1);
    Toss(hub);
    DeliverAll(hub, 2);
    testing::KillMidway(delay_us, 0, [&hub](int round) {
      if (round == 0) Toss(hub);
      pause();
    });
    uint64_t after_kill = HeldSequence(hub);
    EXPECT_TRUE(after_kill == 1 || after_kill == 2) << "a mix: " << after_kill;
    Toss(hub);
    EXPECT_EQ(HeldSequence(hub), 2u);
    EXPECT_TRUE(testing::EntryCount(hub.config.inbound) == 0) << "every packet tossed or refused";
    PacketReader top = ReadPacketFile(hub.game / "LEAGUE.TOP");
    EXPECT_TRUE(top.whole());
    EXPECT_EQ(top.header().sequence, ReadHeldStandings(hub.game / "LEAGUE.DAT").standings_sequence)
        << "the standings sent are the standings held";
  }
}

}  // namespace
}  // namespace mq::league
