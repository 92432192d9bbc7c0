// The real door in remote calls on a pty, measured as a caller and a sysop would notice it, each
// figure beside its reference measured the same way in the same run:
//   - the door waiting at the opening screen's press-ENTER prompt, against nothing (an idle
//     program needs neither processor time nor wakeups): on the real clock for the first idle
//     minute (IDLE_BENCH_SECONDS, 60 by default; the idle line refresh falls at 50-55 seconds),
//     its processor time and wakeups, and beside it a second such door under strace for its
//     system calls; on a clock ten times as fast (libfaketime), two more doors from the prompt
//     until shortly before the idle limit (290 of its 300 seconds), for the wakeups and system
//     calls per idle minute over the prompt's whole idle life;
//   - the echo at the first answer prompt (a letter and a backspace in turn, 2 ms apart, from the
//     byte written to the pty master until its whole echo has arrived), in rounds of 20 keystrokes,
//     the door's and cat's in turn (cat echoing on a pty in raw mode), all three programs kept on
//     one processor meanwhile; then, on the second door and on cat, the system calls per echoed key
//     (strace) and the door's clock reads per key (a preloaded counter of clock_gettime,
//     gettimeofday and time);
//   - the time from starting the program to the first byte on the caller's line, against the
//     time /bin/true takes to start and end;
//   - the bytes the caller receives up to the first question, at NextQuestion 4,000 against
//     NextQuestion 1;
//   - the peak memory of a call on a player file of 10,000 players of 500 questions, against the
//     same call with an empty player file.
// Prints one "name value" line per figure (bench/run makes the table); a value that is no number
// tells which system calls those were.
//
// Usage: call_bench [program]   (default: the marbleq of this build; strace must be installed)
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "player_files.h"
#include "support/game_dir.h"
#include "support/pty_caller.h"
#include "syscall_count.h"

namespace {

namespace fs = std::filesystem;
using mq::testing::CallerLine;
using mq::testing::CallerOptions;
using mq::testing::GameDir;
using mq::testing::kPressEnter;
using mq::testing::PtyCaller;
using mq::testing::WaitForNth;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 20;
constexpr int kKeysPerRound = 20;  // even: each round leaves the answer field empty
constexpr int kCountedKeys = 100;
constexpr std::chrono::milliseconds kKeyPause{2};
constexpr double kFastClock = 10;            // the clock of the doors idle to the limit
constexpr double kIdleToLimitSeconds = 290;  // of their clock: the idle limit ends the call at 301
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

// One side of the echo: the pty master to type on and what each echo ends with.
struct Echoer {
  int master;
  std::string letter_echo;
  std::string backspace_echo;
};

// `keys` keystrokes, a letter and a backspace in turn (an even count leaves the field empty), each
// a moment after the last one's echo, as typed: the program is back in its wait when it comes.
void EchoTimes(const Echoer& side, int keys, std::vector<double>& times) {
  for (int i = 0; i < keys; ++i) {
    std::this_thread::sleep_for(kKeyPause);
    bool letter = i % 2 == 0;
    double us = letter ? EchoMicroseconds(side.master, 'a', side.letter_echo)
                       : EchoMicroseconds(side.master, '\b', side.backspace_echo);
    Require(us >= 0, "no echo for keystroke " + std::to_string(times.size() + 1));
    times.push_back(us);
  }
}

void ReportEcho(const char* median_name, const char* p99_name, const std::vector<double>& us) {
  Report(median_name, Percentile(us, 0.5));
  Report(p99_name, Percentile(us, 0.99));
}

void ReportCalls(const std::string& name, const mq::bench::SyscallCounts& calls, double units) {
  Report(name.c_str(), static_cast<double>(mq::bench::TotalCalls(calls)) / units);
  std::printf("%s_mix %s\n", name.c_str(), mq::bench::CallMix(calls, units).c_str());
  std::fflush(stdout);
}

// The door's clock reads, counted by the preloaded library in a file it shares with us.
class ClockReads {
 public:
  ClockReads() { mq::testing::WriteFile(Path(), std::string(sizeof(uint64_t), '\0')); }
  std::string Path() const { return dir_ / "CLOCK.CNT"; }
  uint64_t Now() const {
    std::ifstream in(Path(), std::ios::binary);
    uint64_t count = 0;
    in.read(reinterpret_cast<char*>(&count), sizeof count);
    return count;
  }

 private:
  mq::testing::ScratchDir dir_;
};

// A door waiting at the opening screen's prompt, from the moment the prompt arrived.
struct IdleDoor {
  SampleDir dir;
  std::unique_ptr<PtyCaller> caller;
  Clock::time_point prompt_at;
  Schedule at_prompt;
  std::unique_ptr<mq::bench::SyscallCount> calls;  // for a traced door
};

// Starts a door and waits for its prompt; `speed` 0 runs it on the real clock.
void StartIdle(IdleDoor& door, const std::string& program, double speed, bool traced,
               const ClockReads* clock_reads = nullptr) {
  CallerOptions options = DoorIn(program, door.dir);
  if (speed > 0) options.fake_time = mq::testing::FakeTime{"2026-12-21 10:00:00", speed};
  if (clock_reads) {
    options.preload = MQ_CLOCK_READS_PRELOAD;
    options.env.emplace_back("MQ_CLOCK_READS", clock_reads->Path());
  }
  door.caller = std::make_unique<PtyCaller>(options);
  Require(WaitForNth(*door.caller, kPressEnter, 1), "the opening screen's prompt did not come");
  door.prompt_at = Clock::now();
  door.at_prompt = ScheduleOf(door.caller->pid());
  if (traced) door.calls = std::make_unique<mq::bench::SyscallCount>(door.caller->pid());
}

void SleepUntil(Clock::time_point when) {
  std::this_thread::sleep_until(when);
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Types Enter at both press-ENTER prompts and waits for the first answer prompt.
void ToAnswerPrompt(PtyCaller& caller) {
  caller.Type("\r");
  Require(WaitForNth(caller, kPressEnter, 2), "the question screen's prompt did not come");
  caller.Type("\r");
  Require(caller.WaitForText(kAnswerPrompt), "the answer prompt did not come");
  caller.Collect(300);  // the prompt's own output settles
}

// cat on a pty in raw mode: each key comes straight back.
std::unique_ptr<PtyCaller> StartCat() {
  CallerOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", "stty raw -echo && exec cat"};
  options.line = CallerLine::kPtyStdio;
  options.name_line = false;
  auto caller = std::make_unique<PtyCaller>(options);
  // The settings are in place once a first key comes back.
  Require(EchoMicroseconds(caller->CallerDescriptor(), 'a', "a") >= 0, "cat does not echo");
  return caller;
}

// Keeps the benchmark and the programs it times on the processor it runs on now, for the scope:
// where the scheduler would put each of them otherwise weighs more in an echo than either's
// work does, and differs from run to run.
class OneProcessor {
 public:
  explicit OneProcessor(std::initializer_list<pid_t> programs) {
    sched_getaffinity(0, sizeof found_, &found_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    for (pid_t pid : programs) sched_setaffinity(pid, sizeof one, &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof found_, &found_); }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

 private:
  cpu_set_t found_{};
};

// The door's and cat's echo in rounds, each side first in every other round, all on one
// processor.
void InterleavedEcho(PtyCaller& door, PtyCaller& cat) {
  OneProcessor together({door.pid(), cat.pid()});
  Echoer door_side{door.CallerDescriptor(), kLetterEchoEnd, kBackspaceEcho};
  Echoer cat_side{cat.CallerDescriptor(), "a", "\b"};
  std::vector<double> door_us, cat_us;
  for (int round = 0; round < kRounds; ++round) {
    bool door_first = round % 2 == 0;
    EchoTimes(door_first ? door_side : cat_side, kKeysPerRound, door_first ? door_us : cat_us);
    EchoTimes(door_first ? cat_side : door_side, kKeysPerRound, door_first ? cat_us : door_us);
  }
  ReportEcho("echo_median_us", "echo_p99_us", door_us);
  ReportEcho("cat_echo_median_us", "cat_echo_p99_us", cat_us);
}

// System calls per echoed key under strace, over kCountedKeys keys.
mq::bench::SyscallCounts CallsOfEcho(const Echoer& side, pid_t pid) {
  mq::bench::SyscallCount calls(pid);
  std::vector<double> ignored;
  EchoTimes(side, kCountedKeys, ignored);
  return calls.Stop();
}

void CountedEcho(PtyCaller& door, const ClockReads& clock_reads, PtyCaller& cat) {
  Echoer door_side{door.CallerDescriptor(), kLetterEchoEnd, kBackspaceEcho};
  uint64_t reads_before = clock_reads.Now();
  mq::bench::SyscallCounts door_calls = CallsOfEcho(door_side, door.pid());
  uint64_t reads = clock_reads.Now() - reads_before;
  ReportCalls("echo_syscalls_per_key", door_calls, kCountedKeys);
  Report("echo_clock_reads_per_key", static_cast<double>(reads) / kCountedKeys);
  ReportCalls("cat_syscalls_per_key", CallsOfEcho({cat.CallerDescriptor(), "a", "\b"}, cat.pid()),
              kCountedKeys);
}

// Over the prompt's idle life, on the fast clock: the wakeups of one door, the system calls of
// the other, both until shortly before the idle limit.
void IdleLifeFigures(IdleDoor& plain, IdleDoor& traced) {
  const auto to_limit = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(kIdleToLimitSeconds / kFastClock));
  SleepUntil(plain.prompt_at + to_limit);
  Schedule after = ScheduleOf(plain.caller->pid());
  double minutes = SecondsSince(plain.prompt_at) * kFastClock / 60;
  SleepUntil(traced.prompt_at + to_limit);
  double traced_minutes = SecondsSince(traced.prompt_at) * kFastClock / 60;
  mq::bench::SyscallCounts calls = traced.calls->Stop();
  Require(plain.caller->Running() && traced.caller->Running(), "a door ended before its limit");
  Report("idle_wakeups_per_min", static_cast<double>(after.runs - plain.at_prompt.runs) / minutes);
  ReportCalls("idle_syscalls_per_min", calls, traced_minutes);
}

// The first idle minute on the real clock: processor time and wakeups of one door, the system
// calls of the other.
void FirstMinuteFigures(IdleDoor& plain, IdleDoor& traced) {
  const std::chrono::seconds first_minute(IdleSeconds());
  SleepUntil(plain.prompt_at + first_minute);
  Schedule after = ScheduleOf(plain.caller->pid());
  double minutes = SecondsSince(plain.prompt_at) / 60;
  SleepUntil(traced.prompt_at + first_minute);
  double traced_minutes = SecondsSince(traced.prompt_at) / 60;
  mq::bench::SyscallCounts calls = traced.calls->Stop();
  Require(plain.caller->Running() && traced.caller->Running(), "the door ended while idle");
  Report("idle_cpu_s_per_min", (after.seconds - plain.at_prompt.seconds) / minutes);
  Report("idle_wakeups_first_min",
         static_cast<double>(after.runs - plain.at_prompt.runs) / minutes);
  ReportCalls("idle_syscalls_first_min", calls, traced_minutes);
}

// The idle figures of four doors waiting side by side, then the echo of the two on the real
// clock: one timed against cat, the other counted.
void IdleAndEcho(const std::string& program) {
  IdleDoor fast, fast_traced, real, real_traced;
  ClockReads clock_reads;
  StartIdle(fast, program, kFastClock, false);
  StartIdle(fast_traced, program, kFastClock, true);
  StartIdle(real, program, 0, false);
  StartIdle(real_traced, program, 0, true, &clock_reads);
  IdleLifeFigures(fast, fast_traced);
  FirstMinuteFigures(real, real_traced);

  std::unique_ptr<PtyCaller> cat = StartCat();
  ToAnswerPrompt(*real.caller);
  InterleavedEcho(*real.caller, *cat);
  ToAnswerPrompt(*real_traced.caller);
  CountedEcho(*real_traced.caller, clock_reads, *cat);
  for (IdleDoor* door : {&fast, &fast_traced, &real, &real_traced}) {
    door->caller->HangUp();
    door->caller->WaitForExit();
  }
  cat->HangUp();
  cat->Signal(SIGTERM);
  cat->WaitForExit();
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
