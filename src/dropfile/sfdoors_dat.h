#pragma once
// SFDOORS.DAT: 33 text lines.
#include <string>
#include <string_view>

#include "dropfile/call_record.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "machine/clock.h"

namespace mq::dropfile {

inline constexpr int kSfdoorsDatLines = 33;

// Fills the record from the file's bytes; `now` gives the last call's date and the logon minutes.
void ParseSfdoorsDat(std::string_view bytes, const machine::DateTime& now, CallRecord& call);
// 32 lines, or 33 when line 33 was filled.
std::string FormatSfdoorsDat(const CallRecord& call);

[[nodiscard]] DropFileOutcome ReadSfdoorsDat(DropContext& ctx);
void WriteSfdoorsDat(DropContext& ctx);

}  // namespace mq::dropfile
