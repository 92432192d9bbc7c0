#pragma once
// The player file PLAYER.DAT in the current directory, with PLAYER.TMP (the new file as last
// written for a returning player) and PLAYER.KEP (PLAYER.DAT as it stood before that).
//
// Several nodes share these files: every read and every read-modify-write runs under the
// advisory lock on MARBLEQ.LCK (bulletin::GameLockPath, shared with the top-ten files), and
// every file is written whole to a temporary file and renamed over the old one, so a second
// node, a killed process or a full disk never loses a record or leaves half a file. A damaged
// player file (cut short, a Ctrl-Z before its end) throws Failure(err::kInputPastEnd) and no file
// is rewritten; a write that fails throws the Failure of the file service and leaves PLAYER.DAT
// as it was. The lock is waited for as `wait` says (see machine::FileLock).
//
// A caller is known by the name as the player file holds it (StoredPlayerName), and one call at a
// time plays under a name: the call holds the name's claim (ClaimPlayer) from its start to its
// end.
#include <optional>
#include <string_view>

#include "game/game_state.h"
#include "machine/file_lock.h"
#include "machine/key_claim.h"

namespace mq::game {

inline constexpr std::string_view kPlayerTempName = "PLAYER.TMP";
inline constexpr std::string_view kPlayerKeepName = "PLAYER.KEP";
// The claim file of the names being played, beside PLAYER.DAT; it holds no data.
inline constexpr std::string_view kPlayerClaimName = "PLAYER.LCK";

// The claim on `user_name` for the whole call; nullopt while a call on another node holds it.
// The claim file is waited for as `wait` says.
std::optional<machine::KeyClaim> ClaimPlayer(std::string_view user_name,
                                             const machine::LockWait& wait);

// Given QuestionCount, creates an empty PLAYER.DAT when there is none and sets PlayerFound,
// PlayedToday, QuestionStatus (sized QuestionCount + 1), CorrectCount, IncorrectCount, Score and
// NextQuestion from the first record named `user_name`. `today` is mm-dd-yyyy. The file is read
// up to that record: damage further on is found by the save.
void LoadPlayer(GameState& state, std::string_view user_name, std::string_view today,
                const machine::LockWait& wait);

// Writes the caller's record back: a returning player's records are replaced (PLAYER.TMP gets
// the new file, PLAYER.KEP the old one, then PLAYER.DAT the new one); a new player's record is
// added at the end.
void SavePlayer(const GameState& state, std::string_view user_name, std::string_view today,
                const machine::LockWait& wait);

}  // namespace mq::game
