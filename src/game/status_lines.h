#pragma once
// The bulk of a player file: status lines as the game writes them, taken a run at a time.
#include <cstddef>
#include <string_view>
#include <vector>

#include "game/player_records.h"

namespace mq::game {

// Takes the run of lines at the front of `text` that are status lines exactly as the game writes
// them ("CORRECT", "INCORRECT" or empty, in double quotes, then CR LF), each followed by a quoted
// item that cannot be a date (so that none is the name of the next record); appends their
// statuses to `out` and gives the bytes they take.
size_t TakeWrittenStatusLines(std::string_view text, std::vector<Status>& out);

}  // namespace mq::game
