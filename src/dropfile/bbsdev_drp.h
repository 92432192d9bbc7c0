#pragma once
// BBSDEV.DRP: 19 lines of UTF-8 written by today's boards (2026 on); read only, never written
// back. Its path comes from BBSDEV_DRP, else from a configured name ending in BBSDEV.DRP.
//  1 format version (1.x)             11 forced logoff, RFC 3339, or empty for none
//  2 comm type: local, stdio,         12 character set (IANA: IBM437, UTF-8)
//    socket, fossil, uart             13 language (BCP 47)
//  3 comm parameters (the socket's    14 BBS software and version
//    descriptor; empty for local and  15 board name
//    stdio)                           16 sysop's name
//  4 user's alias                     17 access level: a number, sysop (255), cosysop (254)
//  5 user key (opaque)                18 node number
//  6, 7 screen width, height          19 Y/N: an operator-side display wanted
//  8, 9 ANSI, RIP: Y/N
// 10 CTerm version or empty
#include <cstdint>
#include <string_view>

#include "dropfile/call_record.h"
#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"
#include "machine/clock.h"

namespace mq::dropfile {

inline constexpr int kBbsdevDrpLines = 19;
inline constexpr std::string_view kBbsdevDrpVariable = "BBSDEV_DRP";

// Fills the record from the file's bytes, `now` being the local time `utc_offset_minutes` ahead
// of UTC. The alias is the player's name (the file has no real name); the time left runs to the
// forced logoff, or is 1440 minutes without one; the line the caller is on is decided by the door
// when it opens the line. A file that is not version 1.x, has not 19 lines (a later 1.x may have
// more), lacks a required line (1, 2, 4, 8, 12, 17, 18, 19, and 3 for a socket) or holds a value
// the door cannot serve is Failure(err::kIllegalFunctionCall, kBbsdevDrpCode) saying which line.
void ParseBbsdevDrp(std::string_view bytes, const machine::DateTime& now, int utc_offset_minutes,
                    CallRecord& call);

[[nodiscard]] DropFileOutcome ReadBbsdevDrp(DropContext& ctx);

}  // namespace mq::dropfile
