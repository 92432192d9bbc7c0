// Preloaded into a program (LD_PRELOAD), opens the device that MQ_FAKE_TTYS0 names (a pty that
// the test holds) whenever the program opens /dev/ttyS0: a port device that opens and is a terminal
// but has no UART behind it, as on the many PCs whose first port has none, the same on every
// machine. Everything else goes to the C library.
#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);

const char* Redirected(const char* path) {
  const char* fake = std::getenv("MQ_FAKE_TTYS0");
  return fake != nullptr && path != nullptr && std::strcmp(path, "/dev/ttyS0") == 0 ? fake : path;
}

// The mode argument, present only when a file may be created.
mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  static OpenFunction real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return real(Redirected(path), flags, mode);
}

extern "C" int openat(int directory, const char* path, int flags, ...) {
  static OpenAtFunction real = reinterpret_cast<OpenAtFunction>(dlsym(RTLD_NEXT, "openat"));
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return real(directory, Redirected(path), flags, mode);
}

// The same calls under their large-file names (the same functions on 64-bit systems).
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
extern "C" int openat64(int directory, const char* path, int flags, ...)
    __attribute__((alias("openat")));
