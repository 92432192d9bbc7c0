#pragma once
// Real temporary directories for file tests, and a way to run a piece of a test in a child
// process (optionally as an unprivileged user, for permission cases when the tests run as root).
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace mq::testing {

// A fresh directory under $TMPDIR, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mq-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// How many entries a directory has.
inline int EntryCount(const std::string& dir) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
  return count;
}

// Makes a directory the current one for the object's lifetime.
class CurrentDir {
 public:
  explicit CurrentDir(const std::string& path) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~CurrentDir() { std::filesystem::current_path(old_); }
  CurrentDir(const CurrentDir&) = delete;
  CurrentDir& operator=(const CurrentDir&) = delete;

 private:
  std::filesystem::path old_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read through a string stream: GCC 12 at -O3 warns falsely on the istreambuf_iterator form.
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs fn in a forked child and returns its exit status (fn's result), or -1 when it died.
inline int RunInChild(const std::function<int()>& fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `round(0)`, `round(1)`, ... in a child process and kills it (SIGKILL) `delay_us`
// microseconds after its first `rounds_first` rounds; false when the child did not get so far.
inline bool KillMidway(int delay_us, int rounds_first, const std::function<void(int)>& round) {
  int ready[2];
  if (pipe(ready) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    for (int n = 0;; ++n) {
      if (n == rounds_first && write(ready[1], "r", 1) != 1) _exit(1);
      round(n);
    }
  }
  close(ready[1]);
  char byte = 0;
  const bool ready_read = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (ready_read) usleep(static_cast<useconds_t>(delay_us));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return ready_read;
}

// A process number that no process has any more.
inline pid_t GoneProcess() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// The status a child returns when it could not give up root's rights.
inline constexpr int kCannotDropRoot = 254;

// The unprivileged user "nobody", as a user id and a group id.
inline std::pair<uid_t, gid_t> Nobody() {
  passwd* nobody = getpwnam("nobody");
  return nobody ? std::pair{nobody->pw_uid, nobody->pw_gid} : std::pair<uid_t, gid_t>{65534, 65534};
}

// Gives up root's rights for `user`'s; false when they cannot be given up.
inline bool BecomeUser(std::pair<uid_t, gid_t> user) {
  return setgroups(0, nullptr) == 0 && setgid(user.second) == 0 && setuid(user.first) == 0;
}

// As RunInChild, but the child first becomes the user "nobody" when the tests run as root, so
// that file permissions apply to it.
inline int RunUnprivileged(const std::function<int()>& fn) {
  return RunInChild([&] {
    if (geteuid() == 0 && !BecomeUser(Nobody())) return kCannotDropRoot;
    return fn();
  });
}

}  // namespace mq::testing
