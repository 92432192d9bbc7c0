// A terminal device as the caller's line: a serial port with a modem, a USB adapter, or a pty.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/serial_endpoint_spec.h"

namespace mq::machine {

std::unique_ptr<LineEndpoint> OpenDeviceEndpoint(const std::string& path, std::string* error,
                                                 int write_stall_limit_ms) {
  // O_NONBLOCK: the open does not wait for carrier; O_NOCTTY: the line never becomes the door's
  // controlling terminal, so the BBS keeps its job control.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::string why;
  auto tty = TtyMode::Apply(fd, &why);
  if (!tty) {
    close(fd);
    if (error) *error = path + ": " + why;
    return nullptr;
  }
  DescriptorLine line{fd, fd, /*owned=*/true, /*telnet=*/false, write_stall_limit_ms};
  return std::make_unique<DescriptorEndpoint>(line, std::move(tty));
}

}  // namespace mq::machine
