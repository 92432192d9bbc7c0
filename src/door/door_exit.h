#pragma once
// The two ways a call ends: the orderly exit with the drop file written back, and the end after a
// failure with the error screen and an entry in QLWORK.ERR (the error line and its cause). Neither
// returns.
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door_context.h"

namespace mq::door {

[[noreturn]] void DoorExit(DoorContext& ctx, std::string_view ExitMode);
[[noreturn]] void ErrorAbort(DoorContext& ctx, int16_t ErrorNumber, int16_t Location,
                             std::string_view detail = {});
// Appends the error line and its cause to QLWORK.ERR and reports the error outside the game
// directory too (Platform::report_error), without ending the call.
void LogError(DoorContext& ctx, int16_t ErrorNumber, int16_t Location, std::string_view detail);
// The line ErrorAbort appends to QLWORK.ERR, without its line end.
std::string ErrorLogLine(int16_t ErrorNumber, int16_t Location, const machine::DateTime& now);
// The line that follows it there: the failure's cause (the error's text when none is known),
// indented by two blanks so that it is never taken for an error line, its control characters
// made blanks so that it stays one line.
std::string ErrorLogCause(int16_t ErrorNumber, std::string_view detail);
// A number as the door prints it into text files: " 53 ", "-5 ".
std::string PrintedNumber(int64_t value);

}  // namespace mq::door
