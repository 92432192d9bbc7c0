/*
 * Builds this board's scores packet and hands it on. ExportScores takes the league's lock and a
 * sequence number, has WritePacket make the file, and then attaches it for the hub; at the hub
 * itself the file is written straight into the inbound and nothing is attached. WritePacket takes
 * the game's lock inside the league's and gives it up before the attaching starts. Rows pass from
 * the player file into the packet one at a time.
 */
#include "league/league_export.h"

#include <optional>
#include <set>

#include "bulletin/top_ten.h"
#include "game/player_records.h"
#include "game/question_file.h"
#include "league/league_files.h"
#include "league/league_rows.h"
#include "league/outbound_attach.h"
#include "league/packet_fields.h"
#include "league/sha256.h"
#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/file_lock.h"
#include "machine/spool_files.h"

namespace mq::league {

namespace {

struct Written {
  uint64_t rows = 0;
  uint64_t left_out = 0;
};

// A name and date a packet carries as they stand.
bool Travels(const PacketRow& row) {
  return IsPlayerName(row.name) && IsGameDate(row.last_played);
}

// The rows of the player file, each name once, into `writer`.
Written WriteRows(PacketWriter& writer, int question_count) {
  Written written;
  std::optional<machine::FileReader> file =
      machine::FileReader::Open(machine::ResolveDosPath(game::kPlayerFileName));
  // With no player file the callback answers false at once, without touching the empty optional.
  game::PlayerFileReader reader(
      [&file](std::string& out, size_t most) { return file && file->ReadInto(out, most); },
      question_count);
  std::set<std::string> seen;
  game::PlayerRecord record;
  while (reader.Next(record)) {
    // The name is noted before Travels is asked: when a player's first record is left out, a later
    // one of that name neither takes its place nor adds to `left_out`.
    if (!seen.insert(record.Name).second) continue;
    PacketRow row = RowOfRecord(record, question_count);
    if (!Travels(row)) {
      ++written.left_out;
      continue;
    }
    writer.Row(row);
    ++written.rows;
  }
  return written;
}

// The packet at `path`, made from the game's files under the game's lock.
Written WritePacket(PacketHeader header, const std::string& path, machine::Clock& clock) {
  // Held across both reads, so that the fingerprint, the question count and the rows come from one
  // state of the game.
  machine::FileLock lock(bulletin::GameLockPath(), {clock, {}, kGameLockSeconds});
  std::string questions = ReadQuestionFile();
  header.questions = Sha256Hex(questions);
  int count = game::QuestionFile(questions).ReadCount();
  machine::FileReplacer out(path);
  PacketWriter writer(header, [&out](std::string_view bytes) { out.Write(bytes); });
  Written written = WriteRows(writer, count);
  writer.Finish();
  out.Commit();
  return written;
}

}  // namespace

void ExportScores(const LeagueConfig& config, machine::Clock& clock, std::ostream& out) {
  // Checked before TakeSequence, so an export stopped here uses up no number.
  if (config.IsHub() && !config.IsMember(config.address)) {
    throw machine::Failure(machine::err::kIllegalFunctionCall, 0,
                           "the hub " + FormatFtnAddress(config.address) +
                               " is no member of its league: its board has nothing to export");
  }
  machine::FileLock lock(GamePath(kLeagueLockName), {clock, {}, kLeagueLockSeconds});
  machine::DateTime now = clock.Now();
  // One reading of the clock serves the sequence, the packet's time and the log line. `questions`
  // stays empty until WritePacket fills it in its own copy of the header.
  PacketHeader header{PacketKind::kScores,
                      config.league,
                      config.address,
                      config.board,
                      TakeSequence(now),
                      PacketTime(now),
                      ""};
  std::string dir =
      config.IsHub() ? config.inbound : PacketsDir(config) + "/" + AddressInFileName(config.hub);
  machine::MakeDirectories(dir);
  std::string path =
      dir + "/" + PacketFileName(PacketKind::kScores, config.address, header.sequence);
  Written written = WritePacket(header, path, clock);
  if (!config.IsHub()) {
    try {
      AttachFile(config, config.hub, path, clock);
    } catch (const machine::Failure&) {
      machine::RemoveFile(path);  // a packet never attached would never go
      throw;
    }
  }
  std::string said = "exported sequence " + std::to_string(header.sequence) + ": " +
                     Counted(written.rows, "player") +
                     (config.IsHub() ? ", into the hub's own inbound"
                                     : ", attached for " + FormatFtnAddress(config.hub));
  if (written.left_out > 0) {
    said += "; " + std::to_string(written.left_out) +
            " left out whose name or date a packet cannot carry";
  }
  LogLine(now, said);
  out << said << "\n";
}

}  // namespace mq::league
