#pragma once
// How a line is named: "stdio", "fd:N", "fd:N:raw" or a device path. The names come from the
// environment (QLWORK_COM<n>) or from a drop file, so they are checked, never trusted.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "machine/serial_descriptor_endpoint.h"
#include "machine/serial_endpoint.h"

namespace mq::machine {

struct EndpointSpec {
  enum class Kind { kDevice, kDescriptor, kStdio };
  Kind kind = Kind::kDevice;
  std::string path;     // kDevice
  int descriptor = -1;  // kDescriptor
  bool raw = false;     // kDescriptor: no telnet handling even on a socket
};

// std::nullopt with *error set when `text` names no line.
std::optional<EndpointSpec> ParseEndpointSpec(std::string_view text, std::string* error);

// Opens the line `spec` names; nullptr with *error set when it cannot be opened or used.
std::unique_ptr<LineEndpoint> OpenEndpoint(const std::string& spec, std::string* error,
                                           int write_stall_limit_ms = kWriteStallLimitMilliseconds);

// One opener per kind (serial_tty.cc, serial_fd.cc, serial_stdio.cc).
std::unique_ptr<LineEndpoint> OpenDeviceEndpoint(const std::string& path, std::string* error,
                                                 int write_stall_limit_ms);
// A tty descriptor is put in raw mode as a device is; a socket gets telnet handling unless raw.
std::unique_ptr<LineEndpoint> OpenDescriptorEndpoint(int fd, bool raw, std::string* error,
                                                     int write_stall_limit_ms);
std::unique_ptr<LineEndpoint> OpenStdioEndpoint(std::string* error, int write_stall_limit_ms);

}  // namespace mq::machine
