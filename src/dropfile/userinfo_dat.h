#pragma once
// USERINFO.DAT: 19 lines beside a DOOR.SYS, read after it and overriding part of it. Only
// USERINFO.DAT is written back; the DOOR.SYS stays as the board wrote it.
#include <string>
#include <string_view>

#include "dropfile/call_record.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "machine/clock.h"

namespace mq::dropfile {

inline constexpr int kUserinfoDatLines = 19;

// Overrides the fields the file carries; the lines are kept in call.UserinfoLines.
void ParseUserinfoDat(std::string_view bytes, const machine::DateTime& now, CallRecord& call);
std::string FormatUserinfoDat(const CallRecord& call);

[[nodiscard]] DropFileOutcome ReadUserinfoDat(DropContext& ctx);
void WriteUserinfoDat(DropContext& ctx);

}  // namespace mq::dropfile
