/*
 * Loads, updates and rewrites the top-ten data file and its two bulletins. TopTenUpdate,
 * TopTenKeep and ReadTopTenBulletinName take the game lock first and hold it until they return;
 * TopTenLoad and TopTenWrite take none and must run inside such a hold. The bulletin paths come
 * from the loaded list, so loading precedes any work on a bulletin.
 */
#include "bulletin/top_ten.h"

#include <optional>

#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"

namespace mq::bulletin {

namespace {

// A data file shorter than this cannot hold a list: it counts as damaged.
constexpr size_t kDamagedBelow = 10;

// The data file's bytes, with a damaged file deleted (and reported as missing).
std::optional<std::string> ReadUndamaged(const std::string& path, bool& damaged) {
  std::optional<std::string> bytes = machine::ReadFileBytes(path);
  // An absent file is not damaged. 9 bytes count as damaged; 10 bytes pass here and are left for
  // the parser to judge.
  damaged = bytes && bytes->size() < kDamagedBelow;
  if (!damaged) return bytes;
  machine::RemoveFile(path);
  return std::nullopt;
}

}  // namespace

std::string GameLockPath() {
  return machine::ResolveDosPath(kGameLockName);
}

TopTenList TopTenLoad(std::string_view DoorShortName) {
  TopTenList list;
  list.DataName = TopTenDataName(DoorShortName);
  std::string path = machine::ResolveDosPath(list.DataName);
  bool damaged = false;
  std::optional<std::string> bytes = ReadUndamaged(path, damaged);
  // Missing and damaged files end the same way here, so the flag is not consulted.
  if (!bytes) {
    bytes = NewTopTenData(DoorShortName);
    machine::AtomicReplace(path, *bytes);
  }
  // A new list goes through the same parser as one read from disk. A file of 10 bytes or more with
  // too few lines throws here and stays on disk.
  ParseTopTenData(*bytes, list);
  return list;
}

void TopTenWrite(const TopTenList& list, std::string_view DoorTitle, const machine::DateTime& now) {
  // Every path is resolved before anything is written, so an unmapped drive changes nothing.
  std::string plain_path = machine::ResolveDosPath(list.BulletinName);
  std::string data_path = machine::ResolveDosPath(list.DataName);
  std::string graphics_path = machine::ResolveDosPath(GraphicsBulletinName(list.BulletinName));
  machine::RemoveStaleTempFiles({plain_path, data_path, graphics_path});
  machine::AtomicReplace(plain_path, PlainBulletin(list, DoorTitle, now));
  machine::AtomicReplace(data_path, FormatTopTenData(list));
  machine::AtomicReplace(graphics_path, GraphicsBulletin(list, DoorTitle, now));
}

void TopTenUpdate(int32_t Score, std::string_view UserName, const TopTenDoor& door,
                  const machine::DateTime& now, std::string& BulletinName,
                  const machine::LockWait& wait) {
  // Held to the end of the function: if it were released between load and write, another node's
  // score could be overwritten by this older copy of the list.
  machine::FileLock lock(GameLockPath(), wait);
  TopTenList list = TopTenLoad(door.DoorShortName);
  // Set before the list is written, so the caller has the path even when a later step throws.
  BulletinName = list.BulletinName;
  EnterScore(list, Score, UserName);
  // EnterScore changes a row where it stands, so the list must be sorted before it is written.
  SortTopTen(list);
  TopTenWrite(list, door.DoorTitle, now);
}

void TopTenKeep(const TopTenDoor& door, const machine::DateTime& now, std::string& BulletinName,
                const machine::LockWait& wait) {
  machine::FileLock lock(GameLockPath(), wait);
  TopTenList list = TopTenLoad(door.DoorShortName);
  BulletinName = list.BulletinName;
  std::string plain_path = machine::ResolveDosPath(list.BulletinName);
  std::string graphics_path = machine::ResolveDosPath(GraphicsBulletinName(list.BulletinName));
  // Only a negative size counts as missing; a bulletin of 0 bytes is kept as it is.
  if (machine::FileSize(plain_path) < 0) {
    machine::AtomicReplace(plain_path, PlainBulletin(list, door.DoorTitle, now));
  }
  if (machine::FileSize(graphics_path) < 0) {
    machine::AtomicReplace(graphics_path, GraphicsBulletin(list, door.DoorTitle, now));
  }
}

TopTenDataState ReadTopTenBulletinName(std::string_view DoorShortName, std::string& BulletinName,
                                       const machine::LockWait& wait) {
  machine::FileLock lock(GameLockPath(), wait);
  std::string data_name = TopTenDataName(DoorShortName);
  bool damaged = false;
  std::optional<std::string> bytes = ReadUndamaged(machine::ResolveDosPath(data_name), damaged);
  // Must come before the test for missing bytes, because ReadUndamaged returns none in both cases.
  if (damaged) return TopTenDataState::kDamaged;
  if (!bytes) return TopTenDataState::kMissing;
  std::vector<std::string> lines = machine::SplitTextLines(*bytes);
  if (lines.empty()) {
    throw machine::Failure(machine::err::kInputPastEnd, 0,
                           "the top-ten data file " + data_name + " has no first line");
  }
  BulletinName = lines[0];
  return TopTenDataState::kFound;
}

}  // namespace mq::bulletin
