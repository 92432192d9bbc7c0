/*
 * Sets up one board, hub or member, with its directories, question file and configuration ready
 * when the constructor returns. A test builds a packet with Scores, puts it into the inbound
 * directory with Deliver, runs the league code on config and clock, and looks at the resulting
 * game files with Read. Packets and the question file share kQuestionBytes, so their question
 * digests agree unless a test changes the file.
 */
#pragma once
// A board's game directory and its mailer's spool in scratch directories, for the league tool's
// own tests: the configuration in memory, a fake clock, and packets written as members write them.
#include <sstream>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "game/score.h"
#include "league/league_config.h"
#include "league/packet.h"
#include "league/sha256.h"
#include "support/scratch_dir.h"

namespace mq::league {

inline const FtnAddress kHub{21, 1, 100, 0};
inline const FtnAddress kQuartz{21, 1, 101, 0};
inline const FtnAddress kAgate{21, 1, 102, 0};
// Not in the hub's member list below, so it can stand for a board the hub does not list.
inline const FtnAddress kOnyx{21, 1, 103, 0};
inline constexpr char kQuestionBytes[] = "2\r\nBlue?,BLUE\r\nRed?,RED\r\n";

struct LeagueBoard {
  explicit LeagueBoard(FtnAddress address = kHub) {
    // The spool directories must exist before Deliver writes into them.
    for (const char* sub : {"inbound", "outbound", "unsecure"}) {
      std::filesystem::create_directory(spool / sub);
    }
    testing::WriteFile(game / "MARBLEQ.DAT", kQuestionBytes);
    config.league = "Marble League";
    config.address = address;
    config.board = address == kHub ? "Marble Hub" : "Board " + std::to_string(address.node);
    config.hub = kHub;
    config.outbound = spool / "outbound";
    config.outbound_zone = 21;
    config.inbound = spool / "inbound";
    config.unsecure_inbound = spool / "unsecure";
    // Only the hub gets a member list; on other boards it keeps its default.
    if (address == kHub) config.members = {kQuartz, kAgate};
  }

  // Hashes the constant, not the file on disk, so rewriting MARBLEQ.DAT in a test leaves this
  // value as it was.
  std::string Questions() const { return Sha256Hex(kQuestionBytes); }

  // A member's scores with players of (answered, right) each.
  std::string Scores(FtnAddress from, uint64_t sequence,
                     const std::vector<std::pair<int, int>>& players) const {
    PacketHeader header{PacketKind::kScores,
                        "Marble League",
                        from,
                        "Board " + std::to_string(from.node),
                        sequence,
                        "2026-12-21T10:30:00+01:00",
                        Questions()};
    std::string bytes;
    // The writer hands its output over in pieces, and the lambda holds a reference to bytes, which
    // therefore has to be declared before the writer.
    PacketWriter writer(header, [&bytes](std::string_view piece) { bytes += piece; });
    int n = 0;
    for (auto [answered, right] : players) {
      PacketRow row;
      row.name = "Player " + std::to_string(from.node) + "-" + std::to_string(++n);
      row.answered = answered;
      row.right = right;
      // The second argument is the wrong answers: a player of (10, 7) is scored as ScoreOf(7, 3).
      row.score = game::ScoreOf(right, answered - right);
      row.last_played = "12-21-2026";
      writer.Row(row);
    }
    // Must come before bytes is returned, so that whatever the writer still emits is part of the
    // packet.
    writer.Finish();
    return bytes;
  }
  void Deliver(const std::string& name, const std::string& bytes) const {
    testing::WriteFile(config.inbound + "/" + name, bytes);
  }
  std::optional<std::string> Read(const std::string& name) const {
    return testing::ReadFile(game / name);
  }

  testing::ScratchDir game;
  testing::ScratchDir spool;
  // Declared after game because it is built from game's path; members are destroyed in reverse
  // order, so it also goes before that directory does.
  testing::CurrentDir here{game.path()};
  fakes::FakeClock clock{{2026, 12, 21, 11, 0, 0, 0}};
  LeagueConfig config;
};

}  // namespace mq::league
