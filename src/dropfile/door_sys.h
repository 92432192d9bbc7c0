#pragma once
// DOOR.SYS: the 52-line text drop file (also met in its 31- and 32-line short forms).
#include <string>
#include <string_view>

#include "dropfile/call_record.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "machine/clock.h"

namespace mq::dropfile {

inline constexpr int kDoorSysLines = 52;

// Fills the record from the file's bytes; `now` gives the logon time a short file lacks.
void ParseDoorSys(std::string_view bytes, const machine::DateTime& now, CallRecord& call);
// The file as written back: 32 lines, 33 when line 33 was filled, 52 when line 34 was too.
std::string FormatDoorSys(const CallRecord& call);

[[nodiscard]] DropFileOutcome ReadDoorSys(DropContext& ctx);
void WriteDoorSys(DropContext& ctx);

}  // namespace mq::dropfile
