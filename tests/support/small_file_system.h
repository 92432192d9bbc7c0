#pragma once
// A small file system of its own (tmpfs) on a directory, for tests of a disk that runs full. It is
// mounted in a mount namespace of this process's own: the mount is undone when the object goes,
// and the system drops it with the namespace when the process ends in any other way. Where the
// tests may not mount, mounted() is false and why_not() says why, for a clean skip.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace mq::testing {

class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& directory, int kilobytes) : directory_(directory) {
    if (unshare(CLONE_NEWNS) != 0) {
      why_not_ = Because("no mount namespace of its own");
      return;
    }
    // Mounts made here stay here, and the test's own ends never reach the host.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_not_ = Because("the mounts cannot be made private");
      return;
    }
    std::string size = "size=" + std::to_string(kilobytes) + "k,mode=0777";
    if (mount("tmpfs", directory_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) {
      why_not_ = Because("cannot mount a tmpfs");
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

  // Takes every free block with one file, so that no file there can grow by a single block; true
  // when the file system has none left.
  bool Fill() const {
    int fd = open((directory_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string page(4096, 'f');
    while (write(fd, page.data(), page.size()) > 0) {
    }
    while (write(fd, "f", 1) > 0) {
    }
    close(fd);
    struct statvfs space {};
    return statvfs(directory_.c_str(), &space) == 0 && space.f_bavail == 0;
  }

 private:
  static std::string Because(const char* what) {
    return std::string(what) + " (" + std::strerror(errno) + "): the test needs root's mounts";
  }

  std::string directory_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace mq::testing
