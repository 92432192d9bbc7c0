#pragma once
// The top-ten list and its data file, MARBLEQ.BUL (text, lines ending CR LF):
//
//   line 1      the plain bulletin's path (BulletinName), written back unchanged
//   lines 2-11  rows 1-10: the score, a comma, the name; written as " 85 ,John Smith"
//               (a "-" instead of the leading blank for a negative score)
//
// A row's score is the number before its first comma (blanks ignored, 0 when none); its name is
// everything after that comma. A line without a comma is score 0 with an empty name.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mq::bulletin {

inline constexpr int kTopTenRows = 10;

// One update's view of the list. Rows 1-10 are in use (row 1 is the best), so that a row's
// number is its index; element 0 stays unused.
struct TopTenList {
  std::string DataName;      // the data file, DoorShortName trimmed + ".BUL"
  std::string BulletinName;  // the plain bulletin's path, from line 1 of the data file
  std::array<int32_t, kTopTenRows + 1> Scores{};
  std::array<std::string, kTopTenRows + 1> Names;
};

// DoorShortName with blanks at both ends removed, + ".BUL".
std::string TopTenDataName(std::string_view DoorShortName);
// The data file a first update creates: DoorShortName + ".BLT", then ten rows "0,NO NAME".
std::string NewTopTenData(std::string_view DoorShortName);

// Fills BulletinName and rows 1-10 from the data file's bytes (DataName is left alone). Fewer
// than 11 lines throw Failure(err::kInputPastEnd); a score beyond 32 bits throws
// Failure(err::kOverflow).
void ParseTopTenData(std::string_view bytes, TopTenList& list);
// The data file's bytes for the list.
std::string FormatTopTenData(const TopTenList& list);

// The caller's score enters the list: the first row whose name equals UserName ignoring case
// takes the score (higher or lower); otherwise a score above row 10's replaces row 10, with the
// name given its capitals by NameCase.
void EnterScore(TopTenList& list, int32_t Score, std::string_view UserName);
// Orders the rows by score, highest first; rows with equal scores keep their order.
void SortTopTen(TopTenList& list);

}  // namespace mq::bulletin
