// The real door in remote calls on a pty, measured as a caller and a sysop would notice it, each
// figure beside its reference measured the same way in the same run:
//   - processor time and wakeups while the caller leaves the door waiting at the opening
//     screen's press-ENTER prompt (IDLE_BENCH_SECONDS, 60 by default; the idle port refresh falls
//     at 50-55 seconds), against nothing: an idle program needs neither;
//   - the echo latency of 200 keystrokes at the first answer prompt (a letter and a backspace in
//     turn, from the byte written to the pty master until its whole echo has arrived), against
//     cat echoing the same keys on a pty in raw mode;
//   - the time from starting the program to the first byte on the caller's line, against the
//     time /bin/true takes to start and end;
//   - the bytes the caller receives up to the first question, at NextQuestion 4,000 against
//     NextQuestion 1;
//   - the peak memory of a call on a player file of 10,000 players of 500 questions, against the
//     same call with an empty player file.
// Prints one "name value" line per figure (bench/run makes the table).
//
// Usage: call_bench [program]   (default: the marbleq of this build)
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "player_files.h"
#include "support/game_dir.h"
#include "support/pty_caller.h"

namespace {

namespace fs = std::filesystem;
using mq::testing::CallerLine;
using mq::testing::CallerOptions;
using mq::testing::GameDir;
using mq::testing::kPressEnter;
using mq::testing::PtyCaller;
using mq::testing::WaitForNth;
using Clock = std::chrono::steady_clock;

constexpr int kKeystrokes = 200;
constexpr int kStarts = 21;
constexpr char kAnswerPrompt[] = "\x1b[21;15f";
// A typed letter comes back as its Display sequence, ending with the letter and a reset.
constexpr char kLetterEchoEnd[] = "a\x1b[0m";
constexpr char kBackspaceEcho[] = "\b \b";
constexpr char kCaller[] = "Nora Glassby";  // the caller of the sample's DOOR.SYS

int IdleSeconds() {
  const char* value = std::getenv("IDLE_BENCH_SECONDS");
  int seconds = value ? std::atoi(value) : 60;
  return seconds > 0 ? seconds : 60;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void Report(const char* name, double value) {
  std::printf("%s %.6g\n", name, value);
  std::fflush(stdout);
}

// The door of a BBS call in `dir`, on the real clock.
CallerOptions DoorIn(const std::string& program, const GameDir& dir) {
  CallerOptions options = dir.Door();
  options.program = program;
  options.fake_time.reset();
  return options;
}

// A game directory with the sample's files and its DOOR.SYS.
class SampleDir : public GameDir {
 public:
  SampleDir() { DropFile("DOOR.SYS"); }
};

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

// A number from a line "<name>: <number> ..." of /proc/<pid>/<file>.
long ProcField(pid_t pid, const std::string& file, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

struct Schedule {
  double seconds = 0;  // on a processor
  long runs = 0;       // times put on a processor: wakeups, for a program that waits
};

// Summed over the program's threads, from the scheduler's own counts.
Schedule ScheduleOf(pid_t pid) {
  Schedule total;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    unsigned long long on_cpu_ns = 0, waiting_ns = 0, runs = 0;
    if (stat >> on_cpu_ns >> waiting_ns >> runs) {
      total.seconds += static_cast<double>(on_cpu_ns) / 1e9;
      total.runs += static_cast<long>(runs);
    }
  }
  return total;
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

// A letter and a backspace in turn, each echoed as `letter_echo` and `backspace_echo`.
std::vector<double> EchoTimes(int master, const std::string& letter_echo,
                              const std::string& backspace_echo) {
  std::vector<double> times;
  for (int i = 0; i < kKeystrokes; ++i) {
    bool letter = i % 2 == 0;
    double us = letter ? EchoMicroseconds(master, 'a', letter_echo)
                       : EchoMicroseconds(master, '\b', backspace_echo);
    Require(us >= 0, "no echo for keystroke " + std::to_string(i + 1));
    times.push_back(us);
  }
  return times;
}

void ReportEcho(const char* median_name, const char* p99_name, const std::vector<double>& us) {
  Report(median_name, Percentile(us, 0.5));
  Report(p99_name, Percentile(us, 0.99));
}

// The door idle at the opening screen's prompt, then its echo at the first answer prompt.
void IdleAndEcho(const std::string& program) {
  SampleDir dir;
  PtyCaller caller(DoorIn(program, dir));
  Require(WaitForNth(caller, kPressEnter, 1), "the opening screen's prompt did not come");
  const int idle_seconds = IdleSeconds();
  Schedule before = ScheduleOf(caller.pid());
  caller.Collect(idle_seconds * 1000);
  Schedule after = ScheduleOf(caller.pid());
  Require(caller.Running(), "the door ended while idle");
  double per_minute = 60.0 / idle_seconds;
  Report("idle_cpu_s_per_min", (after.seconds - before.seconds) * per_minute);
  Report("idle_wakeups_per_min", static_cast<double>(after.runs - before.runs) * per_minute);

  caller.Type("\r");
  Require(WaitForNth(caller, kPressEnter, 2), "the question screen's prompt did not come");
  caller.Type("\r");
  Require(caller.WaitForText(kAnswerPrompt), "the answer prompt did not come");
  caller.Collect(300);  // the prompt's own output settles
  ReportEcho("echo_median_us", "echo_p99_us",
             EchoTimes(caller.CallerDescriptor(), kLetterEchoEnd, kBackspaceEcho));
  caller.HangUp();
  caller.WaitForExit();
}

// cat on a pty in raw mode: each key comes straight back.
void CatEcho() {
  CallerOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", "stty raw -echo && exec cat"};
  options.line = CallerLine::kPtyStdio;
  options.name_line = false;
  PtyCaller caller(options);
  // The settings are in place once a first key comes back.
  Require(EchoMicroseconds(caller.CallerDescriptor(), 'a', "a") >= 0, "cat does not echo");
  ReportEcho("cat_echo_median_us", "cat_echo_p99_us",
             EchoTimes(caller.CallerDescriptor(), "a", "\b"));
  caller.HangUp();
  caller.Signal(SIGTERM);
  caller.WaitForExit();
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// From starting the door until its first byte is on the caller's line.
double DoorStartMilliseconds(const std::string& program, const GameDir& dir) {
  Clock::time_point start = Clock::now();
  PtyCaller caller(DoorIn(program, dir));
  pollfd line{caller.CallerDescriptor(), POLLIN, 0};
  Require(poll(&line, 1, mq::testing::kCallerPatienceMs) == 1, "the door sent nothing");
  double ms = MillisecondsSince(start);
  caller.HangUp();
  caller.WaitForExit();
  return ms;
}

// From starting /bin/true until it has ended.
double TrueMilliseconds() {
  CallerOptions options;
  options.program = "/bin/true";
  options.name_line = false;
  Clock::time_point start = Clock::now();
  PtyCaller caller(options);
  Require(caller.WaitForExit().has_value(), "/bin/true did not end");
  return MillisecondsSince(start);
}

void StartTimes(const std::string& program) {
  SampleDir dir;
  std::vector<double> door, true_times;
  for (int i = 0; i < kStarts; ++i) {
    door.push_back(DoorStartMilliseconds(program, dir));
    true_times.push_back(TrueMilliseconds());
  }
  Report("start_ms", Median(door));
  Report("true_start_ms", Median(true_times));
}

std::string LongQuestion(int n) {
  return "Question " + std::to_string(n) + "?" + std::string(static_cast<size_t>(n % 64), '.');
}

// The bytes on the caller's line up to the end of the first question asked, with a question file
// of 4,000 questions and the caller's record answered up to `next_question`.
void BytesBeforeQuestion(const std::string& program, int next_question) {
  constexpr int kQuestions = 4000;
  SampleDir dir;
  std::string questions = std::to_string(kQuestions) + "\r\n";
  for (int n = 1; n <= kQuestions; ++n) questions += LongQuestion(n) + ",ANSWER\r\n";
  dir.Write("MARBLEQ.DAT", questions);
  if (next_question > 1) {
    dir.Write("PLAYER.DAT", mq::bench::BenchPlayerRecord(kCaller, kQuestions, next_question - 1));
  }
  PtyCaller caller(DoorIn(program, dir));
  Require(WaitForNth(caller, kPressEnter, 1), "the opening screen's prompt did not come");
  caller.Type("\r");
  Require(WaitForNth(caller, kPressEnter, 2), "the question screen's prompt did not come");
  caller.Type("\r");
  const std::string question = LongQuestion(next_question);
  Require(caller.WaitForText(question), "question " + std::to_string(next_question));
  size_t bytes = caller.Received().find(question) + question.size();
  Report(("bytes_next_" + std::to_string(next_question)).c_str(), static_cast<double>(bytes));
  caller.HangUp();
  caller.WaitForExit();
}

// The door's peak resident memory in a call that asks one question, the caller quitting at it:
// read at the bulletin's prompt, after the player file is saved.
void PeakMemory(const std::string& program, int players, const char* name) {
  constexpr int kQuestions = 500;
  SampleDir dir;
  if (players > 0) {
    std::string questions = std::to_string(kQuestions) + "\r\n";
    for (int n = 1; n <= kQuestions; ++n) questions += LongQuestion(n) + ",ANSWER\r\n";
    dir.Write("MARBLEQ.DAT", questions);
    dir.Write("PLAYER.DAT", mq::bench::BenchPlayerFile(players, kQuestions, kCaller));
  }
  PtyCaller caller(DoorIn(program, dir));
  for (int prompt = 1; prompt <= 2; ++prompt) {
    Require(WaitForNth(caller, kPressEnter, prompt), "prompt " + std::to_string(prompt));
    caller.Type("\r");
  }
  Require(caller.WaitForText(kAnswerPrompt), "the answer prompt did not come");
  caller.Type("QUIT\r");
  Require(WaitForNth(caller, kPressEnter, 3), "the bulletin's prompt did not come");
  Report(name, static_cast<double>(ProcField(caller.pid(), "status", "VmHWM")));
  caller.Type("\r");
  caller.WaitForExit();
}

int Run(const std::string& program) {
  IdleAndEcho(program);
  CatEcho();
  StartTimes(program);
  BytesBeforeQuestion(program, 1);
  BytesBeforeQuestion(program, 4000);
  PeakMemory(program, 10000, "memory_players_10000_kib");
  PeakMemory(program, 0, "memory_sample_kib");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc > 1 ? argv[1] : MQ_MARBLEQ_BINARY);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "call_bench: %s\n", e.what());
    return 1;
  }
}
