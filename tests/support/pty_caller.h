#pragma once
// The end-to-end harness: starts a program as a BBS starts a door, with the caller's line on a
// pty (as the device QLWORK_COM<n> names, or as the program's standard I/O), on a connected
// socket it inherits or on a connection it makes back, and plays the caller on the other side: it
// collects and shows what arrives, answers cursor-position requests, types, hangs up, and waits for
// the program's end. Every wait has a generous deadline and sleeps in poll(); none depends on the
// machine's speed.
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/terminal_screen.h"

namespace mq::testing {

inline constexpr int kCallerPatienceMs = 30000;

enum class CallerLine {
  kPtyDevice,    // QLWORK_COM<port> = the pty slave's path
  kPtyStdio,     // the pty slave as standard input and output (and controlling terminal)
  kSocket,       // a connected socket inherited as descriptor `socket_descriptor`
  kConnectBack,  // the program connects to `listener`; the harness takes the connection
  kService,      // a socket service, as inetd runs one: the program takes one connection on
                 // `listener` and inherits it as descriptor `socket_descriptor`; the caller is
                 // whoever connects (a real client), not the harness
  kInetd,        // a connected socket as standard input, output and error, as inetd starts a server
};

// The library that gives a program the clock of a test (LD_PRELOAD, FAKETIME).
inline constexpr char kFakeTimeLibrary[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// The program's clock under libfaketime: starts at `start` and runs `speed` times as fast
// (its poll() and sleep timeouts shrink by the same factor).
struct FakeTime {
  std::string start;  // "YYYY-MM-DD hh:mm:ss"
  double speed = 1;
};

struct CallerOptions {
  std::string program;
  std::vector<std::string> args;                         // after argv[0]
  std::vector<std::pair<std::string, std::string>> env;  // added to (or replacing) ours
  std::string working_directory;                         // empty: the current one
  CallerLine line = CallerLine::kPtyDevice;
  int port = 1;
  bool name_line = true;        // set QLWORK_COM<port>; off when a drop file or --connect names it
  int socket_descriptor = 5;    // kSocket, kService: the number the program finds the socket under
  bool raw_socket = false;      // the name of a socket line ends in :raw
  int listener = -1;            // kConnectBack, kService: a listening socket, not owned
  bool stderr_on_line = false;  // kPtyStdio: standard error is the caller's line too
  // Also inherited under this number (-1: none): a live socket, the board's own end of the
  // caller's connection, as WWIV leaves it to a door it runs on a pty (BoardSocket()).
  int board_socket_descriptor = -1;
  // When the tests run as root, the program runs as the user nobody, so that file permissions
  // apply to it (the line is opened before; it exits with kCannotDropRoot when it cannot).
  bool unprivileged = false;
  bool utf8_terminal = false;  // the caller's terminal reads UTF-8, not CP437
  std::optional<FakeTime> fake_time;
  std::string preload;  // a library preloaded into the program too (LD_PRELOAD), empty for none
};

// What ended the program: its exit code, or 128 + the signal that killed it.
using ExitStatus = int;

class PtyCaller {
 public:
  // Starts the program; throws std::runtime_error when it cannot.
  explicit PtyCaller(CallerOptions options);
  // A program still running is killed.
  ~PtyCaller();
  PtyCaller(const PtyCaller&) = delete;
  PtyCaller& operator=(const PtyCaller&) = delete;

  // Cursor-position requests (ESC [ 6 n) are answered with the emulated cursor unless turned
  // off; AnswerOnlyRequest(n) answers the n-th request alone (1 = the first; 0 = all again).
  void AnswerCursorRequests(bool on) { answer_requests_ = on; }
  void AnswerOnlyRequest(int n) { answer_only_ = n; }
  int CursorRequestsSeen() const { return requests_seen_; }

  void Type(std::string_view bytes);
  // Collects what arrives until `text` is among the received bytes (or on the screen); false
  // at the deadline or when the line closed first.
  bool WaitForText(std::string_view text, int timeout_ms = kCallerPatienceMs);
  bool WaitForScreenText(std::string_view text, int timeout_ms = kCallerPatienceMs);
  // Collects what arrives for this long.
  void Collect(int milliseconds);

  const std::string& Received() const { return received_; }
  const TerminalScreen& Screen() const { return screen_; }
  // What the program wrote to its standard output and error (not the caller's line).
  const std::string& ProgramOutput() const { return program_output_; }

  // The caller hangs up: the pty master or the socket is closed.
  void HangUp();
  void Signal(int signal_number);
  // Waits for the end of the program, collecting what still arrives; std::nullopt at the
  // deadline.
  std::optional<ExitStatus> WaitForExit(int timeout_ms = kCallerPatienceMs);
  bool Running() const { return pid_ > 0 && !exit_status_; }

  // The pty slave, kept open by the harness so that the line outlives the program and its
  // settings can be read (-1 on a socket line).
  int SlaveDescriptor() const { return slave_; }
  const std::string& SlaveName() const { return slave_name_; }
  // The slave's settings as made, before the program started.
  const termios& SlaveSettingsAtStart() const { return settings_at_start_; }
  // The caller's side: the pty master or the socket (-1 after HangUp).
  int CallerDescriptor() const { return caller_; }
  // With board_socket_descriptor: the board's side of that socket, and a copy of the program's
  // side (what the board sent and the program did not read waits there).
  int BoardSocket() const { return board_; }
  int BoardSocketProgramSide() const { return board_program_side_; }
  pid_t pid() const { return pid_; }

 private:
  void MakeLine();
  std::vector<std::string> ChildEnvironment() const;
  void Start();
  [[noreturn]] void RunChild(const std::vector<std::string>& environment);
  // One poll() over the line, the program's output and its end; false when nothing is left.
  bool Step(int timeout_ms);
  bool WaitUntil(const std::function<bool()>& seen, int timeout_ms);
  void Receive(std::string_view bytes);
  void Answer(const std::string& report);
  void Reap();
  void AcceptCaller();

  CallerOptions options_;
  int caller_ = -1;
  int slave_ = -1;
  int program_side_ = -1;  // socket end the program inherits
  int board_ = -1;
  int board_program_side_ = -1;
  std::pair<uid_t, gid_t> nobody_{0, 0};  // unprivileged: the user the program runs as
  bool accepted_ = false;                 // kConnectBack: the program's connection was taken
  std::string slave_name_;
  termios settings_at_start_{};
  int output_ = -1;  // read end of the program's stdout/stderr
  int pidfd_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> exit_status_;
  std::string received_;
  std::string program_output_;
  TerminalScreen screen_;
  bool answer_requests_ = true;
  int answer_only_ = 0;
  int requests_seen_ = 0;
};

// How many times `part` stands in `text` (overlapping ones too).
int Occurrences(std::string_view text, std::string_view part);
// Collects what arrives until `seen` holds; false when it still does not at the deadline.
bool Eventually(PtyCaller& caller, const std::function<bool()>& seen,
                int timeout_ms = kCallerPatienceMs);
// Waits until `text` has arrived `count` times in all.
bool WaitForNth(PtyCaller& caller, std::string_view text, int count,
                int timeout_ms = kCallerPatienceMs);

}  // namespace mq::testing
