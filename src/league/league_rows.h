#pragma once
// A player's row as the league sees it, and the league's top ten of all boards' rows.
#include <string>
#include <vector>

#include "bulletin/top_ten_list.h"
#include "game/player_records.h"
#include "league/packet.h"

namespace mq::league {

// The player's current cycle as the game loads it: the statuses up to `question_count`, the
// answered run from question 1, its right answers and the game's score of them.
PacketRow RowOfRecord(const game::PlayerRecord& record, int question_count);

// The ten best rows offered, one at a time, holding no more than ten: by score, then by the
// number answered, then by board address and name, so that the order the rows come in makes
// no difference. A player who answered nothing takes no place.
class LeagueTopTen {
 public:
  void Offer(const PacketRow& row);
  const std::vector<PacketRow>& rows() const { return rows_; }

 private:
  std::vector<PacketRow> rows_;  // best first
};

// The longest name with its board that keeps the bulletin's score column in place.
inline constexpr size_t kLongestBoardedName = 41;

// "John Smith (The Rusty Marble)", the board's name cut to fit.
std::string NameWithBoard(const PacketRow& row);
// The rows as the top-ten bulletins show them; rows not filled are "0,NO NAME" as the game's.
bulletin::TopTenList TopTenListOf(const std::vector<PacketRow>& rows);

}  // namespace mq::league
