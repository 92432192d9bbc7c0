#pragma once
// Lock waits seen from outside: a real clock that reports the first sleep of a wait through a
// pipe (a process waiting for a lock held elsewhere sleeps between its tries), and a child
// process that holds a lock the way another node does.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "machine/clock.h"

namespace mq::testing {

// A pipe whose read end learns when the process holding the write end first sleeps on its
// SleepReport clock.
class SleepReport {
 public:
  SleepReport() {
    if (pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~SleepReport() {
    if (fds_[0] >= 0) close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  SleepReport(const SleepReport&) = delete;
  SleepReport& operator=(const SleepReport&) = delete;

  // In the waiting process: the clock to wait on.
  machine::Clock& Clock() { return clock_; }
  // In the other process: true once the waiting one has slept, false when it closed the pipe
  // (ended) without sleeping.
  bool AwaitSleep() {
    if (fds_[1] >= 0) close(fds_[1]), fds_[1] = -1;
    char byte = 0;
    return read(fds_[0], &byte, 1) == 1;
  }

 private:
  class ReportingClock final : public machine::Clock {
   public:
    explicit ReportingClock(SleepReport& report) : report_(report) {}
    machine::DateTime Now() override { return real_.Now(); }
    void Sleep(int milliseconds) override {
      if (!reported_ && report_.fds_[1] >= 0) {
        char byte = 's';
        reported_ = write(report_.fds_[1], &byte, 1) == 1;
      }
      real_.Sleep(milliseconds);
    }

   private:
    SleepReport& report_;
    machine::SystemClock real_;
    bool reported_ = false;
  };

  int fds_[2];
  ReportingClock clock_{*this};
};

// Another process that holds a POSIX write lock on the whole file `path` until the object goes.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) {
    int ready[2], release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      KeepOnly(ready[1], release[0]);
      int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      struct flock whole {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      bool held = fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0;
      char byte = held ? 'h' : 'n';
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      while (read(release[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char byte = 0;
    held_ = read(ready[0], &byte, 1) == 1 && byte == 'h';
    close(ready[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  void Release() {
    if (release_ >= 0) close(release_), release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0), pid_ = -1;
  }

 private:
  // The holder keeps nothing else of the test open: a caller's line that the test hangs up must
  // not stay open in it.
  static void KeepOnly(int a, int b) {
    if (a > b) std::swap(a, b);
    close_range(3, static_cast<unsigned>(a) - 1, 0);
    close_range(static_cast<unsigned>(a) + 1, static_cast<unsigned>(b) - 1, 0);
    close_range(static_cast<unsigned>(b) + 1, ~0U, 0);
  }

  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace mq::testing
