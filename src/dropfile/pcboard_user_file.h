#pragma once
// The caller's record in PCBoard's user file: 400-byte records, record n for user number n (the
// first is 1). Other nodes use the same file at the same time, so the door reads and writes the
// caller's record alone, in place, and never rewrites the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/call_record.h"
#include "dropfile/record_bytes.h"

namespace mq::dropfile {

// Byte offset of a record; a number below 1 throws Failure (err::kBadRecordNumber).
int64_t UserRecordOffset(int16_t record_number);

// yymmdd as PCBoard stores it <-> mm-dd-yy as the door holds it. A blank date stays empty.
std::string LastDateFromUserFile(std::string_view yymmdd);
std::string LastDateForUserFile(std::string_view mm_dd_yy);

// Fills the call from a 400-byte record and keeps the image (UserRecordImage). For USERS.SYS
// (kind 2) only the dates are taken; the rest of the caller comes from USERS.SYS.
void ParseUserRecord(ConstBytes image, int16_t drop_file_kind, CallRecord& call);

// The kept image with the fields the exit writes. A text field that already reads as the call's
// value keeps its bytes; one that changes is padded with blanks (never NULs). A SecurityLevel or
// PageLength outside 0-255 throws Failure (err::kOverflow); the call record is not changed.
std::vector<uint8_t> ApplyUserRecord(const CallRecord& call);

// Reads record UserRecordNumber of UsersFilePath and parses it. A record number of 0 or below,
// or one beyond the end of the file, throws Failure (err::kBadRecordNumber); a file that cannot
// be opened throws the file's error (53 not found, 75 access error, ...).
void ReadPcboardUserRecord(CallRecord& call);
// Writes the record image in place at the caller's record; the file keeps its size.
void WritePcboardUserRecord(const CallRecord& call, ConstBytes image);

}  // namespace mq::dropfile
