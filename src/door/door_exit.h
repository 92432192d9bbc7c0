#pragma once
// The two ways a call ends: the orderly exit with the drop file written back, and the end after a
// failure with the error screen and a line in QLWORK.ERR. Neither returns.
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door_context.h"

namespace mq::door {

[[noreturn]] void DoorExit(DoorContext& ctx, std::string_view ExitMode);
[[noreturn]] void ErrorAbort(DoorContext& ctx, int16_t ErrorNumber, int16_t Location,
                             std::string_view detail = {});
// The line ErrorAbort appends to QLWORK.ERR, without its line end.
std::string ErrorLogLine(int16_t ErrorNumber, int16_t Location, const machine::DateTime& now);
// A number as the door prints it into text files: " 53 ", "-5 ".
std::string PrintedNumber(int64_t value);

}  // namespace mq::door
