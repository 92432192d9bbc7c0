#pragma once
// GTUSER.BBS: one line of blank-separated fields; read only, never written back. The port and
// the node come from configuration lines 5 and 6.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/call_record.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "machine/clock.h"

namespace mq::dropfile {

// The security level for the first character of the line: z-a 1-26, Z-A 27-52, 9-0 53-62, any
// other character 63.
int32_t GtuserSecurityLevel(char code);
// Configuration lines 5 (the port) and 6 (the node), when present; both are at least 1.
void ApplyGtuserConfigLines(const std::vector<std::string>& config_rest, CallRecord& call);
// Fills the record from the file's first line; `now` gives the minutes since logon.
void ParseGtuserBbs(std::string_view bytes, const machine::DateTime& now, CallRecord& call);

// Takes the configuration lines, then reads the file.
[[nodiscard]] DropFileOutcome ReadGtuserBbs(DropContext& ctx);

}  // namespace mq::dropfile
