#pragma once
// The league's own files in the game directory, beside the game's:
//   LEAGUE.LCK   the lock every run of the league tool holds (the game's MARBLEQ.LCK is taken
//                besides, and only while the game's files are read)
//   LEAGUE.LOG   one line per packet taken or refused, and per run that stopped
//   LEAGUE.SEQ   the last sequence number this board sent
//   LEAGUE.DAT   at the hub: the last packet taken from every member, then the league's
//                standings made of them
//   LEAGUE.TOP   the league's standings as last made (hub) or received (member)
// and the packet files: "mqs-<from>-<sequence>.mql" for a board's scores, "mqt-..." for the
// league's standings, each waiting for the mailer in the packets directory under the address
// it goes to.
#include <cstdint>
#include <string>
#include <string_view>

#include "league/ftn_address.h"
#include "league/league_config.h"
#include "league/packet.h"
#include "machine/clock.h"

namespace mq::league {

inline constexpr char kLeagueLockName[] = "LEAGUE.LCK";
inline constexpr char kLeagueLogName[] = "LEAGUE.LOG";
inline constexpr char kSequenceName[] = "LEAGUE.SEQ";
inline constexpr char kHeldName[] = "LEAGUE.DAT";
inline constexpr char kStandingsName[] = "LEAGUE.TOP";

// Seconds a run waits for the game's lock (a call on another node) and for the league's own.
inline constexpr int kGameLockSeconds = 30;
inline constexpr int kLeagueLockSeconds = 60;

// The host path of one of the league's files in the game directory.
std::string GamePath(std::string_view name);
// MARBLEQ.DAT's bytes; Failure(err::kFileNotFound) when there is none. The caller holds the
// game's lock.
std::string ReadQuestionFile();
// Where packets wait for the mailer, and where refused ones go: full paths.
std::string PacketsDir(const LeagueConfig& config);
std::string RefusedDir(const LeagueConfig& config);

std::string PacketFileName(PacketKind kind, const FtnAddress& from, uint64_t sequence);
// A name the league's packets have (".mql" in any letter case, not hidden).
bool IsPacketFileName(std::string_view name);

// The next sequence number: above the last one sent, and at least the date and time as
// yyyymmddhhmmss, so that it grows even after LEAGUE.SEQ is lost. It is kept in LEAGUE.SEQ
// before anything goes out with it.
uint64_t TakeSequence(const machine::DateTime& now);

// The time in a packet, with the local offset from UTC.
std::string PacketTime(const machine::DateTime& now);

// "1 row", "2 rows": a count and its noun.
std::string Counted(uint64_t count, std::string_view noun);

// Adds a line to LEAGUE.LOG: "mm-dd-yyyy hh:mm:ss <text>".
void LogLine(const machine::DateTime& now, std::string_view text);

}  // namespace mq::league
