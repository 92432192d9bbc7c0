#pragma once
// PCBOARD.SYS: PCBoard's 128-byte record of the call, read at start-up and given back at exit
// with the time left and the toggles the sysop changed. The image read is kept in the call record
// and written back with only the door's fields replaced, so every byte the door does not
// interpret goes back to PCBoard unchanged.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/call_record.h"
#include "dropfile/check_drop_file.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "dropfile/record_bytes.h"

namespace mq::dropfile {

// Location codes of the PCBoard formats in the error log. The missing-file check of PCBOARD.SYS
// reports 50 as the other readers report their own code; every other failure while PCBOARD.SYS
// (kind 1) is read or written reports 50 too, and every failure while USERS.SYS (kind 2) and its
// companions PCBOARD.SYS, PCBOARD.DAT and the user file are read or written reports 55.
//
//   | Location | Where                                                          |
//   |----------|----------------------------------------------------------------|
//   | 50       | ReadPcboardSys, WritePcboardSys (PCBOARD.SYS, PCBOARD.DAT, the |
//   |          | user file), and CheckDropFile of PCBOARD.SYS                   |
//   | 55       | ReadUsersSys, WriteUsersSys (USERS.SYS, the PCBOARD.SYS beside |
//   |          | it, PCBOARD.DAT, the user file)                                |
inline constexpr int kPcboardSysLocation = kPcboardSysCode;
inline constexpr int kUsersSysLocation = machine::location::kUsersSys;

// Which call the record is read for: PCBOARD.SYS as the drop file (kind 1), or the PCBOARD.SYS
// beside USERS.SYS (kind 2), which gives fewer fields and keeps its language extension.
enum class PcboardSysUse { kDropFile, kBesideUsersSys };

PcboardSysUse PcboardSysUseFor(int16_t drop_file_kind);

// Fills the call from the record (its first 128 bytes, which are kept as PcboardSysImage) and
// returns kRead. Texts end at their first NUL (boards of today pad with NULs). A blank connect
// speed, which PCBoard leaves when there is no caller to serve, is kNoCaller with only the speeds
// taken; a record shorter than 128 bytes throws Failure (err::kInputPastEnd).
[[nodiscard]] DropFileStatus ParsePcboardSys(ConstBytes image, PcboardSysUse use, CallRecord& call);

// The kept image with the fields the exit writes back; the sysop flag and the language keep the
// bytes read (NUL padding included) unless the call changed them. Throws Failure for a value that
// does not fit its field or when no image was read; the call record is not changed.
std::vector<uint8_t> ApplyPcboardSys(const CallRecord& call, PcboardSysUse use);

// A flag in its two-character signed decimal form: "-1" for -1, " 0" for 0.
std::string FlagText(int16_t flag);

// The DOS-style path of the PCBOARD.SYS record for the call: the drop file itself for kind 1,
// the file beside USERS.SYS for kind 2.
std::string PcboardSysPath(const CallRecord& call);
// The path of another file in the directory of USERS.SYS: the path without its last 9 characters
// (the name USERS.SYS) followed by `name`.
std::string BesideUsersSys(std::string_view users_sys_path, std::string_view name);

// Reads PCBOARD.SYS, PCBOARD.DAT and the caller's user record into the call (kind 1); without a
// PCBOARD.DAT (a board of today) PCBOARD.SYS alone. A missing PCBOARD.SYS is kMissing at 50; one
// with no caller (kNoCaller) is the end of the reading.
[[nodiscard]] DropFileOutcome ReadPcboardSys(DropContext& ctx);
// Writes the caller's user record, when the call has one, and then PCBOARD.SYS back. Everything
// is prepared and checked before the first byte is written, so a value that does not fit leaves
// both files as they were.
void WritePcboardSys(DropContext& ctx);

}  // namespace mq::dropfile
