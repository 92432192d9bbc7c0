#include "machine/write_behind.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <utility>

#include "machine/file_copy.h"

namespace mq::machine {

// The signals sent to the process (a hang-up, the end of the call) stay the main thread's; those
// that the thread's own work raises (a file too large, a fault) act on it as on any thread.
WriteBehind::WriteBehind(int to) : to_(to) {
  sigset_t all, before;
  sigfillset(&all);
  for (int own : {SIGXFSZ, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
    sigdelset(&all, own);
  }
  pthread_sigmask(SIG_BLOCK, &all, &before);
  thread_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

WriteBehind::~WriteBehind() {
  {
    std::lock_guard lock(mutex_);
    tasks_.clear();
    waiting_bytes_ = 0;
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int WriteBehind::Copy(int from, int64_t offset, int64_t length) {
  return Hand({from, offset, length, {}});
}

int WriteBehind::Write(std::string_view bytes) {
  return Hand({-1, 0, static_cast<int64_t>(bytes.size()), std::string(bytes)});
}

int WriteBehind::Sync() {
  return Hand({-1, 0, 0, {}, true});
}

int WriteBehind::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return tasks_.empty() && !busy_; });
  return failure_;
}

// Bytes to write wait while the thread is behind by more than a little: the memory stays small
// however much is written.
int WriteBehind::Hand(Task task) {
  constexpr size_t kMostWaiting = 1 << 20;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
      return failure_ != 0 || waiting_bytes_ == 0 ||
             waiting_bytes_ + task.bytes.size() <= kMostWaiting;
    });
    if (failure_ != 0) return failure_;
    waiting_bytes_ += task.bytes.size();
    tasks_.push_back(std::move(task));
  }
  changed_.notify_all();
  return 0;
}

// After a failure the tasks still handed on are dropped.
void WriteBehind::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
    if (tasks_.empty()) return;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    waiting_bytes_ -= task.bytes.size();
    changed_.notify_all();
    if (failure_ != 0) continue;
    busy_ = true;
    lock.unlock();
    int failure = Do(task);
    lock.lock();
    busy_ = false;
    failure_ = failure;
    changed_.notify_all();
  }
}

// Copied bytes start on their way to the disk at once, so that the flush at the end waits for
// the last of them only.
int WriteBehind::Do(const Task& task) {
  if (task.sync) return fsync(to_) != 0 ? errno : 0;
  int failure = task.from < 0
                    ? WriteAll(to_, task.bytes)
                    : CopyFileBytes(task.from, task.offset, to_, task.length, kernel_refused_);
  if (failure == 0 && task.from >= 0) {
    sync_file_range(to_, written_, task.length, SYNC_FILE_RANGE_WRITE);
  }
  written_ += task.length;
  return failure;
}

}  // namespace mq::machine
