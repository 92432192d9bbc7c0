#pragma once
// The top-ten files of the game directory (the current directory): the data file MARBLEQ.BUL,
// the plain bulletin it names and the graphics bulletin beside that.
//
// Several BBS nodes share these files. Every read-modify-write runs under the game's advisory
// lock, MARBLEQ.LCK (the player file uses the same lock), and every file is rewritten through a
// temporary file renamed over the old one, so a second node, a killed door or a full disk never
// leaves a list lost or half written. The lock is waited for as the caller's machine::LockWait
// says.
#include <cstdint>
#include <string>
#include <string_view>

#include "bulletin/bulletin_text.h"
#include "bulletin/top_ten_list.h"
#include "machine/clock.h"
#include "machine/file_lock.h"

namespace mq::bulletin {

// The lock file that serialises the game's shared files between nodes.
inline constexpr char kGameLockName[] = "MARBLEQ.LCK";
// The host path of the lock file in the current directory.
std::string GameLockPath();

// What the top-ten routines need to know of the door.
struct TopTenDoor {
  std::string DoorTitle;
  std::string DoorShortName;
};

// Reads the data file, first deleting one shorter than 10 bytes (damaged) and creating a missing
// one with ten "0,NO NAME" rows. The caller holds the game's lock.
TopTenList TopTenLoad(std::string_view DoorShortName);
// Rewrites the plain bulletin, the data file and the graphics bulletin, in this order, each as a
// whole; a failure throws Failure and leaves the files not yet rewritten as they were. Temporary
// files that killed doors left beside them go first. The caller holds the game's lock.
void TopTenWrite(const TopTenList& list, std::string_view DoorTitle, const machine::DateTime& now);
// Merges the caller's score into the list and rewrites all three files, under the game's lock.
// BulletinName receives the path read from the data file.
void TopTenUpdate(int32_t Score, std::string_view UserName, const TopTenDoor& door,
                  const machine::DateTime& now, std::string& BulletinName,
                  const machine::LockWait& wait);
// For a call that enters no score (a caller turned away): the list stays as it is, under the
// game's lock. Only what its showing needs is made: a missing or damaged data file as the first
// update makes it, and a missing bulletin from the list as it stands. BulletinName receives the
// path read from the data file.
void TopTenKeep(const TopTenDoor& door, const machine::DateTime& now, std::string& BulletinName,
                const machine::LockWait& wait);

enum class TopTenDataState {
  kMissing,  // no data file: BulletinName is left as it was
  kDamaged,  // a data file shorter than 10 bytes, now deleted
  kFound,    // BulletinName holds the data file's first line
};
// For the door's bulletin prompt, under the game's lock: reads the data file's first line into
// BulletinName, or deletes a damaged data file. Never creates the file.
TopTenDataState ReadTopTenBulletinName(std::string_view DoorShortName, std::string& BulletinName,
                                       const machine::LockWait& wait);

}  // namespace mq::bulletin
