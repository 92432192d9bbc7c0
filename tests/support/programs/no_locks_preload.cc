// Preloaded into a program (LD_PRELOAD), makes every POSIX record lock fail with ENOLCK, as on a
// network file system whose lock service is not running. Everything else goes to the C library.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using FcntlFunction = int (*)(int, int, ...);

bool TakesALock(int cmd, void* argument) {
  bool lock_command =
      cmd == F_SETLK || cmd == F_SETLKW || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW;
  return lock_command && argument != nullptr && static_cast<flock*>(argument)->l_type != F_UNLCK;
}

}  // namespace

extern "C" int fcntl(int fd, int cmd, ...) {
  static FcntlFunction real = reinterpret_cast<FcntlFunction>(dlsym(RTLD_NEXT, "fcntl"));
  va_list arguments;
  va_start(arguments, cmd);
  void* argument = va_arg(arguments, void*);  // every command takes one word or none
  va_end(arguments);
  if (TakesALock(cmd, argument)) {
    errno = ENOLCK;
    return -1;
  }
  return real(fd, cmd, argument);
}

// The same call under its large-file name (one function on 64-bit systems).
extern "C" int fcntl64(int fd, int cmd, ...) __attribute__((alias("fcntl")));
