/*
 * Pins down the top ten bulletins character by character: the file name of the graphics version,
 * then the text of the plain and the graphics one. OneLongRow builds a list with one filled row
 * and LineOf picks a line from the result, counted from 0: the title is 0, the date 1 and the
 * first player 3. Long names, wide scores and wide titles are used because the layout has to give
 * way there.
 */
#include "bulletin/bulletin_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/dos_files.h"

namespace mq::bulletin {
namespace {

// A name of exactly eight letters has its last one replaced, so that it stays within eight. Ten
// letters without an extension are cut to seven plus the G, but nine with an extension just gain
// one. The name ends at its first dot, and dots in directories do not count.
TEST(GraphicsBulletinNameTest, PutsAGIntoTheFileName) {
  struct Row {
    std::string plain, graphics;
  } rows[] = {
      {"C:\\BBS\\GEN\\TOPTEN", "C:\\BBS\\GEN\\TOPTENG"},
      {"C:\\BBS\\BLT5.TXT", "C:\\BBS\\BLT5G.TXT"},
      {"MARBLEQ.BLT", "MARBLEQG.BLT"},
      {"ABCDEFGH.BLT", "ABCDEFGG.BLT"},
      {"ABCDEFGHI.BLT", "ABCDEFGHIG.BLT"},
      {"C:\\BBS\\TOPTENLIST", "C:\\BBS\\TOPTENLG"},
      {"ABCDEFGH", "ABCDEFGG"},
      {"ABCDEFG", "ABCDEFGG"},
      {"A.B.C", "AG.B.C"},
      {"C:\\BBS.DIR\\TOPTEN", "C:\\BBS.DIR\\TOPTENG"},
      {"/home/bbs/blt.d/MARBLEQ.BLT", "/home/bbs/blt.d/MARBLEQG.BLT"},
      {"", "G"},
  };
  for (const Row& row : rows) EXPECT_EQ(GraphicsBulletinName(row.plain), row.graphics) << row.plain;
}

TopTenList OneLongRow(const std::string& name, int32_t score) {
  TopTenList list;
  list.Names[1] = name;
  list.Scores[1] = score;
  return list;
}

std::string LineOf(const std::string& text, size_t index) {
  // at() throws on a missing line, so a text that is too short fails the test instead of reading
  // past the end.
  return machine::SplitTextLines(text).at(index);
}

TEST(BulletinTextTest, BothBulletinsHaveFourteenCrLfLines) {
  TopTenList list = OneLongRow("X", 1);
  // Year, month and day, then the time; the bulletin shows the month first and leaves out the
  // seconds.
  machine::DateTime now{2027, 1, 2, 23, 59, 58, 0};
  for (const std::string& text :
       {PlainBulletin(list, "Marble Quiz", now), GraphicsBulletin(list, "Marble Quiz", now)}) {
    EXPECT_EQ(machine::SplitTextLines(text).size(), 14u);
    EXPECT_TRUE(text.ends_with("\r\n"));
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  }
  EXPECT_EQ(LineOf(PlainBulletin(list, "Marble Quiz", now), 1),
            "                      Last updated on 01-02-2027 at 23:59");
}

TEST(BulletinTextTest, NameReachingTheScoreColumnKeepsOneBlank) {
  std::string name(43, 'N');  // " 1. " from column 11 plus 43 letters ends in column 57
  machine::DateTime now;
  EXPECT_EQ(LineOf(PlainBulletin(OneLongRow(name, 85), "Q", now), 3),
            "           1. " + name + "         85");
  // The cursor move is 45 less the length of the name: 2 for 43 letters, and -15 for the 60 below.
  EXPECT_EQ(LineOf(GraphicsBulletin(OneLongRow(name, 85), "Q", now), 3),
            "\x1b[1;31;40m\x1b[11C 1. " + name + "\x1b[1;31;40m\x1b[2C        85");
  std::string longer(60, 'L');
  EXPECT_EQ(LineOf(GraphicsBulletin(OneLongRow(longer, 85), "Q", now), 3),
            "\x1b[1;31;40m\x1b[11C 1. " + longer + "\x1b[1;31;40m\x1b[-15C        85");
}

TEST(BulletinTextTest, CodesTerminalsActOnInANameAreBlanksAndGlyphsStay) {
  TopTenList list = OneLongRow("Ada\x1b[2J\x07\x08\x09\x0b\x0c\x03\x01 Stone", 9);
  machine::DateTime now;
  // One blank for each code keeps the columns: ESC gives one and the next five codes five, while
  // bytes 3 and 1 stay as they are.
  EXPECT_EQ(LineOf(PlainBulletin(list, "Q", now), 3).substr(11, 23),
            "1. Ada [2J     \x03\x01 Stone");
  EXPECT_NE(GraphicsBulletin(list, "Q", now).find("1. Ada [2J     \x03\x01 Stone"),
            std::string::npos);
}

TEST(BulletinTextTest, WideScoresAreWrittenWhole) {
  machine::DateTime now;
  // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
  // written directly.
  EXPECT_EQ(LineOf(PlainBulletin(OneLongRow("A", -2147483647 - 1), "Q", now), 3),
            "           1. A                                         -2147483648");
}

TEST(BulletinTextTest, TitleWiderThanTheScreenIsNotIndented) {
  std::string title(90, 'T');
  machine::DateTime now;
  EXPECT_EQ(LineOf(PlainBulletin(TopTenList{}, title, now), 0), title + " Top Ten Scores");
  EXPECT_EQ(LineOf(GraphicsBulletin(TopTenList{}, title, now), 0),
            "\x1b[1;37;40m\x1b[0C" + title + " Top Ten Scores");
}

}  // namespace
}  // namespace mq::bulletin
