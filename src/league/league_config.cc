/*
 * Turns the bytes of LEAGUE.CFG into either a LeagueConfig or a list of faults. ParseLeagueConfig
 * takes the names and values that bulletin::SplitSettings yields, looks each name up in the table
 * of Keys and hands the value to that entry's taker, which checks and stores it. Faults are
 * gathered rather than ending the parse, so one run can report them together. CheckWhole then
 * judges what no single line shows, such as a missing setting. Members are sorted only at the end,
 * and IsMember's binary search rests on that order.
 */
#include "league/league_config.h"

#include <algorithm>
#include <functional>
#include <map>

namespace mq::league {

namespace {

using bulletin::Setting;
using bulletin::SettingFault;

// A value's fault, or nullopt when the value was taken.
using Fault = std::optional<std::string>;
using Taker = std::function<Fault(LeagueConfig&, const std::string& value)>;

// One entry of the settings table: `required` is enforced by CheckWhole, `repeated` lets the name
// come on several lines, and `take` stores a value or returns its fault.
struct Key {
  std::string_view name;
  bool required;
  bool repeated;
  Taker take;
};

Fault TakeName(std::string& into, const std::string& value) {
  if (!IsPrintableName(value)) return "\"" + value + "\" is not 1 to 40 printable ASCII characters";
  into = value;
  return std::nullopt;
}

Fault TakeAddress(FtnAddress& into, const std::string& value) {
  std::optional<FtnAddress> address = ParseFtnAddress(value);
  if (!address) return "\"" + value + "\" is no address zone:net/node or zone:net/node.point";
  into = *address;
  return std::nullopt;
}

Fault TakeDirectory(std::string& into, const std::string& value) {
  // The cast keeps bytes from 0x80 up from counting as control characters where char is signed:
  // 0xE9 would be -23, below 0x20.
  bool control = std::any_of(value.begin(), value.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (value.empty() || value[0] != '/' || control) return "\"" + value + "\" is no full path";
  // Trailing slashes go, so that "/a/b//" and "/a/b" compare equal in CheckWhole; a lone "/"
  // stays.
  into = value;
  while (into.size() > 1 && into.back() == '/') into.pop_back();
  return std::nullopt;
}

Fault TakeZone(int& into, const std::string& value) {
  // Borrows the address parser for the range check: "21" becomes "21:0/0", of which only the zone
  // is kept.
  std::optional<FtnAddress> probe = ParseFtnAddress(value + ":0/0");
  if (!probe) return "\"" + value + "\" is no zone from 1 to 4095";
  into = probe->zone;
  return std::nullopt;
}

// Adds one line's addresses, split at spaces and tabs, to those of earlier member lines, so a
// board named on two lines is caught like one named twice on the same line. The search is linear
// because `into` is not sorted yet.
Fault TakeMembers(std::vector<FtnAddress>& into, const std::string& value) {
  size_t before = into.size();
  for (size_t at = 0; at < value.size();) {
    size_t end = value.find_first_of(" \t", at);
    if (end == std::string::npos) end = value.size();
    if (end > at) {
      FtnAddress member;
      if (Fault fault = TakeAddress(member, value.substr(at, end - at))) return fault;
      if (std::find(into.begin(), into.end(), member) != into.end()) {
        return FormatFtnAddress(member) + " is a member twice";
      }
      into.push_back(member);
    }
    at = end + 1;
  }
  // Measured against `before`, not zero: earlier member lines may have filled the list already.
  if (into.size() == before) return std::string("no member address");
  return std::nullopt;
}

// Built at the first call and kept for the rest of the run, so views of the names and pointers to
// entries stay good.
const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = {
      {"league", true, false,
       [](LeagueConfig& c, const std::string& v) { return TakeName(c.league, v); }},
      {"address", true, false,
       [](LeagueConfig& c, const std::string& v) { return TakeAddress(c.address, v); }},
      {"board", true, false,
       [](LeagueConfig& c, const std::string& v) { return TakeName(c.board, v); }},
      {"hub", true, false,
       [](LeagueConfig& c, const std::string& v) { return TakeAddress(c.hub, v); }},
      {"outbound", true, false,
       [](LeagueConfig& c, const std::string& v) { return TakeDirectory(c.outbound, v); }},
      {"inbound", true, false,
       [](LeagueConfig& c, const std::string& v) { return TakeDirectory(c.inbound, v); }},
      {"unsecure_inbound", false, false,
       [](LeagueConfig& c, const std::string& v) { return TakeDirectory(c.unsecure_inbound, v); }},
      {"outbound_zone", false, false,
       [](LeagueConfig& c, const std::string& v) { return TakeZone(c.outbound_zone, v); }},
      {"packets", false, false,
       [](LeagueConfig& c, const std::string& v) { return TakeDirectory(c.packets, v); }},
      {"refused", false, false,
       [](LeagueConfig& c, const std::string& v) { return TakeDirectory(c.refused, v); }},
      {"member", false, true,
       [](LeagueConfig& c, const std::string& v) { return TakeMembers(c.members, v); }},
      {bulletin::kShowInDoorKey, false, false,
       [](LeagueConfig& c, const std::string& v) -> Fault {
         std::optional<bool> yes = bulletin::YesNoValue(v);
         if (!yes) return "\"" + v + "\" is neither yes nor no";
         c.show_in_door = *yes;
         return std::nullopt;
       }},
      {bulletin::kLeagueBulletinKey, false, false,
       [](LeagueConfig& c, const std::string& v) -> Fault {
         if (v.empty()) return std::string("no bulletin name");
         c.bulletin = v;
         return std::nullopt;
       }},
  };
  return keys;
}

const Key* FindKey(std::string_view name) {
  for (const Key& key : Keys()) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// The faults of the settings taken together. Those that hang on the board's role wait for an
// address and a hub without faults of their own.
void CheckWhole(const LeagueConfig& c, const std::map<std::string_view, int>& seen, bool role_known,
                std::vector<SettingFault>& faults) {
  bool missing = false;
  for (const Key& key : Keys()) {
    if (key.required && !seen.contains(key.name)) {
      faults.push_back({0, "no \"" + std::string(key.name) + "\" setting"});
      missing = true;
    }
  }
  // Without a sound address and hub, IsHub() would compare default values and the role checks
  // below could report false faults.
  if (missing || !role_known) return;
  if (c.IsHub() && c.members.empty()) faults.push_back({0, "the hub names no member"});
  if (!c.IsHub() && seen.contains("member")) {
    faults.push_back({seen.at("member"), "members are named at the hub only, and the hub is " +
                                             FormatFtnAddress(c.hub)});
  }
  if (!c.unsecure_inbound.empty() && c.unsecure_inbound == c.inbound) {
    faults.push_back({seen.at("unsecure_inbound"),
                      "the non-secure inbound is the secure inbound: no packet could be trusted"});
  }
}

}  // namespace

bool IsPrintableName(std::string_view text) {
  return !text.empty() && text.size() <= kLongestName &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool LeagueConfig::IsMember(const FtnAddress& address_of_board) const {
  return std::binary_search(members.begin(), members.end(), address_of_board);
}

ConfigOutcome ParseLeagueConfig(std::string_view bytes) {
  bulletin::SettingLines split = bulletin::SplitSettings(bytes);
  ConfigOutcome outcome;
  outcome.faults = split.faults;
  LeagueConfig config;
  std::map<std::string_view, int> seen;  // the line each setting was first given on
  bool role_known = true;
  for (const Setting& setting : split.settings) {
    const Key* key = FindKey(setting.name);
    if (key == nullptr) {
      outcome.faults.push_back({setting.line, "\"" + setting.name + "\" is no league setting"});
      continue;
    }
    // A second line for a single setting never reaches its taker, so CheckWhole judges the first
    // value.
    if (!key->repeated && seen.contains(key->name)) {
      outcome.faults.push_back({setting.line, "\"" + setting.name +
                                                  "\" is set twice (first on line " +
                                                  std::to_string(seen.at(key->name)) + ")"});
      continue;
    }
    // Noted before the value is taken, so that a faulty setting is not reported as missing too.
    // For repeated member lines emplace keeps the first line's number.
    seen.emplace(key->name, setting.line);
    if (Fault fault = key->take(config, setting.value)) {
      outcome.faults.push_back({setting.line, setting.name + ": " + *fault});
      role_known = role_known && key->name != "address" && key->name != "hub";
    }
  }
  CheckWhole(config, seen, role_known, outcome.faults);
  std::stable_sort(outcome.faults.begin(), outcome.faults.end(),
                   [](const SettingFault& a, const SettingFault& b) { return a.line < b.line; });
  if (!outcome.faults.empty()) return outcome;
  // Done after all lines are read, since the address may stand below any other setting. 0 means no
  // outbound_zone was given: address 21:1/101 then makes it 21.
  if (config.outbound_zone == 0) config.outbound_zone = config.address.zone;
  std::sort(config.members.begin(), config.members.end());
  outcome.config = std::move(config);
  return outcome;
}

}  // namespace mq::league
