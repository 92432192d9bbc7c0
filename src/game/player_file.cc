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

// Temporary files of a door killed while writing one of these go at the next save.
void RemoveStalePlayerTemps() {
  machine::RemoveStaleTempFiles(
      {HostPath(kPlayerFileName), HostPath(kPlayerTempName), HostPath(kPlayerKeepName)});
}

// PLAYER.DAT's bytes, read under the caller's lock; an empty file is created when there is none.
std::string ReadOrCreatePlayerFile(const std::string& path) {
  std::optional<std::string> bytes = machine::ReadFileBytes(path);
  if (bytes) return std::move(*bytes);
  machine::AtomicReplace(path, "");
  return std::string();
}

}  // namespace

std::optional<machine::KeyClaim> ClaimPlayer(std::string_view user_name) {
  return machine::KeyClaim::Try(HostPath(kPlayerClaimName), StoredPlayerName(user_name));
}

void LoadPlayer(GameState& state, std::string_view user_name, std::string_view today,
                const machine::LockWait& wait) {
  std::string bytes;
  {
    machine::FileLock lock(bulletin::GameLockPath(), wait);
    bytes = ReadOrCreatePlayerFile(HostPath(kPlayerFileName));
  }
  StartFromRecords(state, ParsePlayerFile(bytes), StoredPlayerName(user_name), today);
}

// The backup is made first and PLAYER.DAT replaced last, so a failure at any step leaves
// PLAYER.DAT whole. A PLAYER.DAT gone missing leaves an older PLAYER.KEP in place.
void SavePlayer(const GameState& state, std::string_view user_name, std::string_view today,
                const machine::LockWait& wait) {
  machine::FileLock lock(bulletin::GameLockPath(), wait);
  RemoveStalePlayerTemps();
  std::string player = StoredPlayerName(user_name);
  std::string player_path = HostPath(kPlayerFileName);
  std::optional<std::string> old_bytes = machine::ReadFileBytes(player_path);
  std::string_view old_file = old_bytes ? std::string_view(*old_bytes) : std::string_view();
  std::vector<PlayerRecord> records = ParsePlayerFile(old_file);
  if (!state.PlayerFound) {
    machine::AtomicReplace(player_path, NewPlayerFile(old_file, state, player, today));
    return;
  }
  std::string new_file = ReturningPlayerFile(records, state, player, today);
  // PLAYER.TMP is written once; the backup and the new PLAYER.DAT are the same files by name.
  std::string temp_path = HostPath(kPlayerTempName);
  machine::AtomicReplace(temp_path, new_file);
  if (old_bytes) machine::ReplaceWithSameFile(player_path, HostPath(kPlayerKeepName));
  machine::ReplaceWithSameFile(temp_path, player_path);
}

}  // namespace mq::game
