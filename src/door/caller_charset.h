#pragma once
// The character set of the caller's terminal. QLWORK_CHARSET chooses it, unless the drop file
// names it: "cp437" (the default) sends the door's bytes as they are; "utf8" sends the UTF-8 form
// of every CP437 glyph and takes UTF-8 keys as CP437; "auto" asks the terminal after the ANSI
// check. The door itself, and what the sysop sees, stay CP437 in every case.
#include <optional>
#include <string_view>
#include <vector>

#include "door/door_context.h"

namespace mq::door {

enum class CharsetSetting { kCp437, kUtf8, kAuto };

// QLWORK_CHARSET's value, in any letter case: empty or "cp437", "utf8" (or "utf-8"), "auto".
// Anything else is Failure(err::kIllegalFunctionCall) with a message that names the choices.
CharsetSetting CharsetSettingOf(std::string_view value);

// At start-up, before the caller's line opens: puts the line in UTF-8 when that is chosen, and
// marks the call for the probe when "auto" is.
void ChooseCallerCharset(DoorContext& ctx);

// The probe, on a terminal that answered the ANSI check: a cursor-position request at column 1,
// one box-drawing character in UTF-8, a second request. A UTF-8 terminal moves one column, a
// CP437 one three (it shows the three bytes); no answer within 2 seconds keeps CP437. The probe is
// blanked again afterwards.
void ProbeCallerCharset(DoorContext& ctx);

// The columns of the cursor-position reports (ESC [ row ; column R) among the bytes, in order.
std::vector<int> ReportedColumns(std::string_view bytes);
// Whether the two reports around the probe character show a UTF-8 terminal; nullopt when there
// are not two.
std::optional<bool> ProbeShowsUtf8(const std::vector<int>& columns);

}  // namespace mq::door
