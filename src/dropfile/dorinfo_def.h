#pragma once
// DORINFOx.DEF: 13 lines; the node number is the digit in the file's name (DORINFO3.DEF: node 3).
#include <string>
#include <string_view>

#include "dropfile/call_record.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "machine/clock.h"

namespace mq::dropfile {

inline constexpr int kDorinfoDefLines = 13;

// Fills the record from the file's bytes; the node comes from call.DropFilePath, the logon time
// from `now`.
void ParseDorinfoDef(std::string_view bytes, const machine::DateTime& now, CallRecord& call);
// 12 lines, or 13 when line 13 was filled.
std::string FormatDorinfoDef(const CallRecord& call);

[[nodiscard]] DropFileOutcome ReadDorinfoDef(DropContext& ctx);
void WriteDorinfoDef(DropContext& ctx);

}  // namespace mq::dropfile
