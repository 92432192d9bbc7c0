// A TCP connection the door makes itself, for boards that listen for their door on a port and
// wait for it to connect back. The socket is the door's own: it closes when the door lets go of
// the line, which tells the board the door is done with the caller.
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "machine/serial_endpoint_spec.h"
#include "machine/signals.h"

namespace mq::machine {

namespace {

// A board that listens for its door answers at once; an address that never answers must not
// hold the call for ever.
constexpr int kConnectLimitMilliseconds = 10000;

long MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Waits for a connect in progress; 0 once connected, else the error (ETIMEDOUT at the deadline).
int FinishConnect(int fd, long deadline) {
  for (;;) {
    long left = deadline - MonotonicMilliseconds();
    if (left <= 0) return ETIMEDOUT;
    pollfd out{fd, POLLOUT, 0};
    int ready = poll(&out, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) {
      if (HangupSignalled()) return EINTR;
      continue;
    }
    if (ready < 0) return errno;
    if (ready == 0) return ETIMEDOUT;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
  }
}

// A connected, non-blocking socket to the address, or -1 with `error` set.
int ConnectTo(const addrinfo& address, long deadline, int& error) {
  int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                  address.ai_protocol);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  error = connect(fd, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
  if (error == EINPROGRESS) error = FinishConnect(fd, deadline);
  if (error == 0) return fd;
  close(fd);
  return -1;
}

std::string Why(int error) {
  if (error == ETIMEDOUT) {
    return "no answer in " + std::to_string(kConnectLimitMilliseconds / 1000) + " seconds";
  }
  if (error == EINTR) return "the call ended while connecting";
  return std::strerror(error);
}

}  // namespace

std::unique_ptr<LineEndpoint> OpenTcpEndpoint(const std::string& host, int port, bool raw,
                                              std::string* error, int write_stall_limit_ms) {
  std::string where = host + ":" + std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int lookup = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (lookup != 0) {
    if (error) *error = "cannot find " + host + ": " + gai_strerror(lookup);
    return nullptr;
  }
  long deadline = MonotonicMilliseconds() + kConnectLimitMilliseconds;
  int fd = -1;
  int last_error = ECONNREFUSED;
  for (addrinfo* address = found; address != nullptr && fd < 0; address = address->ai_next) {
    fd = ConnectTo(*address, deadline, last_error);
  }
  freeaddrinfo(found);
  if (fd < 0) {
    if (error) *error = "cannot connect to " + where + ": " + Why(last_error);
    return nullptr;
  }
  DescriptorLine line{fd, fd, /*owned=*/true, /*telnet=*/!raw, write_stall_limit_ms};
  return std::make_unique<DescriptorEndpoint>(line, nullptr);
}

}  // namespace mq::machine
