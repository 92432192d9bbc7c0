// Standard input and output as the caller's line, as boards that run a door under a pty or on a
// redirected socket give them.
#include <unistd.h>

#include "machine/serial_descriptor_kind.h"
#include "machine/serial_endpoint_spec.h"

namespace mq::machine {

std::unique_ptr<LineEndpoint> OpenStdioEndpoint(std::string* error, int write_stall_limit_ms) {
  if (!IsOpenDescriptor(STDIN_FILENO) || !IsOpenDescriptor(STDOUT_FILENO)) {
    if (error) *error = "standard input or output is not open";
    return nullptr;
  }
  // The terminal settings belong to the tty, so setting them on input covers the output too.
  std::unique_ptr<TtyMode> tty;
  if (!IsSocketDescriptor(STDIN_FILENO)) tty = TtyMode::Apply(STDIN_FILENO, nullptr);
  bool telnet = IsSocketDescriptor(STDIN_FILENO);
  DescriptorLine line{STDIN_FILENO, STDOUT_FILENO, /*owned=*/false, telnet, write_stall_limit_ms};
  return std::make_unique<DescriptorEndpoint>(line, std::move(tty));
}

}  // namespace mq::machine
