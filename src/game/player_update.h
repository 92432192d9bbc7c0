#pragma once
// What LoadPlayer and SavePlayer do with the player records, apart from the files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "game/player_records.h"

namespace mq::game {

// The caller's name as the player file holds it: a double quote, which a quoted item cannot
// hold, becomes an apostrophe, so that the record is found again by the next call.
std::string StoredPlayerName(std::string_view user_name);

// Where a new player file goes, in order: bytes of its own, and stretches of the old file that
// are copied as they stand.
class PlayerFileSink {
 public:
  virtual void Write(std::string_view bytes) = 0;
  // The `length` bytes of the old file from `offset` on.
  virtual void CopyOld(int64_t offset, int64_t length) = 0;

 protected:
  ~PlayerFileSink() = default;
};

// LoadPlayer's reading of the player file: the first record named `user_name` (same characters,
// same letter case) sets PlayerFound, PlayedToday (its day count when dated `today`, else 0),
// QuestionStatus, CorrectCount, IncorrectCount, Score and NextQuestion. A completed cycle
// starts again at question 1 with every status empty and the counters kept. Without a record the
// state is that of a new player. The file is read up to the record and the start of the next one
// (to its end for a new player): damage there fails (see PlayerFileReader), damage further on is
// left to the save, which reads the whole file.
void StartFromRecords(GameState& state, const PlayerFileSource& file, std::string_view user_name,
                      std::string_view today);

// The caller's record as SavePlayer writes it.
PlayerRecord RecordOfState(const GameState& state, std::string_view user_name,
                           std::string_view today, std::string_view reserved_text);

// The new PLAYER.DAT of a returning player, record by record from the old one: every record
// named `user_name` replaced by the state (each keeping its own reserved text), the others
// unchanged, all with QuestionCount statuses; the records that are already written so are copied.
// When no record carries the name any more, the caller's record is added at the end rather than
// lost. The old file is read to its end: damage anywhere fails before the new file is whole.
void WriteReturningPlayerFile(const PlayerFileSource& file, const GameState& state,
                              std::string_view user_name, std::string_view today,
                              PlayerFileSink& sink);

// The new PLAYER.DAT of a new player: the old file's bytes copied as they stand, with the
// caller's record added at the end (a Ctrl-Z that ends the old file is dropped; a last line
// without its line end gets one first). The old file is read through as records all the same,
// so that a damaged one fails before the new file is whole.
void WriteNewPlayerFile(const PlayerFileSource& file, const GameState& state,
                        std::string_view user_name, std::string_view today, PlayerFileSink& sink);

}  // namespace mq::game
