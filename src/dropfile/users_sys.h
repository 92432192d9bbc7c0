#pragma once
// USERS.SYS: PCBoard's fixed-field copy of the caller's user entry, written for doors beside
// PCBOARD.SYS. The door reads it with the PCBOARD.SYS beside it, PCBOARD.DAT and the caller's
// user record, and at exit updates all three. Two forms: 258 bytes below version 1500, 285 bytes
// (with the alias) from 1500 on.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dropfile/call_record.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "dropfile/record_bytes.h"
#include "machine/clock.h"

namespace mq::dropfile {

inline constexpr int16_t kUsersSysAliasVersion = 1500;

// The record size of a version: 258, or 285 from version 1500 on.
size_t UsersSysSizeFor(int16_t version);
// The record size of a file of `length` bytes: its version's, except that a file of just the
// short record is the short form (Synchronet writes version 1530 in 258 bytes, with no alias).
size_t UsersSysSizeOf(int16_t version, int64_t length);

// PCBoard's day number of a date: days counted from 1900, the low 16 bits (stored in an int16
// field, so from 1990 on the field reads negative as a signed number).
uint16_t DayNumber(int year, int month, int day);
// The day number of a yymmdd expiry date; a blank or all-zero date gives 0. Years 00-79 are
// 2000-2079, 80-99 are 1980-1999, the same span PCBoard's day numbers cover.
uint16_t ExpiryDayNumber(std::string_view yymmdd);

// Fills the call from the record and keeps the image (UsersSysImage). The image must hold the
// record size of its version, or be just the short record (UsersSysSizeOf); a shorter one throws
// Failure (err::kInputPastEnd).
void ParseUsersSys(ConstBytes image, CallRecord& call);

// The kept image with the fields the exit writes, `now` as the last time on; the alias keeps its
// bytes unless the call changed it, the expiry day number without a user record too. A PageLength
// or DeleteFlag outside 0-255 or minutes on-line beyond 16 bits throw Failure (err::kOverflow).
std::vector<uint8_t> ApplyUsersSys(const CallRecord& call, const machine::DateTime& now);

// Reads the PCBOARD.SYS beside USERS.SYS, PCBOARD.DAT, the user record and USERS.SYS (kind 2);
// without a PCBOARD.DAT (a board of today) there is no user record.
// A PCBOARD.SYS beside it that is missing (error 53) or shorter than 128 bytes (error 62) is
// kShortPcboardSys at 55, one with no caller kNoCaller; either ends the reading with nothing else
// read.
[[nodiscard]] DropFileOutcome ReadUsersSys(DropContext& ctx);
// Writes the user record (when the call has one), the PCBOARD.SYS beside USERS.SYS and USERS.SYS
// back; all three are prepared and checked before the first byte is written.
void WriteUsersSys(DropContext& ctx);

}  // namespace mq::dropfile
