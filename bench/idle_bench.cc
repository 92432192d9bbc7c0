// The real door in a remote call on a pty, measured as a sysop would notice it: the processor
// time it takes while the caller leaves it waiting at the opening screen's press-ENTER prompt
// (IDLE_BENCH_SECONDS, 60 by default; the idle port refresh falls at 50-55 seconds), and the
// echo latency of 200 keystrokes at the first answer prompt (a letter and a backspace in turn,
// from the byte written to the pty master until its whole echo has arrived).
//
// Usage: idle_bench   (run from anywhere; it makes its own game directory)
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/game_dir.h"
#include "support/pty_caller.h"

namespace {

using mq::testing::CallerOptions;
using mq::testing::GameDir;
using mq::testing::kPressEnter;
using mq::testing::PtyCaller;
using mq::testing::WaitForNth;
using Clock = std::chrono::steady_clock;

constexpr int kKeystrokes = 200;
constexpr char kAnswerPrompt[] = "\x1b[21;15f";
// A typed letter comes back as its Display sequence, ending with the letter and a reset.
constexpr char kLetterEchoEnd[] = "a\x1b[0m";
constexpr char kBackspaceEcho[] = "\b \b";

int IdleSeconds() {
  const char* value = std::getenv("IDLE_BENCH_SECONDS");
  int seconds = value ? std::atoi(value) : 60;
  return seconds > 0 ? seconds : 60;
}

// Processor time the process has run, in seconds: the scheduler's nanosecond count when the
// kernel keeps one, else user plus system time in clock ticks.
double ProcessSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long on_cpu_ns = 0;
  if (schedstat >> on_cpu_ns) return static_cast<double>(on_cpu_ns) / 1e9;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  size_t after_name = text.rfind(')');
  if (after_name == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string field;
  for (char c : text.substr(after_name + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (fields.size() < 13) return 0;
  double ticks = std::stod(fields[11]) + std::stod(fields[12]);  // utime, stime
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Writes one byte to the pty master and reads until `echo_end` has arrived; the microseconds
// between, or -1 when the echo does not come within 5 seconds.
double EchoMicroseconds(int master, char key, const std::string& echo_end) {
  std::string arrived;
  Clock::time_point start = Clock::now();
  if (write(master, &key, 1) != 1) return -1;
  while (arrived.find(echo_end) == std::string::npos) {
    pollfd line{master, POLLIN, 0};
    if (poll(&line, 1, 5000) <= 0) return -1;
    char buffer[512];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return -1;
    arrived.append(buffer, static_cast<size_t>(n));
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

double ChildrenSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int Run() {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  CallerOptions options = dir.Door();
  options.fake_time.reset();  // the real clock: the door's own timeouts, as a sysop has them
  PtyCaller caller(options);

  if (!WaitForNth(caller, kPressEnter, 1)) {
    std::fprintf(stderr, "the opening screen's prompt did not come\n");
    return 1;
  }
  const int idle_seconds = IdleSeconds();
  double before = ProcessSeconds(caller.pid());
  caller.Collect(idle_seconds * 1000);
  double idle_cpu = ProcessSeconds(caller.pid()) - before;
  if (!caller.Running()) {
    std::fprintf(stderr, "the door ended while idle\n");
    return 1;
  }

  caller.Type("\r");
  if (!WaitForNth(caller, kPressEnter, 2)) return 1;
  caller.Type("\r");
  if (!caller.WaitForText(kAnswerPrompt)) return 1;
  caller.Collect(300);  // the prompt's own output settles

  std::vector<double> letters, backspaces, all;
  for (int i = 0; i < kKeystrokes; ++i) {
    bool letter = i % 2 == 0;
    double us = letter ? EchoMicroseconds(caller.CallerDescriptor(), 'a', kLetterEchoEnd)
                       : EchoMicroseconds(caller.CallerDescriptor(), '\b', kBackspaceEcho);
    if (us < 0) {
      std::fprintf(stderr, "no echo for keystroke %d\n", i + 1);
      return 1;
    }
    (letter ? letters : backspaces).push_back(us);
    all.push_back(us);
  }
  caller.HangUp();
  caller.WaitForExit();

  std::printf("idle at the press-ENTER prompt: %d s\n", idle_seconds);
  std::printf("  processor time of the door:   %.4f s (%.4f s per idle minute; goal < 0.05)\n",
              idle_cpu, idle_cpu * 60.0 / idle_seconds);
  std::printf("echo latency, %d keystrokes at the answer prompt (microseconds):\n", kKeystrokes);
  std::printf("  all:        median %8.1f  p99 %8.1f  max %8.1f  (goal: median < 1000)\n",
              Percentile(all, 0.5), Percentile(all, 0.99), Percentile(all, 1.0));
  std::printf("  letters:    median %8.1f  p99 %8.1f\n", Percentile(letters, 0.5),
              Percentile(letters, 0.99));
  std::printf("  backspaces: median %8.1f  p99 %8.1f\n", Percentile(backspaces, 0.5),
              Percentile(backspaces, 0.99));
  std::printf("whole call, processor time of the door (rusage after reaping): %.4f s\n",
              ChildrenSeconds());
  return 0;
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "idle_bench: %s\n", e.what());
    return 1;
  }
}
