/*
 * Runs a program in a child process with the caller's line attached, and plays the caller from the
 * parent. The constructor makes the line and then forks; the child arranges its descriptors and
 * execs, while the parent keeps the caller's end, a pipe with the program's output and a pidfd.
 * Step polls these and passes line bytes through Receive to the received text and the emulated
 * screen, whose cursor reports go back out through Answer and Type. The waiting methods are loops
 * over Step that test this stored state. Nothing runs in the background, so bytes and the
 * program's end are noticed only while one of these methods is being called.
 */
#include "support/pty_caller.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "support/scratch_dir.h"

extern char** environ;

namespace mq::testing {

namespace {

// Monotonic time, so that a change of the system's date cannot move a deadline. Fractions of a
// millisecond are cut off: 5 s and 7900000 ns give 5007.
long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// The -1 left behind makes a second call harmless and is how Step and Type know that a descriptor
// is out of use.
void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// NAME=value in `environment`, replacing an earlier NAME.
void SetVariable(std::vector<std::string>& environment, const std::string& name,
                 const std::string& value) {
  // The = belongs to the prefix, so that setting QLWORK_COM1 does not overwrite an entry for
  // QLWORK_COM10.
  std::string prefix = name + "=";
  for (std::string& entry : environment) {
    if (entry.rfind(prefix, 0) == 0) {
      entry = prefix + value;
      return;
    }
  }
  environment.push_back(prefix + value);
}

// An unset variable and an empty one both come back as an empty string; ChildEnvironment treats
// them alike.
std::string Variable(const std::vector<std::string>& environment, const std::string& name) {
  std::string prefix = name + "=";
  for (const std::string& entry : environment) {
    if (entry.rfind(prefix, 0) == 0) return entry.substr(prefix.size());
  }
  return {};
}

int ListenerPort(int listener) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  return ntohs(address.sin_port);
}

// The user nobody, whose rights an unprivileged program runs with.
// In the child: `fd` stays open across exec under the number `as`.
void InheritAs(int fd, int as) {
  // dup2 onto the same number does nothing and would leave close-on-exec set, so here the flag is
  // cleared by hand.
  if (fd == as) {
    fcntl(fd, F_SETFD, 0);
  } else {
    dup2(fd, as);  // dup2 clears close-on-exec
  }
}

// The pointers lead into the strings' own buffers: `strings` must outlive them and stay unchanged
// until execve. The null pointer ends the list, as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// MakeLine has to come first: the child's environment contains the slave's name, and fork hands
// the child the socket ends made there.
PtyCaller::PtyCaller(CallerOptions options) : options_(std::move(options)) {
  screen_.SetUtf8(options_.utf8_terminal);
  MakeLine();
  Start();
}

PtyCaller::~PtyCaller() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // The listener is not closed here, since it belongs to the test.
  for (int* fd :
       {&caller_, &slave_, &program_side_, &board_, &board_program_side_, &output_, &pidfd_}) {
    CloseIfOpen(*fd);
  }
}

void PtyCaller::MakeLine() {
  if (options_.board_socket_descriptor >= 0) {
    int pair[2];
    Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0, "socketpair");
    board_ = pair[0];
    board_program_side_ = pair[1];
  }
  // Made when the program connects, or when a client connects to the service.
  if (options_.line == CallerLine::kConnectBack || options_.line == CallerLine::kService) return;
  if (options_.line == CallerLine::kSocket || options_.line == CallerLine::kInetd) {
    int pair[2];
    Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0, "socketpair");
    caller_ = pair[0];
    program_side_ = pair[1];
    return;
  }
  char name[256] = {};
  Check(openpty(&caller_, &slave_, name, nullptr, nullptr) == 0, "openpty");
  // If the program kept a copy of the master across exec, closing ours in HangUp would not hang up
  // the line.
  fcntl(caller_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  slave_name_ = name;
  // HUPCL set, as a BBS leaves its modem line: the door must give that back too.
  tcgetattr(slave_, &settings_at_start_);
  settings_at_start_.c_cflag |= HUPCL;
  tcsetattr(slave_, TCSANOW, &settings_at_start_);
  // Read back, so that later comparisons are with what the terminal really took on and not with
  // what was asked for.
  tcgetattr(slave_, &settings_at_start_);
}

std::vector<std::string> PtyCaller::ChildEnvironment() const {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  if (options_.name_line) {
    std::string line = slave_name_;
    if (options_.line == CallerLine::kPtyStdio || options_.line == CallerLine::kInetd) {
      line = "stdio";
    }
    // For example, port 1 with descriptor 5 and raw_socket gives QLWORK_COM1=fd:5:raw.
    if (options_.line == CallerLine::kSocket || options_.line == CallerLine::kService) {
      line =
          "fd:" + std::to_string(options_.socket_descriptor) + (options_.raw_socket ? ":raw" : "");
    }
    if (options_.line == CallerLine::kConnectBack) {
      line = "tcp:127.0.0.1:" + std::to_string(ListenerPort(options_.listener)) +
             (options_.raw_socket ? ":raw" : "");
    }
    SetVariable(environment, "QLWORK_COM" + std::to_string(options_.port), line);
  }
  std::string preload = Variable(environment, "LD_PRELOAD");
  // Each library goes in front of what is there, so the clock library ends up first: an inherited
  // "a" and a preload "b" become "b:a", then the clock library, ":b:a".
  for (const std::string& library :
       {options_.preload, std::string(options_.fake_time ? kFakeTimeLibrary : "")}) {
    if (!library.empty()) preload = preload.empty() ? library : library + ":" + preload;
  }
  if (options_.fake_time) {
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.2f", options_.fake_time->speed);
    SetVariable(environment, "FAKETIME", "@" + options_.fake_time->start + " x" + speed);
  }
  if (options_.fake_time || !options_.preload.empty()) {
    SetVariable(environment, "LD_PRELOAD", preload);
    // The sanitizers' runtime wants to come first among the libraries; a preloaded one does.
    std::string asan = Variable(environment, "ASAN_OPTIONS");
    SetVariable(environment, "ASAN_OPTIONS",
                (asan.empty() ? "" : asan + ":") + "verify_asan_link_order=0");
  }
  // Applied last, so that a test's own values win over everything set above, LD_PRELOAD and the
  // line's name included.
  for (const auto& [name, value] : options_.env) SetVariable(environment, name, value);
  return environment;
}

void PtyCaller::Start() {
  int pipe_ends[2];
  Check(pipe2(pipe_ends, O_CLOEXEC) == 0, "pipe");
  output_ = pipe_ends[0];
  int output_write = pipe_ends[1];

  // Everything the child needs is built before fork(): it only makes system calls then.
  std::vector<std::string> environment = ChildEnvironment();
  if (options_.unprivileged) nobody_ = Nobody();
  pid_ = fork();
  Check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    dup2(output_write, STDERR_FILENO);
    if (options_.line != CallerLine::kPtyStdio) dup2(output_write, STDOUT_FILENO);
    RunChild(environment);
  }
  // While the parent held this write end, the output pipe could never report end of file. The same
  // goes for the program's socket end, closed next.
  close(output_write);
  CloseIfOpen(program_side_);
  // A pidfd becomes readable when the process ends, which lets one poll() wait for the line, the
  // output and the exit together.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  Check(pidfd_ >= 0, "pidfd_open");
}

void PtyCaller::RunChild(const std::vector<std::string>& environment_strings) {
  std::vector<std::string> environment = environment_strings;
  std::vector<std::string> argv{options_.program};
  argv.insert(argv.end(), options_.args.begin(), options_.args.end());
  std::vector<char*> argv_pointers = Pointers(argv);
  std::vector<char*> env_pointers = Pointers(environment);

  setsid();  // away from the test's terminal, as a door under a BBS daemon
  // A blocked signal mask and ignored signals survive exec. Without this reset the program could
  // miss the SIGHUP or SIGTERM that a test sends.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal_number : {SIGPIPE, SIGHUP, SIGTERM, SIGINT}) signal(signal_number, SIG_DFL);

  if (options_.line == CallerLine::kPtyStdio) {
    int line = open(slave_name_.c_str(), O_RDWR);  // the session's controlling terminal
    if (line < 0) _exit(126);
    ioctl(line, TIOCSCTTY, 0);
    dup2(line, STDIN_FILENO);
    dup2(line, STDOUT_FILENO);
    if (options_.stderr_on_line) dup2(line, STDERR_FILENO);
    // If open() returned 0, 1 or 2, the descriptor is itself one of the standard ones and must
    // stay open.
    if (line > STDERR_FILENO) close(line);
  } else {
    int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    if (nothing > STDERR_FILENO) close(nothing);
  }
  if (options_.line == CallerLine::kService) {
    // The child does the waiting, so the harness's constructor returns before any client has
    // connected; caller_ stays -1 on this line.
    program_side_ = accept4(options_.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (program_side_ < 0) _exit(126);
  }
  if (options_.line == CallerLine::kSocket || options_.line == CallerLine::kService) {
    InheritAs(program_side_, options_.socket_descriptor);
  }
  if (options_.line == CallerLine::kInetd) {
    for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(program_side_, standard);
  }
  if (board_program_side_ >= 0) InheritAs(board_program_side_, options_.board_socket_descriptor);
  if (!options_.working_directory.empty() && chdir(options_.working_directory.c_str()) != 0) {
    _exit(126);
  }
  // The last step before exec, after the line is open and the directory entered with the original
  // rights. When the tests do not run as root, the program keeps their user.
  if (options_.unprivileged && geteuid() == 0 && !BecomeUser(nobody_)) _exit(kCannotDropRoot);
  execve(options_.program.c_str(), argv_pointers.data(), env_pointers.data());
  const char* why = std::strerror(errno);
  (void)!write(STDERR_FILENO, why, std::strlen(why));
  _exit(127);
}

void PtyCaller::Receive(std::string_view bytes) {
  received_.append(bytes);
  screen_.Feed(bytes, [this](const std::string& report) { Answer(report); });
}

// Requests are counted even when they get no answer. With answer_only_ at 2, the first raises the
// count to 1 and stays unanswered, the second is answered, the third is not.
void PtyCaller::Answer(const std::string& report) {
  ++requests_seen_;
  if (!answer_requests_ || (answer_only_ != 0 && answer_only_ != requests_seen_)) return;
  Type(report);
}

void PtyCaller::AcceptCaller() {
  caller_ = accept4(options_.listener, nullptr, nullptr, SOCK_CLOEXEC);
  accepted_ = true;  // one connection is the call; a failed accept leaves the caller away
}

// True means only that something is still being watched: a timeout or an interrupted poll()
// returns true as well, so callers must check their own deadline.
bool PtyCaller::Step(int timeout_ms) {
  pollfd watched[4];
  nfds_t count = 0;
  bool awaiting_connection = options_.line == CallerLine::kConnectBack && !accepted_;
  if (awaiting_connection) watched[count++] = {options_.listener, POLLIN, 0};
  if (caller_ >= 0) watched[count++] = {caller_, POLLIN, 0};
  if (output_ >= 0) watched[count++] = {output_, POLLIN, 0};
  if (pidfd_ >= 0) watched[count++] = {pidfd_, POLLIN, 0};
  if (count == 0) return false;
  // A negative timeout would make poll() wait without limit, hence the 0.
  if (poll(watched, count, timeout_ms < 0 ? 0 : timeout_ms) <= 0) return true;
  for (nfds_t i = 0; i < count; ++i) {
    if (watched[i].revents == 0) continue;
    int fd = watched[i].fd;
    if (fd == pidfd_) {
      Reap();
      continue;
    }
    if (awaiting_connection && fd == options_.listener) {
      AcceptCaller();
      continue;
    }
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0 && fd == caller_) Receive(std::string_view(buffer, static_cast<size_t>(n)));
    if (n > 0 && fd == output_) program_output_.append(buffer, static_cast<size_t>(n));
    // An interrupted read or one without data leaves the descriptor open for the next Step; end of
    // file or another error takes it out of the watch.
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      CloseIfOpen(fd == caller_ ? caller_ : output_);  // the other side closed the line
    }
  }
  return true;
}

void PtyCaller::Reap() {
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  // A program killed by SIGTERM (15) gives 143.
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // An ended process keeps its pidfd readable, so leaving it in the watch would make each later
  // poll() return at once.
  CloseIfOpen(pidfd_);
}

// Returns when all is written, the line fails or the patience runs out; what is unwritten by then
// is dropped without a report to the caller.
void PtyCaller::Type(std::string_view bytes) {
  long deadline = NowMs() + kCallerPatienceMs;
  // A long text must not block in write() either: the program sends while it reads.
  int flags = caller_ >= 0 ? fcntl(caller_, F_GETFL) : -1;
  if (flags >= 0) fcntl(caller_, F_SETFL, flags | O_NONBLOCK);
  while (!bytes.empty() && caller_ >= 0 && NowMs() < deadline) {
    // Keep reading while writing: the program may be waiting for room to send to us.
    pollfd line{caller_, POLLIN | POLLOUT, 0};
    if (poll(&line, 1, static_cast<int>(deadline - NowMs())) <= 0) continue;
    if (line.revents & POLLIN) {
      char buffer[4096];
      ssize_t n = read(caller_, buffer, sizeof buffer);
      if (n > 0) Receive(std::string_view(buffer, static_cast<size_t>(n)));
      if (n == 0) break;
    }
    if (line.revents & POLLOUT) {
      ssize_t n = write(caller_, bytes.data(), bytes.size());
      // A write may take only part of the text; the rest stays in `bytes` for the next round.
      if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
      if (n < 0 && errno != EINTR && errno != EAGAIN) break;
    }
  }
  if (flags >= 0 && caller_ >= 0) fcntl(caller_, F_SETFL, flags);
}

bool PtyCaller::WaitUntil(const std::function<bool()>& seen, int timeout_ms) {
  long deadline = NowMs() + timeout_ms;
  while (!seen()) {
    long left = deadline - NowMs();
    if (exit_status_) {
      Collect(0);  // nothing new is coming: take what is left in the line, look once more
      return seen();
    }
    if (left <= 0 || !Step(static_cast<int>(left))) return seen();
  }
  return true;
}

bool PtyCaller::WaitForText(std::string_view text, int timeout_ms) {
  // Searches everything received since the start, so text that came before this call satisfies it
  // at once. WaitForNth is the way to wait for a repetition.
  return WaitUntil([&] { return received_.find(text) != std::string::npos; }, timeout_ms);
}

bool PtyCaller::WaitForScreenText(std::string_view text, int timeout_ms) {
  return WaitUntil([&] { return screen_.Shows(text); }, timeout_ms);
}

void PtyCaller::Collect(int milliseconds) {
  long deadline = NowMs() + milliseconds;
  // The body runs at least once, so Collect(0) still makes one pass over all that is watched.
  do {
    long left = deadline - NowMs();
    if (!Step(static_cast<int>(left > 0 ? left : 0))) return;
  } while (NowMs() < deadline);
  // Whatever is already waiting is taken too.
  for (int i = 0; i < 64 && caller_ >= 0; ++i) {
    pollfd line{caller_, POLLIN, 0};
    if (poll(&line, 1, 0) <= 0) break;
    Step(0);
  }
}

void PtyCaller::HangUp() {
  CloseIfOpen(caller_);
}

void PtyCaller::Signal(int signal_number) {
  // Once Reap has collected the process, its number may be given to another one, so no signal is
  // sent then.
  if (Running()) kill(pid_, signal_number);
}

std::optional<ExitStatus> PtyCaller::WaitForExit(int timeout_ms) {
  long deadline = NowMs() + timeout_ms;
  while (!exit_status_) {
    long left = deadline - NowMs();
    if (left <= 0 || !Step(static_cast<int>(left))) break;
  }
  // The pidfd can report the end while the program's last bytes still wait in the line or the
  // pipe.
  if (exit_status_) Collect(0);
  return exit_status_;
}

int Occurrences(std::string_view text, std::string_view part) {
  int n = 0;
  // Moving on by one character finds overlapping matches: "aa" stands twice in "aaa". An empty
  // `part` matches at each position and at the end, 3 times in "ab".
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

bool Eventually(PtyCaller& caller, const std::function<bool()>& seen, int timeout_ms) {
  // Time is counted in slices of 100 ms, not read from a clock: a timeout of 250 allows three
  // slices, about 300 ms. `seen` is asked once more after the last.
  for (int waited = 0; waited < timeout_ms && !seen(); waited += 100) caller.Collect(100);
  return seen();
}

bool WaitForNth(PtyCaller& caller, std::string_view text, int count, int timeout_ms) {
  return Eventually(
      caller, [&] { return Occurrences(caller.Received(), text) >= count; }, timeout_ms);
}

}  // namespace mq::testing
