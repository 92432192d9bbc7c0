#pragma once
// The system calls a running program makes over a stretch, counted by strace attached to it
// (strace -f -c -p). Attaching costs the program nothing until then; while strace is attached
// the program runs slower, so nothing is timed meanwhile.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace mq::bench {

using SyscallCounts = std::map<std::string, long>;

inline long TotalCalls(const SyscallCounts& counts) {
  long total = 0;
  for (const auto& [name, calls] : counts) total += calls;
  return total;
}

// "read 1.00, write 1.00": the calls of each kind per `unit` (a key, a minute), most first.
inline std::string CallMix(const SyscallCounts& counts, double units) {
  std::multimap<long, std::string, std::greater<>> by_calls;
  for (const auto& [name, calls] : counts) by_calls.emplace(calls, name);
  std::string mix;
  for (const auto& [calls, name] : by_calls) {
    char part[64];
    std::snprintf(part, sizeof part, "%s%s %.2f", mix.empty() ? "" : ", ", name.c_str(),
                  static_cast<double>(calls) / units);
    mix += part;
  }
  return mix.empty() ? "none" : mix;
}

// The rows of strace's summary table: "% time seconds usecs/call calls [errors] syscall".
inline SyscallCounts ParseStraceSummary(const std::string& path) {
  SyscallCounts counts;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string percent, seconds, per_call, calls, rest, name;
    if (!(fields >> percent >> seconds >> per_call >> calls)) continue;
    while (fields >> rest) name = rest;
    if (name.empty() || name == "total" ||
        calls.find_first_not_of("0123456789") != std::string::npos)
      continue;
    counts[name] += std::stol(calls);
  }
  return counts;
}

class SyscallCount {
 public:
  // Returns once strace has attached to `pid`; throws when it cannot.
  explicit SyscallCount(pid_t pid) : out_(TempFile()), said_(TempFile()) {
    tracer_ = fork();
    if (tracer_ == 0) {
      int said = open(said_.c_str(), O_WRONLY | O_TRUNC);
      dup2(said, STDERR_FILENO);
      std::string target = std::to_string(pid);
      execlp("strace", "strace", "-f", "-c", "-o", out_.c_str(), "-p", target.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!WaitForAttach()) {
      Stop();
      std::remove(out_.c_str());
      std::remove(said_.c_str());
      throw std::runtime_error(
          "strace did not attach (is strace installed? apt-get install strace)");
    }
  }
  ~SyscallCount() {
    if (tracer_ > 0) Stop();
    std::remove(out_.c_str());
    std::remove(said_.c_str());
  }
  SyscallCount(const SyscallCount&) = delete;
  SyscallCount& operator=(const SyscallCount&) = delete;

  // Detaches and gives the calls made since the attach, by name.
  SyscallCounts Stop() {
    if (tracer_ <= 0) return {};
    kill(tracer_, SIGINT);
    int status = 0;
    while (waitpid(tracer_, &status, 0) < 0 && errno == EINTR) {
    }
    tracer_ = -1;
    return ParseStraceSummary(out_);
  }

 private:
  static std::string TempFile() {
    char pattern[] = "/tmp/mq-strace-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) throw std::runtime_error("no file for strace");
    close(fd);
    return pattern;
  }

  std::string Said() const {
    std::string said;
    int fd = open(said_.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[512];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
      said.append(buffer, static_cast<size_t>(n));
    if (fd >= 0) close(fd);
    return said;
  }

  // strace says "Process N attached" on its standard error once it holds the program.
  bool WaitForAttach() {
    for (int waited = 0; waited < 10000; waited += 20) {
      if (Said().find("attached") != std::string::npos) return true;
      if (waitpid(tracer_, nullptr, WNOHANG) == tracer_) {
        tracer_ = -1;  // strace ended: it could not attach
        return false;
      }
      usleep(20000);
    }
    return false;
  }

  std::string out_;   // strace's summary
  std::string said_;  // its messages
  pid_t tracer_ = -1;
};

}  // namespace mq::bench
