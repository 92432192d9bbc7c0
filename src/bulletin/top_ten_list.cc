/*
 * Turns the data file's text into a list and back, and works a new score into it. ParseTopTenData
 * fills rows that EnterScore may change and SortTopTen then puts in order, and FormatTopTenData
 * prints them in a form the parser reads back to the same scores and names.
 */
#include "bulletin/top_ten_list.h"

#include <utility>
#include <vector>

#include "bulletin/name_case.h"
#include "dropfile/text_rules.h"
#include "machine/dos_files.h"
#include "machine/failure.h"
#include "machine/text.h"

namespace mq::bulletin {

namespace {

constexpr int kDataLines = kTopTenRows + 1;

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

void ParseRow(const std::string& line, int32_t& score, std::string& name) {
  size_t comma = line.find(',');
  if (comma == std::string::npos) {
    score = 0;
    name.clear();
    return;
  }
  // The blanks that PrintedNumber puts around a score are dropped here, so " 85 " is read as "85".
  // Only the first comma divides the row; later ones belong to the name.
  score = dropfile::Int32Value(WithoutBlanks(std::string_view(line).substr(0, comma)));
  name = line.substr(comma + 1);
}

// A printed number: one blank (or the minus sign) before it and one blank after it.
std::string PrintedNumber(int32_t value) {
  // DecimalText supplies the minus sign itself: -5 gives "-5 " and 5 gives " 5 ".
  std::string digits = dropfile::DecimalText(value);
  return (value < 0 ? digits : " " + digits) + " ";
}

}  // namespace

std::string TopTenDataName(std::string_view DoorShortName) {
  return machine::Trim(DoorShortName) + ".BUL";
}

std::string NewTopTenData(std::string_view DoorShortName) {
  std::string data = std::string(DoorShortName) + ".BLT\r\n";
  // One path line and ten rows make the 11 lines that ParseTopTenData demands.
  for (int row = 1; row <= kTopTenRows; ++row) data += "0,NO NAME\r\n";
  return data;
}

void ParseTopTenData(std::string_view bytes, TopTenList& list) {
  std::vector<std::string> lines = machine::SplitTextLines(bytes);
  // Lines after the eleventh are ignored, and are gone once the list is written back.
  if (lines.size() < static_cast<size_t>(kDataLines)) {
    throw machine::Failure(machine::err::kInputPastEnd, 0,
                           "the top-ten data file " + list.DataName + " has " +
                               std::to_string(lines.size()) + " of its 11 lines");
  }
  list.BulletinName = lines[0];
  for (int row = 1; row <= kTopTenRows; ++row) {
    ParseRow(lines[static_cast<size_t>(row)], list.Scores[row], list.Names[row]);
  }
}

std::string FormatTopTenData(const TopTenList& list) {
  std::string data = list.BulletinName + "\r\n";
  for (int row = 1; row <= kTopTenRows; ++row) {
    data += PrintedNumber(list.Scores[row]) + "," + list.Names[row] + "\r\n";
  }
  return data;
}

void EnterScore(TopTenList& list, int32_t Score, std::string_view UserName) {
  std::string wanted = machine::UpperCase(UserName);
  for (int row = 1; row <= kTopTenRows; ++row) {
    // Both sides are in capitals, so a name stored by NameCase as "John Smith" still matches "JOHN
    // SMITH" on the next call.
    if (machine::UpperCase(list.Names[row]) == wanted) {
      list.Scores[row] = Score;
      return;
    }
  }
  // An equal score does not displace row 10.
  if (Score > list.Scores[kTopTenRows]) {
    list.Scores[kTopTenRows] = Score;
    list.Names[kTopTenRows] = std::string(UserName);
    NameCase(list.Names[kTopTenRows]);
  }
}

// Swaps the first pair out of order and starts over, until no pair is out of order: a stable
// exchange sort, so equal scores keep their order.
void SortTopTen(TopTenList& list) {
  int row = 1;
  while (row < kTopTenRows) {
    // The test must stay strict: with >=, two equal scores would be swapped forever.
    if (list.Scores[row + 1] > list.Scores[row]) {
      std::swap(list.Scores[row], list.Scores[row + 1]);
      std::swap(list.Names[row], list.Names[row + 1]);
      // A row that moved up may also beat the one now above it. 50, 40, 60 becomes 50, 60, 40, and
      // only the restart leads to 60, 50, 40.
      row = 1;
    } else {
      ++row;
    }
  }
}

}  // namespace mq::bulletin
