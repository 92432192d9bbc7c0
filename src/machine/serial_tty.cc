// A terminal device as the caller's line: a serial port with a modem, a USB adapter, or a pty.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/serial_endpoint_spec.h"
#include "machine/serial_tty_probe.h"

namespace mq::machine {

namespace {

// The device open for the door, or -1 with *error set to the system's reason.
int OpenDevice(const std::string& path, std::string* error) {
  // O_NONBLOCK: the open does not wait for carrier; O_NOCTTY: the line never becomes the door's
  // controlling terminal, so the BBS keeps its job control.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && error) *error = std::strerror(errno);
  return fd;
}

// The opened device as the caller's line, in raw mode; closed when it refuses the settings.
std::unique_ptr<LineEndpoint> TakeDevice(int fd, const std::string& path, std::string* error,
                                         int write_stall_limit_ms) {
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

}  // namespace

std::unique_ptr<LineEndpoint> OpenDeviceEndpoint(const std::string& path, std::string* error,
                                                 int write_stall_limit_ms) {
  std::string why;
  int fd = OpenDevice(path, &why);
  if (fd < 0) {
    if (error) *error = path + ": " + why;
    return nullptr;
  }
  return TakeDevice(fd, path, error, write_stall_limit_ms);
}

std::unique_ptr<LineEndpoint> OpenSerialPortEndpoint(const std::string& path, bool need_carrier,
                                                     std::string* error, int write_stall_limit_ms) {
  int fd = OpenDevice(path, error);
  if (fd < 0) return nullptr;
  std::string problem = SerialPortProblem(ProbeSerialPort(fd), need_carrier);
  if (!problem.empty()) {
    close(fd);
    if (error) *error = problem;
    return nullptr;
  }
  return TakeDevice(fd, path, error, write_stall_limit_ms);
}

}  // namespace mq::machine
