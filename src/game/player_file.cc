#include "game/player_file.h"

#include <optional>
#include <string>

#include "bulletin/top_ten.h"
#include "game/player_records.h"
#include "game/player_update.h"
#include "machine/dos_files.h"
#include "machine/dos_path.h"

namespace mq::game {

namespace {

std::string HostPath(std::string_view dos_name) {
  return machine::ResolveDosPath(dos_name);
}

// Temporary files of a door killed while writing one of these go at the next load or save.
void RemoveStalePlayerTemps() {
  machine::RemoveStaleTempFiles(
      {HostPath(kPlayerFileName), HostPath(kPlayerTempName), HostPath(kPlayerKeepName)});
}

// The player file as a source of bytes; a file that is not there has none.
PlayerFileSource SourceOf(std::optional<machine::FileReader>& file) {
  return [&file](std::string& out, size_t most) { return file && file->ReadInto(out, most); };
}

// The new file, made of new bytes and of bytes copied from the old one.
class NewPlayerFile final : public PlayerFileSink {
 public:
  NewPlayerFile(machine::FileReplacer& file, const std::optional<machine::FileReader>& old_file)
      : file_(file), old_file_(old_file) {}
  void Write(std::string_view bytes) override { file_.Write(bytes); }
  void CopyOld(int64_t offset, int64_t length) override {
    file_.CopyFrom(*old_file_, offset, length);
  }

 private:
  machine::FileReplacer& file_;
  const std::optional<machine::FileReader>& old_file_;
};

}  // namespace

std::optional<machine::KeyClaim> ClaimPlayer(std::string_view user_name,
                                             const machine::LockWait& wait) {
  return machine::KeyClaim::Try(HostPath(kPlayerClaimName), StoredPlayerName(user_name), wait);
}

void LoadPlayer(GameState& state, std::string_view user_name, std::string_view today,
                const machine::LockWait& wait) {
  machine::FileLock lock(bulletin::GameLockPath(), wait);
  RemoveStalePlayerTemps();
  std::string player_path = HostPath(kPlayerFileName);
  std::optional<machine::FileReader> file = machine::FileReader::Open(player_path);
  if (!file) machine::AtomicReplace(player_path, "");
  StartFromRecords(state, SourceOf(file), StoredPlayerName(user_name), today);
}

// The old file is read a record at a time under the lock, and the new one made of the records
// written anew and the old bytes copied as they stand. Damage met on the way (anywhere in the old
// file) leaves the new file unfinished, and it goes: nothing is renamed. The backup is made first
// and PLAYER.DAT replaced last, so a failure at any step leaves PLAYER.DAT whole. A PLAYER.DAT
// gone missing leaves an older PLAYER.KEP in place.
void SavePlayer(const GameState& state, std::string_view user_name, std::string_view today,
                const machine::LockWait& wait) {
  machine::FileLock lock(bulletin::GameLockPath(), wait);
  RemoveStalePlayerTemps();
  std::string player = StoredPlayerName(user_name);
  std::string player_path = HostPath(kPlayerFileName);
  std::optional<machine::FileReader> old_file = machine::FileReader::Open(player_path);
  if (!state.PlayerFound) {
    machine::FileReplacer new_file(player_path);
    NewPlayerFile sink(new_file, old_file);
    WriteNewPlayerFile(SourceOf(old_file), state, player, today, sink);
    new_file.Commit();
    return;
  }
  // PLAYER.TMP is written once; the backup and the new PLAYER.DAT are the same files by name.
  std::string temp_path = HostPath(kPlayerTempName);
  machine::FileReplacer temp_file(temp_path);
  NewPlayerFile sink(temp_file, old_file);
  WriteReturningPlayerFile(SourceOf(old_file), state, player, today, sink);
  // The backup is made while PLAYER.TMP goes to the disk (it frees the old backup's blocks, which
  // takes about as long), once the old file has been read whole. The three renames are made to
  // last together, by one sync of the directory at the end.
  temp_file.Commit(machine::RenameSync::kByCaller, [&] {
    if (old_file) {
      machine::ReplaceWithSameFile(player_path, HostPath(kPlayerKeepName),
                                   machine::RenameSync::kByCaller);
    }
  });
  machine::ReplaceWithSameFile(temp_path, player_path, machine::RenameSync::kByCaller);
  machine::SyncDirectoryOf(player_path);
}

}  // namespace mq::game
