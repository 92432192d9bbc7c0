#pragma once
// DOOR32.SYS: 11 lines written by today's boards; read only, never written back.
//  1 comm type (0 local, 1 serial, 2 telnet)   7 alias
//  2 comm or socket handle                     8 security level
//  3 baud rate                                 9 minutes left
//  4 BBS software and version                 10 emulation (0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4
//  max) 5 user record number                       11 node number 6 real name
#include <cstdint>
#include <string_view>

#include "dropfile/call_record.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "machine/clock.h"

namespace mq::dropfile {

inline constexpr int kDoor32SysLines = 11;
inline constexpr int16_t kMostMinutesLeft = 1440;  // a day: "unlimited" values are cut to it

// Fills the record from the file's bytes. The comm type and handle are recorded as given; which
// line the caller is on is decided by the door when it opens the line. Comm type 0 reads as a
// local call (BaudText "LOCAL", ComPort 0), any other as port 1. The user record number may
// take 32 bits; UserRecordNumber is 0 when it does not fit 16.
void ParseDoor32Sys(std::string_view bytes, const machine::DateTime& now, CallRecord& call);

[[nodiscard]] DropFileOutcome ReadDoor32Sys(DropContext& ctx);

}  // namespace mq::dropfile
