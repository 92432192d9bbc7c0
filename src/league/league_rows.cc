/*
 * Turns a player's record into a packet row, ranks rows across boards and lays them out for the
 * bulletins. LeagueTopTen keeps its list sorted and cut to size at each Offer, so rows can stream
 * through it.
 */
#include "league/league_rows.h"

#include <algorithm>
#include <tuple>

#include "game/score.h"

namespace mq::league {

namespace {

// True when `a` ranks above `b`.
bool RanksAbove(const PacketRow& a, const PacketRow& b) {
  return std::make_tuple(-a.score, -a.answered, a.board_address, a.name) <
         std::make_tuple(-b.score, -b.answered, b.board_address, b.name);
}

}  // namespace

PacketRow RowOfRecord(const game::PlayerRecord& record, int question_count) {
  PacketRow row;
  row.name = record.Name;
  row.last_played = record.Date;
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
  size_t kept = std::min(record.Statuses.size(), static_cast<size_t>(std::max(question_count, 0)));
  // Stops at the first unanswered question: correct, wrong, correct, unanswered, correct gives
  // answered 3 and right 2, the last one not counting.
  for (size_t n = 0; n < kept && record.Statuses[n] != game::Status::kUnanswered; ++n) {
    ++row.answered;
    if (record.Statuses[n] == game::Status::kCorrect) ++row.right;
  }
  row.score = game::ScoreOf(row.right, row.answered - row.right);
  return row;
}

void LeagueTopTen::Offer(const PacketRow& row) {
  if (row.answered == 0) return;
  if (rows_.size() == bulletin::kTopTenRows && !RanksAbove(row, rows_.back())) return;
  // RanksAbove is the sort order here, so `rows_` must never be changed except through Offer.
  auto at = std::upper_bound(rows_.begin(), rows_.end(), row, RanksAbove);
  rows_.insert(at, row);
  if (rows_.size() > bulletin::kTopTenRows) rows_.pop_back();
}

std::string NameWithBoard(const PacketRow& row) {
  std::string name = row.name.substr(0, kLongestBoardedName);
  constexpr size_t kShortestBoard = 3;  // fewer letters of a board tell nothing
  size_t framing = std::string_view(" ()").size();
  // The framing takes 3 of the 41 characters. A name of 35 leaves exactly 3 for the board; one of
  // 36 goes without it.
  if (name.size() + framing + kShortestBoard > kLongestBoardedName) return name;
  size_t room = kLongestBoardedName - name.size() - framing;
  return name + " (" + row.board.substr(0, room) + ")";
}

bulletin::TopTenList TopTenListOf(const std::vector<PacketRow>& rows) {
  bulletin::TopTenList list;
  for (int n = 1; n <= bulletin::kTopTenRows; ++n) {
    size_t i = static_cast<size_t>(n - 1);
    list.Scores[static_cast<size_t>(n)] = i < rows.size() ? rows[i].score : 0;
    list.Names[static_cast<size_t>(n)] = i < rows.size() ? NameWithBoard(rows[i]) : "NO NAME";
  }
  return list;
}

}  // namespace mq::league
