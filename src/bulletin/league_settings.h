#pragma once
// The league's configuration file in the game directory, LEAGUE.CFG: one setting a line,
// "name = value", names in any letter case; blank lines and lines starting with "#" or ";" hold
// none. The league tool reads every setting; the door reads only whether the league's top ten is
// shown at the end of a call, and from which bulletin, so that it needs nothing of the league.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::bulletin {

inline constexpr char kLeagueConfigName[] = "LEAGUE.CFG";
inline constexpr std::string_view kShowInDoorKey = "show_in_door";
inline constexpr std::string_view kLeagueBulletinKey = "bulletin";
// The league's plain bulletin when the file names none; its graphics bulletin is LEAGUEG.BLT.
inline constexpr std::string_view kDefaultLeagueBulletin = "LEAGUE.BLT";

struct Setting {
  int line = 0;
  std::string name;  // in lower case
  std::string value;
};
struct SettingFault {
  int line = 0;
  std::string message;
};
struct SettingLines {
  std::vector<Setting> settings;
  std::vector<SettingFault> faults;
};

// The settings of the file, in order; a line with no "=" or no name before it is a fault.
SettingLines SplitSettings(std::string_view bytes);
// "yes" or "no" in any letter case; nullopt for anything else.
std::optional<bool> YesNoValue(std::string_view value);

// The league bulletin the door shows, from the file's bytes: only when the file is whole, has
// one show_in_door line and it says yes.
std::optional<std::string> LeagueBulletinOf(std::string_view config_bytes);
// The same for LEAGUE.CFG in the current directory, when the bulletin is there. Nothing the
// league's files hold can end a call: a file that cannot be read shows nothing.
std::optional<std::string> LeagueBulletinToShow();

}  // namespace mq::bulletin
