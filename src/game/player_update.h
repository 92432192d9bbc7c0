#pragma once
// What LoadPlayer and SavePlayer do with the player records, apart from the files.
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "game/player_records.h"

namespace mq::game {

// The caller's name as the player file holds it: a double quote, which a quoted item cannot
// hold, becomes an apostrophe, so that the record is found again by the next call.
std::string StoredPlayerName(std::string_view user_name);

// LoadPlayer's reading of the records: the first record named `user_name` (same characters,
// same letter case) sets PlayerFound, PlayedToday (its day count when dated `today`, else 0),
// QuestionStatus, CorrectCount, IncorrectCount, Score and NextQuestion. A completed cycle
// starts again at question 1 with every status empty and the counters kept. Without a record the
// state is that of a new player.
void StartFromRecords(GameState& state, const std::vector<PlayerRecord>& records,
                      std::string_view user_name, std::string_view today);

// The caller's record as SavePlayer writes it.
PlayerRecord RecordOfState(const GameState& state, std::string_view user_name,
                           std::string_view today, std::string_view reserved_text);

// The new PLAYER.DAT of a returning player: every record named `user_name` replaced by the
// state (each keeping its own reserved text), the others unchanged, all with QuestionCount
// statuses. When no record carries the name any more, the caller's record is added at the end
// rather than lost.
std::string ReturningPlayerFile(const std::vector<PlayerRecord>& records, const GameState& state,
                                std::string_view user_name, std::string_view today);

// The new PLAYER.DAT of a new player: the old file with the caller's record added at the end
// (the old bytes after a Ctrl-Z, which no reader sees, are dropped; a last line without its line
// end gets one first).
std::string NewPlayerFile(std::string_view old_bytes, const GameState& state,
                          std::string_view user_name, std::string_view today);

}  // namespace mq::game
