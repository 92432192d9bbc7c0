#pragma once
// The system log (syslog): the last place an error line can go when neither QLWORK.ERR (a game
// directory that cannot be written) nor standard error (the caller's socket under inetd) takes it.
#include <string>
#include <string_view>

#include "machine/clock.h"

namespace mq::machine {

// The variable that names the system log's socket instead of /dev/log; for the tests.
inline constexpr char kSystemLogSocketVariable[] = "QLWORK_SYSLOG_SOCKET";

// One record as a syslog daemon reads it on its socket (RFC 3164): "<11>Dec 21 10:00:05
// marbleq[4711]: text", of the user facility at error severity, its control characters made
// blanks so that it stays one line.
std::string SystemLogRecord(std::string_view identity, int pid, const DateTime& now,
                            std::string_view message);
// Sends the message to the system log under `identity`; false when it cannot be sent.
bool WriteSystemLog(std::string_view identity, std::string_view message);

}  // namespace mq::machine
