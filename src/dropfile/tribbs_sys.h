#pragma once
// TRIBBS.SYS: 18 text lines, taken as they stand (not trimmed) unless a line says otherwise.
#include <string>
#include <string_view>

#include "dropfile/call_record.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "machine/clock.h"

namespace mq::dropfile {

inline constexpr int kTribbsSysLines = 18;

// Fills the record from the file's bytes; `now` gives the logon time. The sysop's name replaces
// the one from the configuration.
void ParseTribbsSys(std::string_view bytes, const machine::DateTime& now, CallRecord& call);
std::string FormatTribbsSys(const CallRecord& call);

[[nodiscard]] DropFileOutcome ReadTribbsSys(DropContext& ctx);
void WriteTribbsSys(DropContext& ctx);

}  // namespace mq::dropfile
