#include "machine/serial_descriptor_endpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "machine/serial_descriptor_kind.h"
#include "machine/signals.h"

namespace mq::machine {

namespace {

// The flags as found, after switching the descriptor to non-blocking mode.
int MakeNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags != -1 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return flags;
}

void RestoreFlags(int fd, int flags) {
  if (flags != -1) fcntl(fd, F_SETFL, flags);
}

long MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

DescriptorEndpoint::DescriptorEndpoint(const DescriptorLine& line, std::unique_ptr<TtyMode> tty)
    : line_(line), tty_(std::move(tty)) {
  in_flags_ = MakeNonBlocking(line_.in_fd);
  if (line_.out_fd != line_.in_fd) out_flags_ = MakeNonBlocking(line_.out_fd);
  out_is_socket_ = IsSocketDescriptor(line_.out_fd);
  // A plain telnet client stays in line mode, holding back even the terminal's answers, until
  // the other side offers these two.
  if (line_.telnet && !WriteAll(telnet_.Offer())) gone_ = true;
}

DescriptorEndpoint::~DescriptorEndpoint() {
  tty_.reset();
  if (line_.owned) {
    // A device: the BBS holds its line too, so this is not the last close and DTR stays up. A
    // connection the door made: closing it tells the board that the door is done.
    close(line_.in_fd);
    return;
  }
  // The same open file may be shared by both descriptors; put back the output first so that
  // the input's flags, read first, are the ones left.
  if (line_.out_fd != line_.in_fd) RestoreFlags(line_.out_fd, out_flags_);
  RestoreFlags(line_.in_fd, in_flags_);
}

int DescriptorEndpoint::ReadRaw(char* buffer, int size) {
  for (;;) {
    ssize_t n = read(line_.in_fd, buffer, static_cast<size_t>(size));
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && WouldBlock(errno)) return 0;
    gone_ = true;  // end of stream (a hung-up tty reads so too), reset, EIO
    return -1;
  }
}

int DescriptorEndpoint::Read(char* buffer, int size) {
  if (gone_) return -1;
  if (size <= 0) return 0;
  for (;;) {
    int n = ReadRaw(buffer, size);
    if (n <= 0 || !line_.telnet) return n;
    int kept = TelnetData(buffer, n);
    if (kept > 0) return kept;
    if (gone_) return -1;  // only commands arrived: look for more, unless answering them failed
  }
}

int DescriptorEndpoint::TelnetData(char* buffer, int n) {
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    int data = telnet_.Feed(static_cast<unsigned char>(buffer[i]));
    if (data >= 0) buffer[kept++] = static_cast<char>(data);
  }
  // The answers are commands: they go out as they are, never doubled.
  std::string replies = telnet_.TakeReplies();
  if (!replies.empty() && !WriteAll(replies)) gone_ = true;
  return kept;
}

bool DescriptorEndpoint::Write(std::string_view bytes) {
  if (gone_) return false;
  bool sent = line_.telnet ? WriteAll(TelnetFilter::Output(bytes)) : WriteAll(bytes);
  if (!sent) gone_ = true;
  return sent;
}

bool DescriptorEndpoint::WriteAll(std::string_view bytes) {
  long deadline = -1;  // from the first stall on: a send that goes straight through reads no clock
  while (!bytes.empty()) {
    ssize_t n = out_is_socket_ ? send(line_.out_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                               : write(line_.out_fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      deadline = -1;
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (HangupSignalled()) return false;
      continue;
    }
    if (n == 0 || !WouldBlock(errno)) return false;  // EPIPE, ECONNRESET, EIO: gone
    long now = MonotonicMilliseconds();
    if (deadline < 0) deadline = now + line_.write_stall_limit_ms;
    if (now >= deadline || !WaitWritable(static_cast<int>(deadline - now))) return false;
  }
  return true;
}

// False when the line hung up or a signal told of the end of the call.
bool DescriptorEndpoint::WaitWritable(int milliseconds) {
  pollfd out{line_.out_fd, POLLOUT, 0};
  int ready = poll(&out, 1, milliseconds);
  if (ready < 0) return errno == EINTR && !HangupSignalled();
  return (out.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

bool DescriptorEndpoint::HungUp(int fd) const {
  pollfd probe{fd, POLLRDHUP, 0};
  if (poll(&probe, 1, 0) <= 0) return false;
  return (probe.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) != 0;
}

void DescriptorEndpoint::ReapplySettings() {
  if (tty_) tty_->Reapply();
}

bool DescriptorEndpoint::ModemCarrierPresent() {
  return !gone_ && (!tty_ || tty_->CarrierDetected());
}

bool DescriptorEndpoint::CarrierPresent() {
  if (!ModemCarrierPresent() || HungUp(line_.in_fd)) return false;
  return line_.out_fd == line_.in_fd || !HungUp(line_.out_fd);
}

}  // namespace mq::machine
