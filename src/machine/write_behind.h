#pragma once
// Copies and writes to one open file, made in order by a thread of their own, so that whoever
// hands them on goes on (reading the rest of a file) while the bytes are copied and start on
// their way to the disk. The first failure stops what follows it; every later call and Finish
// tell it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace mq::machine {

class WriteBehind {
 public:
  // Writes to `to` at its file offset. The thread takes none of the signals sent to the door.
  explicit WriteBehind(int to);
  // What is not done yet is given up; the thread has ended when it returns.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // `length` bytes of `from` from `offset` on (see CopyFileBytes); `from` must stay open until
  // Finish. Gives the failure met so far (0 for none, kSourceEnded, an error number).
  int Copy(int from, int64_t offset, int64_t length);
  // The bytes, kept until they are written (after a wait while a megabyte waits already); gives
  // the failure met so far.
  int Write(std::string_view bytes);
  // Flushes the file to the disk once what was handed on before is written; gives the failure
  // met so far.
  int Sync();
  // Waits until everything handed on is done; gives the failure met.
  int Finish();

 private:
  struct Task {
    int from = -1;  // -1: `bytes` are written
    int64_t offset = 0, length = 0;
    std::string bytes;
    bool sync = false;  // the file is flushed
  };

  int Hand(Task task);
  void Run();
  int Do(const Task& task);

  const int to_;
  int64_t written_ = 0;          // kept by the thread
  bool kernel_refused_ = false;  // kept by the thread
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> tasks_;
  size_t waiting_bytes_ = 0;  // of the writes in tasks_
  bool busy_ = false;         // the thread is doing a task
  bool ending_ = false;
  int failure_ = 0;
  std::thread thread_;
};

}  // namespace mq::machine
