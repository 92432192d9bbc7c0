/*
 * Classifies a descriptor by asking the kernel through fcntl, fstat and isatty, without changing
 * it; a negative or closed number answers false.
 */
#include "machine/serial_descriptor_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mq::machine {

bool IsOpenDescriptor(int fd) {
  // Reading the descriptor's flags moves no data and fails when it is closed.
  return fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

bool IsSocketDescriptor(int fd) {
  struct stat status {};
  return fd >= 0 && fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

bool IsLineDescriptor(int fd) {
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) return false;
  return isatty(fd) || S_ISSOCK(status.st_mode) || S_ISFIFO(status.st_mode);
}

bool StandardInputIsLine() {
  return IsLineDescriptor(STDIN_FILENO);
}

}  // namespace mq::machine
