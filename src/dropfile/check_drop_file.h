#pragma once
// The first step of every drop-file reader: is the file there? When it is not, the sysop sees
// why on the local screen before the door ends through its error path.
#include <cstdint>
#include <string_view>

#include "dropfile/drop_context.h"

namespace mq::dropfile {

// Location codes that name each reader in the error log.
inline constexpr int16_t kCallinfoBbsCode = 20;
inline constexpr int16_t kDoorSysCode = 30;
inline constexpr int16_t kDoor32SysCode = 32;
inline constexpr int16_t kDorinfoDefCode = 40;
inline constexpr int16_t kGtuserBbsCode = 45;
inline constexpr int16_t kPcboardSysCode = 50;
inline constexpr int16_t kTribbsSysCode = 73;
inline constexpr int16_t kUserinfoDatCode = 75;
inline constexpr int16_t kSfdoorsDatCode = 120;

// Returns when the file at the DOS-style path exists. Otherwise: a cleared local screen, a beep,
// "Error reading System File!!" at row 19, column 20 in light red, a 4-second wait, and
// Failure(err::kFileNotFound, code).
void CheckDropFile(DropContext& ctx, std::string_view path, int16_t code);

}  // namespace mq::dropfile
