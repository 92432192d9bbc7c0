#pragma once
// The two bulletins of the top-ten list: a plain text page and the same page with ANSI colours
// and cursor moves. Both have 14 lines ending CR LF: a heading, the time of the update, a rule,
// rows 1-10 and a closing rule.
#include <string>
#include <string_view>

#include "bulletin/top_ten_list.h"
#include "machine/clock.h"

namespace mq::bulletin {

// The graphics bulletin's path beside the plain one: "G" goes in front of the name's first "."
// (or replaces the 8th character when that "." is the 9th), or ends a name without "." (as its
// 8th character at most). MARBLEQ.BLT gives MARBLEQG.BLT, C:\BBS\GEN\TOPTEN gives TOPTENG.
std::string GraphicsBulletinName(std::string_view BulletinName);

// The plain bulletin: names with their full stop in column 13, scores in columns 57-66.
std::string PlainBulletin(const TopTenList& list, std::string_view DoorTitle,
                          const machine::DateTime& now);
// The graphics bulletin: names with their full stop in column 14, scores in columns 61-70; row 1
// red, the others cyan, the heading white, the date green, the rules yellow double lines.
std::string GraphicsBulletin(const TopTenList& list, std::string_view DoorTitle,
                             const machine::DateTime& now);

}  // namespace mq::bulletin
