/*
 * Formats one syslog line and hands it to a daemon's Unix socket. WriteSystemLog picks the path,
 * builds the record once and tries it on a datagram socket, then on a stream socket if that fails.
 * Each try opens and closes its own socket, and a failure comes back as false without its reason.
 */
#include "machine/system_log.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "machine/machine_routines.h"

namespace mq::machine {

namespace {

constexpr int kUserErrorPriority = 1 * 8 + 3;  // facility user, severity error
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The record on a socket of `type` at `path`: a datagram, or one write on a stream socket (which
// ends records with a NUL), as daemons listen either way.
bool SendRecord(const std::string& path, int type, const std::string& record) {
  sockaddr_un address{};
  // The path needs room for its closing NUL, which the copy below takes along, so a path exactly
  // as long as sun_path is refused.
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (sent) {
    std::string bytes = type == SOCK_STREAM ? record + '\0' : record;
    // MSG_NOSIGNAL turns a closed stream into an error instead of a SIGPIPE; a short send counts
    // as failed.
    sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  close(fd);
  return sent;
}

}  // namespace

std::string SystemLogRecord(std::string_view identity, int pid, const DateTime& now,
                            std::string_view message) {
  char head[64];
  // A month outside 1 to 12 is written as "Jan" rather than read past the table.
  int month = now.month >= 1 && now.month <= 12 ? now.month - 1 : 0;
  std::snprintf(head, sizeof head, "<%d>%s %2d %02d:%02d:%02d ", kUserErrorPriority,
                kMonths[static_cast<size_t>(month)], now.day, now.hour, now.minute, now.second);
  std::string record = head;
  record.append(identity);
  record += "[" + std::to_string(pid) + "]: ";
  for (char c : message) {
    // The cast keeps bytes above 127 from comparing as negative and being blanked.
    record += static_cast<unsigned char>(c) < ' ' || c == '\x7f' ? ' ' : c;
  }
  return record;
}

bool WriteSystemLog(std::string_view identity, std::string_view message) {
  std::string path = EnvValue(kSystemLogSocketVariable);
  if (path.empty()) path = "/dev/log";
  SystemClock clock;
  std::string record = SystemLogRecord(identity, getpid(), clock.Now(), message);
  return SendRecord(path, SOCK_DGRAM, record) || SendRecord(path, SOCK_STREAM, record);
}

}  // namespace mq::machine
