#pragma once
// PCBOARD.DAT, PCBoard's main configuration: one value per line. The door takes the path of the
// user file (line 29) and PCBoard's exit-to-DOS switch (line 78); it needs all 119 lines of the
// versions it knows.
#include <string>
#include <string_view>

#include "dropfile/call_record.h"

namespace mq::dropfile {

inline constexpr int kPcboardDatLines = 119;

// PCBOARD.DAT's DOS-style path: the PCBDAT value when it is set; else beside the drop file
// (PCBOARD.SYS with its last three characters made "DAT", or PCBOARD.DAT beside USERS.SYS).
std::string PcbDatPathFor(const CallRecord& call, std::string_view pcbdat_value);

// Sets UsersFilePath from line 29 as written, and makes a blank or empty SysopNextFlag "X" when
// line 78 is -1. Fewer than 119 lines throw Failure (err::kInputPastEnd).
void ParsePcboardDat(std::string_view bytes, CallRecord& call);

// Finds and reads PCBOARD.DAT: sets PcbDatPath and UsersFilePath, may set SysopNextFlag. Runs
// after PCBOARD.SYS has been read, because line 78 looks at the sysop flag. Today's boards write
// PCBOARD.SYS (and USERS.SYS) without PCBoard's own files: with PCBDAT empty and no PCBOARD.DAT
// beside the drop file, nothing is set and the result is false. A file that PCBDAT names must be
// there (Failure err::kFileNotFound).
bool ReadPcboardDat(CallRecord& call);

// Whether the call has PCBoard's user file: PCBOARD.DAT was found, so the caller's record is read
// at start-up and written at exit.
inline bool HasPcboardUserFile(const CallRecord& call) {
  return !call.PcbDatPath.empty();
}

}  // namespace mq::dropfile
