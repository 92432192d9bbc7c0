#pragma once
// CALLINFO.BBS: 36 lines; the connect speed is a one-digit code.
#include <optional>
#include <string>
#include <string_view>

#include "dropfile/call_record.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "machine/clock.h"

namespace mq::dropfile {

inline constexpr int kCallinfoBbsLines = 36;

// The speed for a code of line 2 ("3" gives "9600"), nullopt for a code not in the table.
std::optional<std::string> CallinfoSpeedForCode(std::string_view code);
// The code for a speed ("9600" gives "3"), nullopt for a speed not in the table.
std::optional<std::string> CallinfoCodeForSpeed(std::string_view speed);

void ParseCallinfoBbs(std::string_view bytes, const machine::DateTime& now, CallRecord& call);
// Always 36 lines.
std::string FormatCallinfoBbs(const CallRecord& call);

[[nodiscard]] DropFileOutcome ReadCallinfoBbs(DropContext& ctx);
void WriteCallinfoBbs(DropContext& ctx);

}  // namespace mq::dropfile
