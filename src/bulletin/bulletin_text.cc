/*
 * Builds the two top-ten bulletins as whole strings and derives the graphics bulletin's path from
 * the plain one. Both builders share the heading, the update line and the cleaned row text. They
 * differ in layout: the plain page pads with blanks, while the graphics page moves the cursor
 * right and sets colours. Everything works from its arguments, with no shared state and no file
 * touched. Rows count from 1, so entry 0 of the list's arrays is not read here.
 */
#include "bulletin/bulletin_text.h"

#include <algorithm>

#include "dropfile/text_rules.h"
#include "machine/cp437.h"

namespace mq::bulletin {

namespace {

constexpr int kScreenWidth = 80;
// One column short of the screen: a terminal that wraps after its last column could show an empty
// line after a full-width rule.
constexpr int kRuleWidth = 79;
constexpr int kScoreWidth = 10;
constexpr size_t kPlainScoreColumn = 57;
constexpr char kDoubleLine = '\xCD';  // CP437 double horizontal line
constexpr std::string_view kCrLf = "\r\n";

constexpr const char* kHeadingColour = "1;37;40";
constexpr const char* kDateColour = "1;32;40";
constexpr const char* kRuleColour = "1;33;40";
constexpr const char* kFirstRowColour = "1;31;40";
constexpr const char* kRowColour = "1;36;40";

std::string Heading(std::string_view DoorTitle) {
  return std::string(DoorTitle) + " Top Ten Scores";
}

std::string UpdatedLine(const machine::DateTime& now) {
  return "Last updated on " + machine::FormatDate(now) + " at " + machine::FormatHourMinute(now);
}

// The blanks that centre a text on the 80-column screen; a text too wide for it gets none.
int CentringIndent(const std::string& text) {
  // The cast matters: in unsigned arithmetic a text over 80 would wrap to a huge number instead of
  // going below 0. A 26-character heading gets (80 - 26) / 2 = 27.
  return std::max(0, (kScreenWidth - static_cast<int>(text.size())) / 2);
}

// The row number with its leading blank, ". " and the name. The bulletins go to every caller as
// they are: a code in a name that terminals act on (a board may pass an ESC in an alias) is a
// blank.
std::string RowText(const TopTenList& list, int row) {
  std::string name = list.Names[row];
  // One byte replaces one byte, so the row builders can count columns from the text's length.
  for (char& c : name) c = machine::CallerGlyphByte(static_cast<uint8_t>(c));
  return " " + std::to_string(row) + ". " + name;
}

std::string ScoreField(int32_t score) {
  std::string digits = dropfile::DecimalText(score);
  // Returning here keeps the subtraction below from wrapping; a wide score is shown whole, not
  // cut.
  if (digits.size() >= kScoreWidth) return digits;
  return std::string(kScoreWidth - digits.size(), ' ') + digits;
}

std::string Escape(std::string_view body) {
  return "\x1b[" + std::string(body);
}
std::string Colour(const char* colour) {
  return Escape(colour) + "m";
}
std::string Forward(int columns) {
  return Escape(std::to_string(columns)) + "C";
}

std::string PlainRow(const TopTenList& list, int row) {
  // Row 10 has one digit more, so one blank less keeps the full stops in line: 10 + 3 and 9 + 4
  // both end in column 13.
  std::string line(row < kTopTenRows ? 10 : 9, ' ');
  line += RowText(list, row);
  // A name reaching the score's column keeps one blank before the score.
  line.resize(std::max(line.size() + 1, kPlainScoreColumn - 1), ' ');
  return line + ScoreField(list.Scores[row]);
}

std::string GraphicsRow(const TopTenList& list, int row) {
  const char* colour = row == 1 ? kFirstRowColour : kRowColour;
  bool last = row == kTopTenRows;
  std::string text = RowText(list, row);
  // Moves and text add up to 60 columns, so the score starts at 61: a 10-character name in row 1
  // makes a text of 14 and a gap of 35, and 11 + 14 + 35 = 60.
  int gap = (last ? 50 : 49) - static_cast<int>(text.size());
  return Colour(colour) + Forward(last ? 10 : 11) + text + Colour(colour) + Forward(gap) +
         ScoreField(list.Scores[row]);
}

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += kCrLf;
}

}  // namespace

std::string GraphicsBulletinName(std::string_view BulletinName) {
  size_t split = BulletinName.find_last_of("\\/");
  size_t start = split == std::string_view::npos ? 0 : split + 1;
  // Split off first, so that a dot in a directory's name is not taken for the file name's own.
  std::string directory(BulletinName.substr(0, start));
  std::string name(BulletinName.substr(start));
  size_t dot = name.find('.');
  if (dot == 8) {
    // The part before the dot stays at eight characters: TOPTEN10.BLT gives TOPTEN1G.BLT.
    name[7] = 'G';
  } else if (dot != std::string::npos) {
    name.insert(dot, "G");
  } else if (name.size() < 8) {
    name += 'G';
  } else {
    name = name.substr(0, 7) + "G";
  }
  return directory + name;
}

std::string PlainBulletin(const TopTenList& list, std::string_view DoorTitle,
                          const machine::DateTime& now) {
  std::string heading = Heading(DoorTitle);
  std::string updated = UpdatedLine(now);
  std::string rule(kRuleWidth, '=');
  std::string out;
  AddLine(out, std::string(static_cast<size_t>(CentringIndent(heading)), ' ') + heading);
  AddLine(out, std::string(static_cast<size_t>(CentringIndent(updated)), ' ') + updated);
  AddLine(out, rule);
  for (int row = 1; row <= kTopTenRows; ++row) AddLine(out, PlainRow(list, row));
  AddLine(out, rule);
  return out;
}

std::string GraphicsBulletin(const TopTenList& list, std::string_view DoorTitle,
                             const machine::DateTime& now) {
  std::string heading = Heading(DoorTitle);
  std::string updated = UpdatedLine(now);
  std::string rule = Colour(kRuleColour) + std::string(kRuleWidth, kDoubleLine);
  std::string out;
  AddLine(out, Colour(kHeadingColour) + Forward(CentringIndent(heading)) + heading);
  AddLine(out, Colour(kDateColour) + Forward(CentringIndent(updated)) + updated);
  AddLine(out, rule);
  for (int row = 1; row <= kTopTenRows; ++row) AddLine(out, GraphicsRow(list, row));
  AddLine(out, rule);
  return out;
}

}  // namespace mq::bulletin
