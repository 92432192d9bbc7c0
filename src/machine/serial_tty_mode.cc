/*
 * Takes a terminal line into raw mode and gives it back. Apply reads the settings in force,
 * derives the raw ones from them and hands out an object whose destructor writes the found ones
 * back. Reapply starts from those same found settings, not from what the line has by then. The
 * descriptor is never closed here, so it must stay open as long as the object lives.
 */
#include "machine/serial_tty_mode.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mq::machine {

termios RawLineSettings(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXANY | IMAXBEL | IUCLC);
  raw.c_iflag |= IXON | IXOFF;
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CREAD | CRTSCTS;
  raw.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  // One byte is enough for a read; with O_NONBLOCK an empty line then reads as EAGAIN and a
  // hung-up line as end of file, so the two are told apart.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::unique_ptr<TtyMode> TtyMode::Apply(int fd, std::string* error) {
  termios found{};
  if (tcgetattr(fd, &found) != 0) {
    if (error) *error = std::string("not a terminal: ") + std::strerror(errno);
    return nullptr;
  }
  termios raw = RawLineSettings(found);
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    if (error) *error = std::string("cannot set the line to raw mode: ") + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<TtyMode>(new TtyMode(fd, found));
}

TtyMode::~TtyMode() {
  // TCSANOW does not wait for unsent output, so a line stopped by flow control cannot hold up the
  // release.
  tcsetattr(fd_, TCSANOW, &found_);
}

void TtyMode::Reapply() {
  termios raw = RawLineSettings(found_);
  tcsetattr(fd_, TCSANOW, &raw);
}

TtyMode::TtyMode(int fd, const termios& found) : fd_(fd), found_(found) {
  int lines = 0;
  modem_lines_ = ioctl(fd_, TIOCMGET, &lines) == 0;
}

bool TtyMode::CarrierDetected() const {
  int lines = 0;
  // A query that fails later also reads as carrier up: only a clear answer counts as a lost
  // carrier.
  if (!modem_lines_ || ioctl(fd_, TIOCMGET, &lines) != 0) return true;
  return (lines & TIOCM_CAR) != 0;
}

}  // namespace mq::machine
