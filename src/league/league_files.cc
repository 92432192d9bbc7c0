/*
 * Names the league's files and packets and keeps the sequence counter and the log. The exporting
 * and tossing code goes through these helpers, so both find the same paths, spell packet names
 * alike and draw numbers from one LEAGUE.SEQ. TakeSequence reads and then rewrites that file
 * without a lock of its own, so its callers hold the league's lock around it.
 */
#include "league/league_files.h"

#include <algorithm>
#include <optional>

#include "game/question_file.h"
#include "league/packet_fields.h"
#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/spool_files.h"
#include "machine/text.h"

namespace mq::league {

namespace {

constexpr std::string_view kPacketExtension = ".mql";

std::string TwoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

// Packs date and time into one number that grows with time, two digits a part after the year:
// 1995, March 7, 09:05:02 goes 1995, 199503, 19950307 and so on to 19950307090502.
uint64_t StampOf(const machine::DateTime& t) {
  uint64_t stamp = static_cast<uint64_t>(t.year);
  for (int part : {t.month, t.day, t.hour, t.minute, t.second}) {
    stamp = stamp * 100 + static_cast<uint64_t>(part);
  }
  return stamp;
}

}  // namespace

std::string GamePath(std::string_view name) {
  return machine::ResolveDosPath(name);
}

std::string ReadQuestionFile() {
  std::optional<std::string> bytes = machine::ReadFileBytes(GamePath(game::kQuestionFileName));
  if (!bytes) {
    throw machine::Failure(machine::err::kFileNotFound, 0,
                           std::string(game::kQuestionFileName) + " not found");
  }
  return *bytes;
}

std::string PacketsDir(const LeagueConfig& config) {
  return config.packets.empty() ? machine::AbsolutePath(GamePath(kDefaultPacketsDir))
                                : config.packets;
}

std::string RefusedDir(const LeagueConfig& config) {
  return config.refused.empty() ? machine::AbsolutePath(GamePath(kDefaultRefusedDir))
                                : config.refused;
}

std::string PacketFileName(PacketKind kind, const FtnAddress& from, uint64_t sequence) {
  return std::string(kind == PacketKind::kScores ? "mqs-" : "mqt-") + AddressInFileName(from) +
         "-" + std::to_string(sequence) + std::string(kPacketExtension);
}

bool IsPacketFileName(std::string_view name) {
  // The size test rules out a bare ".mql" and also keeps name[0] and the substr below within the
  // name.
  return name.size() > kPacketExtension.size() && name[0] != '.' &&
         machine::EqualsIgnoreCase(name.substr(name.size() - kPacketExtension.size()),
                                   kPacketExtension);
}

uint64_t TakeSequence(const machine::DateTime& now) {
  std::string path = GamePath(kSequenceName);
  uint64_t last = 0;
  // A missing file leaves `last` at 0, but one without a number on its first line stops the run.
  if (std::optional<std::string> bytes = machine::ReadFileBytes(path)) {
    std::vector<std::string> lines = machine::SplitTextLines(*bytes);
    std::optional<uint64_t> value =
        lines.empty() ? std::nullopt : WholeNumber(machine::Trim(lines[0]), 18);
    if (!value) {
      throw machine::Failure(machine::err::kTypeMismatch, 0,
                             std::string(kSequenceName) + " holds no sequence number");
    }
    last = *value;
  }
  // Two calls in one second, or a clock set back, still get growing numbers: with 19950307090502
  // kept and the same stamp now, the next is 19950307090503.
  uint64_t next = std::max(last + 1, StampOf(now));
  machine::AtomicReplace(path, std::to_string(next) + "\r\n");
  return next;
}

std::string PacketTime(const machine::DateTime& now) {
  int offset = machine::UtcOffsetMinutes(now);
  // The sign is taken off first, because / and % of a negative offset give negative parts: -330
  // becomes 330, then 5 and 30, written "-05:30".
  int size = offset < 0 ? -offset : offset;
  return std::to_string(now.year) + "-" + TwoDigits(now.month) + "-" + TwoDigits(now.day) + "T" +
         machine::FormatTime(now) + (offset < 0 ? "-" : "+") + TwoDigits(size / 60) + ":" +
         TwoDigits(size % 60);
}

std::string Counted(uint64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

void LogLine(const machine::DateTime& now, std::string_view text) {
  machine::AppendToFile(
      GamePath(kLeagueLogName),
      machine::FormatDate(now) + " " + machine::FormatTime(now) + " " + std::string(text) + "\r\n");
}

}  // namespace mq::league
