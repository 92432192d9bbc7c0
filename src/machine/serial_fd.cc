// A descriptor inherited from the BBS: usually the caller's TCP socket, sometimes a pipe or a
// tty. It stays open when the door lets go of it.
#include <string>

#include "machine/serial_descriptor_kind.h"
#include "machine/serial_endpoint_spec.h"

namespace mq::machine {

std::unique_ptr<LineEndpoint> OpenDescriptorEndpoint(int fd, bool raw, std::string* error,
                                                     int write_stall_limit_ms) {
  if (!IsOpenDescriptor(fd)) {
    if (error) *error = "descriptor " + std::to_string(fd) + " is not open";
    return nullptr;
  }
  std::unique_ptr<TtyMode> tty;
  if (!IsSocketDescriptor(fd)) tty = TtyMode::Apply(fd, nullptr);  // null for a pipe
  bool telnet = !raw && IsSocketDescriptor(fd);
  DescriptorLine line{fd, fd, /*owned=*/false, telnet, write_stall_limit_ms};
  return std::make_unique<DescriptorEndpoint>(line, std::move(tty));
}

}  // namespace mq::machine
