#pragma once
// The first step of every drop-file reader: is the file there? When it is not, the reader returns
// that as its outcome; the door's start-up tells the sysop and ends through its error path.
#include <cstdint>
#include <optional>
#include <string_view>

#include "dropfile/drop_file_outcome.h"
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

// Nothing when the file at the DOS-style path exists; otherwise the outcome kMissing with the path
// and the reader's code.
std::optional<DropFileOutcome> CheckDropFile(std::string_view path, int16_t code);

}  // namespace mq::dropfile
