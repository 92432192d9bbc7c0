#pragma once
// The immutable attribute (chattr +i) for file tests: a directory that takes no new file and no
// rename even from root, whose files can still be written. Not every file system has it.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace mq::testing {

// Sets the attribute on a file or directory for the object's lifetime; ok() tells whether the file
// system took it.
class ScopedImmutable {
 public:
  explicit ScopedImmutable(const std::string& path) : path_(path) { ok_ = Change(true); }
  ~ScopedImmutable() {
    if (ok_) Change(false);
  }
  ScopedImmutable(const ScopedImmutable&) = delete;
  ScopedImmutable& operator=(const ScopedImmutable&) = delete;

  bool ok() const { return ok_; }

 private:
  bool Change(bool on) {
    int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

  std::string path_;
  bool ok_ = false;
};

}  // namespace mq::testing
