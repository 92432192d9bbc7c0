#pragma once
// The first step of every drop-file reader: is the file there? When it is not, the sysop sees
// why on the local screen before the door ends through its error path.
#include <cstdint>
#include <string_view>

#include "dropfile/drop_context.h"
#include "machine/locations.h"

namespace mq::dropfile {

// The location codes that name each reader in the error log (machine/locations.h).
inline constexpr int16_t kCallinfoBbsCode = machine::location::kCallinfoBbs;
inline constexpr int16_t kDoorSysCode = machine::location::kDoorSys;
inline constexpr int16_t kDoor32SysCode = machine::location::kDoor32Sys;
inline constexpr int16_t kBbsdevDrpCode = machine::location::kBbsdevDrp;
inline constexpr int16_t kDorinfoDefCode = machine::location::kDorinfoDef;
inline constexpr int16_t kGtuserBbsCode = machine::location::kGtuserBbs;
inline constexpr int16_t kPcboardSysCode = machine::location::kPcboardSys;
inline constexpr int16_t kTribbsSysCode = machine::location::kTribbsSys;
inline constexpr int16_t kUserinfoDatCode = machine::location::kUserinfoDat;
inline constexpr int16_t kSfdoorsDatCode = machine::location::kSfdoorsDat;

// Returns when the file at the DOS-style path exists. Otherwise: a cleared local screen, a beep,
// "Error reading System File!!" at row 19, column 20 in light red, a 4-second wait, and
// Failure(err::kFileNotFound, code).
void CheckDropFile(DropContext& ctx, std::string_view path, int16_t code);

}  // namespace mq::dropfile
