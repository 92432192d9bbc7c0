#pragma once
// Advisory locks of the files that the nodes of a BBS share, and how a node waits for one.
#include <functional>
#include <string>

#include "machine/clock.h"

namespace mq::machine {

// How a wait for a lock that another process holds goes on. It is measured by `clock` and sleeps
// on it between tries, so that a fake clock (or libfaketime) shortens it; it ends in failure
// after `limit_seconds`, and is given up when `call_over` says the call has ended. A wait of
// `notice_after_ms` or more, while the call is not over, is told to `notice`: true then, false
// when the wait ends, however it ends. Shorter waits, the usual ones, are told nothing.
struct LockWait {
  Clock& clock;
  std::function<bool()> call_over;  // none: never given up
  int limit_seconds = 30;
  std::function<void(bool waiting)> notice = nullptr;  // none: nothing is told
  int notice_after_ms = 1000;
};

// Thrown when a lock wait is given up because the call is over: there is no one left to wait for.
struct LockWaitGivenUp {
  std::string path;
};

// Waits as FileLock does for a lock that `try_lock` tries: it gives 0 once the lock is taken, the
// error of the try otherwise (EAGAIN or EACCES while another process holds it). `path` names the
// lock file in the failures.
void WaitForLock(const std::function<int()>& try_lock, const std::string& path,
                 const LockWait& wait);

// An advisory POSIX record lock on `path` (created when missing), held for the object's lifetime.
// Record locks also work on a network file system shared by several BBS machines. A lock held
// elsewhere is tried again and again with short sleeps between the tries; after the wait's limit
// it throws Failure(err::kDeviceTimeout) naming the lock file, and once the call is over (after a
// short grace from that moment, in which a node that merely writes its files lets go) it throws
// LockWaitGivenUp.
class FileLock {
 public:
  FileLock(const std::string& path, const LockWait& wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace mq::machine
