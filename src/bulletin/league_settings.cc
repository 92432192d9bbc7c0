/*
 * Decides from the league configuration file whether the door shows a league bulletin, and which
 * one. The file's bytes are split into numbered settings and faults, the settings are judged, and
 * the bulletin named must then exist on disk. A missing file, a faulty line, a doubtful setting or
 * a Failure on the way gives nullopt, so the caller has a single "show nothing" case.
 */
#include "bulletin/league_settings.h"

#include <algorithm>

#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/text.h"

namespace mq::bulletin {

namespace {

// Upper case is left out because names pass through Lower before this test.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool HoldsNothing(std::string_view line) {
  return line.empty() || line[0] == '#' || line[0] == ';';
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

}  // namespace

SettingLines SplitSettings(std::string_view bytes) {
  SettingLines result;
  std::vector<std::string> lines = machine::SplitTextLines(bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    int number = static_cast<int>(i) + 1;
    // Trimming comes first, so an indented comment or a line of blanks also counts as holding
    // nothing.
    std::string line = machine::Trim(lines[i]);
    if (HoldsNothing(line)) continue;
    // The first equals sign splits the line, so a value may hold others.
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
      result.faults.push_back({number, "no \"=\" between a setting's name and its value"});
      continue;
    }
    std::string name = Lower(machine::Trim(line.substr(0, equals)));
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar)) {
      result.faults.push_back({number, "\"" + name + "\" is no setting name"});
      continue;
    }
    result.settings.push_back({number, name, machine::Trim(line.substr(equals + 1))});
  }
  return result;
}

std::optional<bool> YesNoValue(std::string_view value) {
  if (machine::EqualsIgnoreCase(value, "yes")) return true;
  if (machine::EqualsIgnoreCase(value, "no")) return false;
  return std::nullopt;
}

std::optional<std::string> LeagueBulletinOf(std::string_view config_bytes) {
  SettingLines split = SplitSettings(config_bytes);
  // One faulty line anywhere hides the bulletin, even when both settings read here are well
  // formed.
  if (!split.faults.empty()) return std::nullopt;
  auto named = [&](std::string_view name) {
    std::vector<const Setting*> found;
    for (const Setting& s : split.settings) {
      if (s.name == name) found.push_back(&s);
    }
    return found;
  };
  std::vector<const Setting*> show = named(kShowInDoorKey);
  std::vector<const Setting*> bulletin = named(kLeagueBulletinKey);
  // An unset optional is unequal to true, so a misspelt value hides the bulletin just as "no"
  // does. Either name given twice hides it too.
  if (show.size() != 1 || YesNoValue(show[0]->value) != true || bulletin.size() > 1) {
    return std::nullopt;
  }
  // Leaving the name out means the default, but naming it with an empty value means no bulletin.
  if (bulletin.empty()) return std::string(kDefaultLeagueBulletin);
  if (bulletin[0]->value.empty()) return std::nullopt;
  return bulletin[0]->value;
}

std::optional<std::string> LeagueBulletinToShow() {
  try {
    std::optional<std::string> bytes =
        machine::ReadFileBytes(machine::ResolveDosPath(kLeagueConfigName));
    if (!bytes) return std::nullopt;
    std::optional<std::string> bulletin = LeagueBulletinOf(*bytes);
    // Only a negative size counts as absent, so an empty bulletin file passes.
    if (!bulletin || machine::FileSize(machine::ResolveDosPath(*bulletin)) < 0) {
      return std::nullopt;
    }
    return bulletin;
  } catch (const machine::Failure&) {
    return std::nullopt;
  }
}

}  // namespace mq::bulletin
