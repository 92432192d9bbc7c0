// Advisory locks of files shared by the nodes, and the wait for one that another node holds.
#include "machine/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "machine/failure.h"
#include "machine/file_errors.h"

namespace mq::machine {

namespace {

// The pauses between two tries of a lock grow from the first to the longest: a lock held for a
// moment is taken soon, a long wait costs a few wake-ups a second.
constexpr int kFirstLockPauseMs = 10;
constexpr int kLongestLockPauseMs = 100;
// A wait goes on this long after the call is over (counted from the first try that sees it
// over): a node that merely writes its files lets go well within it, so the answers of a caller
// who has hung up are still saved.
constexpr int64_t kCallOverGraceMs = 1000;

// 0 when the whole file is locked now, else the error (EAGAIN or EACCES: held elsewhere).
int TryLockWholeFile(int fd) {
  struct flock whole_file {};
  whole_file.l_type = F_WRLCK;
  whole_file.l_whence = SEEK_SET;
  whole_file.l_start = 0;
  whole_file.l_len = 0;
  while (fcntl(fd, F_SETLK, &whole_file) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

bool HeldElsewhere(int error) {
  return error == EAGAIN || error == EACCES;
}

int64_t MillisecondsOfDay(const DateTime& t) {
  return SecondsOfDay(t) * 1000LL + t.millisecond;
}

// Sleeps one pause and gives the time that passed by the clock; a clock that went back (or over
// midnight) counts the pause.
int64_t Pause(Clock& clock, int milliseconds) {
  int64_t before = MillisecondsOfDay(clock.Now());
  clock.Sleep(milliseconds);
  int64_t passed = MillisecondsOfDay(clock.Now()) - before;
  return passed > 0 ? passed : milliseconds;
}

std::string ShownPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// Tries the lock until it is taken, with a short pause after each try while another process
// holds it. `told` becomes true once the wait is told to wait.notice.
void TryUntilTaken(const std::function<int()>& try_lock, const std::string& path,
                   const LockWait& wait, bool& told) {
  int64_t waited_ms = 0;
  std::optional<int64_t> over_at_ms;  // when a try first saw the call over
  for (int pause = kFirstLockPauseMs;; pause = std::min(2 * pause, kLongestLockPauseMs)) {
    int error = try_lock();
    if (error == 0) return;
    if (!HeldElsewhere(error)) ThrowFileFailure(error, "cannot lock", path);
    if (!over_at_ms && wait.call_over && wait.call_over()) over_at_ms = waited_ms;
    if (over_at_ms && waited_ms - *over_at_ms >= kCallOverGraceMs) throw LockWaitGivenUp{path};
    if (waited_ms >= wait.limit_seconds * 1000LL) {
      throw Failure(err::kDeviceTimeout, 0,
                    "Locked by another node for " + std::to_string(wait.limit_seconds) +
                        " seconds: " + ShownPath(path));
    }
    if (!told && !over_at_ms && wait.notice && waited_ms >= wait.notice_after_ms) {
      told = true;
      wait.notice(true);
    }
    waited_ms += Pause(wait.clock, pause);
  }
}

}  // namespace

void WaitForLock(const std::function<int()>& try_lock, const std::string& path,
                 const LockWait& wait) {
  bool told = false;
  try {
    TryUntilTaken(try_lock, path, wait, told);
  } catch (...) {
    if (told) wait.notice(false);
    throw;
  }
  if (told) wait.notice(false);
}

FileLock::FileLock(const std::string& path, const LockWait& wait) {
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) ThrowOpenFailure(errno, "cannot open the lock file", path);
  try {
    WaitForLock([this] { return TryLockWholeFile(fd_); }, path, wait);
  } catch (...) {
    close(fd_);
    fd_ = -1;
    throw;
  }
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  struct flock whole_file {};
  whole_file.l_type = F_UNLCK;
  whole_file.l_whence = SEEK_SET;
  fcntl(fd_, F_SETLK, &whole_file);
  close(fd_);
}

}  // namespace mq::machine
