#pragma once
// How a line is named: "stdio", "fd:N", "fd:N:raw", "tcp:HOST:PORT", "tcp:HOST:PORT:raw" or a
// device path. The names come from the environment (QLWORK_COM<n>), from a drop file or from the
// command line, so they are checked, never trusted.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "machine/serial_descriptor_endpoint.h"
#include "machine/serial_endpoint.h"

namespace mq::machine {

struct EndpointSpec {
  enum class Kind { kDevice, kDescriptor, kStdio, kTcp };
  Kind kind = Kind::kDevice;
  std::string path;     // kDevice
  int descriptor = -1;  // kDescriptor
  bool raw = false;     // kDescriptor, kTcp: no telnet handling even on a socket
  std::string host;     // kTcp: a name or an address (an IPv6 address without its brackets)
  int tcp_port = 0;     // kTcp: 1 to 65535
};

// std::nullopt with *error set when `text` names no line.
std::optional<EndpointSpec> ParseEndpointSpec(std::string_view text, std::string* error);
// Whether the name is one of a connection the door makes ("tcp:..."), well written or not.
bool NamesConnection(std::string_view text);

// Opens the line `spec` names; nullptr with *error set when it cannot be opened or used.
std::unique_ptr<LineEndpoint> OpenEndpoint(const std::string& spec, std::string* error,
                                           int write_stall_limit_ms = kWriteStallLimitMilliseconds);

// One opener per kind (serial_tty.cc, serial_fd.cc, serial_stdio.cc, serial_tcp.cc).
std::unique_ptr<LineEndpoint> OpenDeviceEndpoint(const std::string& path, std::string* error,
                                                 int write_stall_limit_ms);
// A device the door opens on its own as a port's line: refused, with *error the reason alone, when
// it cannot be opened or is no serial port with a caller (SerialPortProblem).
std::unique_ptr<LineEndpoint> OpenSerialPortEndpoint(const std::string& path, bool need_carrier,
                                                     std::string* error, int write_stall_limit_ms);
// A tty descriptor is put in raw mode as a device is; a socket gets telnet handling unless raw.
std::unique_ptr<LineEndpoint> OpenDescriptorEndpoint(int fd, bool raw, std::string* error,
                                                     int write_stall_limit_ms);
std::unique_ptr<LineEndpoint> OpenStdioEndpoint(std::string* error, int write_stall_limit_ms);
// Connects to a board that listens for its door; telnet handling unless raw.
std::unique_ptr<LineEndpoint> OpenTcpEndpoint(const std::string& host, int port, bool raw,
                                              std::string* error, int write_stall_limit_ms);

}  // namespace mq::machine
