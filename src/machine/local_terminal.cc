#include "machine/local_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "machine/serial_endpoint_spec.h"

namespace mq::machine {

namespace {

constexpr std::string_view kClear = "\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kBackToNormal = "\x1b[0m\x1b[?25h\x1b[25;1H\r\n";
constexpr int kWriteStallMilliseconds = 2000;

// For RestoreLocalTerminal, which may run in a signal handler: plain data only.
volatile sig_atomic_t restore_armed = 0;
int restore_fd = -1;
termios restore_settings{};

void Arm(int fd, const termios& found) {
  restore_fd = fd;
  restore_settings = found;
  restore_armed = 1;
}

void Disarm() {
  restore_armed = 0;
}

struct DeviceNumber {
  unsigned major = 0, minor = 0;
  bool operator==(const DeviceNumber&) const = default;
};

// The terminal device behind a descriptor. /dev/tty is a stand-in whose own device number says
// nothing: TIOCGDEV names the terminal it stands for.
std::optional<DeviceNumber> TerminalDevice(int fd) {
  unsigned int dev = 0;
  if (ioctl(fd, TIOCGDEV, &dev) == 0)
    return DeviceNumber{(dev & 0xfff00) >> 8, (dev & 0xff) | ((dev >> 12) & 0xfff00)};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return DeviceNumber{major(st.st_rdev), minor(st.st_rdev)};
}

std::optional<DeviceNumber> DeviceAt(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return DeviceNumber{major(st.st_rdev), minor(st.st_rdev)};
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The sysop's terminal candidate: a terminal we can tell apart from the caller's line.
bool IsCallerLine(int fd, const CallerLine& caller) {
  return !TerminalDevice(fd) || ReachesCaller(fd, caller);
}

// The terminal QLWORK_LOCAL_TTY names, else the controlling one while the door is in its
// foreground (a background door would be stopped by its first change of the settings); -1 none.
int OpenSysopTerminal() {
  const char* named = getenv("QLWORK_LOCAL_TTY");
  const bool by_name = named != nullptr && *named != '\0';
  if (by_name && std::string_view(named) == "none") return -1;
  const int fd = open(by_name ? named : "/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (!isatty(fd) || (!by_name && tcgetpgrp(fd) != getpgrp())) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

CallerLine CallerLineOf(std::string_view endpoint) {
  std::string error;
  const std::optional<EndpointSpec> spec = ParseEndpointSpec(endpoint, &error);
  CallerLine line;
  if (!spec) return line;
  switch (spec->kind) {
    case EndpointSpec::Kind::kStdio:
      line.descriptors = {0, 1};
      break;
    case EndpointSpec::Kind::kDescriptor:
      line.descriptors = {spec->descriptor};
      break;
    case EndpointSpec::Kind::kDevice:
      line.devices = {spec->path};
      break;
    case EndpointSpec::Kind::kTcp:  // a socket of the door's own: none of its terminals
      break;
  }
  return line;
}

bool ReachesCaller(int fd, const CallerLine& caller) {
  struct stat mine {};
  if (fstat(fd, &mine) != 0) return true;  // cannot tell: never risk the caller's screen
  for (int descriptor : caller.descriptors) {
    struct stat theirs {};
    if (fstat(descriptor, &theirs) == 0 && SameFile(mine, theirs)) return true;
  }
  const std::optional<DeviceNumber> terminal =
      isatty(fd) ? TerminalDevice(fd) : std::optional<DeviceNumber>();
  if (!terminal) return false;
  for (int descriptor : caller.descriptors)
    if (isatty(descriptor) && TerminalDevice(descriptor) == *terminal) return true;
  for (const std::string& device : caller.devices)
    if (DeviceAt(device) == *terminal) return true;
  return false;
}

bool WriteUnlessCallerLine(int fd, std::string_view text, const CallerLine& caller) {
  if (ReachesCaller(fd, caller)) return false;
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool StandardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

termios SysopRawSettings(const termios& found) {
  termios raw = found;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::unique_ptr<LocalTerminal> LocalTerminal::Headless() {
  return std::unique_ptr<LocalTerminal>(new LocalTerminal());
}

std::unique_ptr<LocalTerminal> LocalTerminal::Open(const CallerLine& caller) {
  std::unique_ptr<LocalTerminal> terminal = Headless();
  terminal->Attach(caller);
  return terminal;
}

void LocalTerminal::Attach(const CallerLine& caller) {
  if (attached_) return;
  attached_ = true;
  const int fd = OpenSysopTerminal();
  if (fd < 0) return;
  if (IsCallerLine(fd, caller) || tcgetattr(fd, &found_) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
  utf8_ = LocaleIsUtf8(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
  renderer_ = TerminalRenderer(utf8_);
  const termios raw = SysopRawSettings(found_);
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) {
    broken_ = true;
    return;
  }
  raw_ = true;
  Arm(fd_, found_);
  WriteAll(kClear);
}

LocalTerminal::~LocalTerminal() {
  Restore();
  if (fd_ >= 0) close(fd_);
}

int LocalTerminal::Descriptor() const {
  return IsHeadless() || suspended_ ? -1 : fd_;
}

void LocalTerminal::Present(const LocalScreen& screen) {
  if (IsHeadless() || suspended_) return;
  // Asked every time, so that a resize shows at the next frame (SIGWINCH wakes the wait for it).
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0) renderer_.Resize(size.ws_row, size.ws_col);
  if (!WriteAll(renderer_.Frame(screen))) renderer_.Invalidate();
}

int LocalTerminal::Read(char* buffer, int size) {
  if (IsHeadless()) return -1;
  if (suspended_) return 0;
  pollfd watched{fd_, POLLIN, 0};
  if (poll(&watched, 1, 0) <= 0) return 0;
  if (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) {
    broken_ = true;  // the sysop's terminal closed: go on without it
    return -1;
  }
  const ssize_t n = read(fd_, buffer, static_cast<size_t>(size));
  // Readable yet nothing read is the end of the terminal, as is an error: polling it again would
  // only wake at once for ever.
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
    broken_ = true;
    return -1;
  }
  return n > 0 ? static_cast<int>(n) : 0;
}

void LocalTerminal::Suspend() {
  if (IsHeadless() || suspended_) return;
  WriteAll(kClear);
  WriteAll("\x1b[?25h");
  tcsetattr(fd_, TCSANOW, &found_);
  SetBlocking(true);  // the shell shares this open file: it expects blocking reads
  suspended_ = true;
}

void LocalTerminal::Resume() {
  if (IsHeadless() || !suspended_) return;
  SetBlocking(false);
  const termios raw = SysopRawSettings(found_);
  tcsetattr(fd_, TCSANOW, &raw);
  suspended_ = false;
  WriteAll(kClear);
  renderer_.Invalidate();
}

void LocalTerminal::Restore() {
  if (fd_ < 0 || !raw_) return;
  if (!broken_ && !suspended_) WriteAll(kBackToNormal);
  tcsetattr(fd_, TCSANOW, &found_);
  raw_ = false;
  Disarm();
}

void LocalTerminal::SetBlocking(bool blocking) {
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0) return;
  fcntl(fd_, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

// A terminal that takes nothing for a long while (or is gone) loses the frame, not the call.
bool LocalTerminal::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd watched{fd_, POLLOUT, 0};
      if (poll(&watched, 1, kWriteStallMilliseconds) > 0 &&
          !(watched.revents & (POLLHUP | POLLERR)))
        continue;
      return false;
    }
    broken_ = true;
    return false;
  }
  return true;
}

void RestoreLocalTerminal() {
  if (!restore_armed) return;
  restore_armed = 0;
  [[maybe_unused]] ssize_t ignored = write(restore_fd, kBackToNormal.data(), kBackToNormal.size());
  tcsetattr(restore_fd, TCSANOW, &restore_settings);
}

}  // namespace mq::machine
