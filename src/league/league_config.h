#pragma once
// The league's configuration, LEAGUE.CFG in the game directory (see bulletin/league_settings.h
// for its lines):
//
//   league = Marble League                 the league's name, 1-40 printable ASCII characters
//   address = 21:1/101                     this board's FTN address
//   board = The Rusty Marble               this board's name, 1-40 printable ASCII characters
//   hub = 21:1/100                         the hub's address; the hub itself gives its own
//   outbound = /var/spool/ftn/outb         the mailer's outbound (binkd's domain directory)
//   inbound = /var/spool/ftn/inb           the mailer's secure inbound
//   unsecure_inbound = /var/spool/ftn/unsecure   optional: the non-secure inbound
//   outbound_zone = 21                     optional: the zone of `outbound` (default: the
//                                          zone of `address`)
//   packets = /var/spool/ftn/league        optional: where packets wait for the mailer
//                                          (default LEAGUE.OUT in the game directory)
//   refused = /var/spool/ftn/league.bad    optional: where refused packets are moved (default
//                                          LEAGUE.BAD in the game directory)
//   member = 21:1/101 21:1/102             at the hub only: member boards, on one line or more
//   show_in_door = yes                     optional: the door shows the league's top ten
//   bulletin = LEAGUE.BLT                  optional: the league's plain bulletin
//
// Directories are full paths, used as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/league_settings.h"
#include "league/ftn_address.h"

namespace mq::league {

inline constexpr size_t kLongestName = 40;
inline constexpr char kDefaultPacketsDir[] = "LEAGUE.OUT";
inline constexpr char kDefaultRefusedDir[] = "LEAGUE.BAD";

struct LeagueConfig {
  std::string league;
  FtnAddress address;
  std::string board;
  FtnAddress hub;
  std::string outbound;
  int outbound_zone = 0;
  std::string inbound;
  std::string unsecure_inbound;     // empty: none named
  std::string packets;              // empty: LEAGUE.OUT in the game directory
  std::string refused;              // empty: LEAGUE.BAD in the game directory
  std::vector<FtnAddress> members;  // sorted
  bool show_in_door = false;
  std::string bulletin{bulletin::kDefaultLeagueBulletin};

  bool IsHub() const { return address == hub; }
  bool IsMember(const FtnAddress& address_of_board) const;
};

struct ConfigOutcome {
  std::optional<LeagueConfig> config;          // when there is no fault
  std::vector<bulletin::SettingFault> faults;  // line 0: the file as a whole
};

ConfigOutcome ParseLeagueConfig(std::string_view bytes);

// 1 to 40 printable ASCII characters.
bool IsPrintableName(std::string_view text);

}  // namespace mq::league
