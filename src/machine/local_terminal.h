#pragma once
// The sysop's terminal: the controlling terminal, or the one QLWORK_LOCAL_TTY names, and never the
// caller's line. Raw mode while the door runs, the settings as found on every way out. Without a
// terminal the door runs headless: nothing is drawn and no key is read.
//
// QLWORK_LOCAL_TTY: unset or empty = the controlling terminal (/dev/tty) when the door runs in its
// foreground; a path (e.g. /dev/pts/3) = that terminal; "none" = headless.
#include <termios.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/local_screen.h"
#include "machine/local_terminal_renderer.h"

namespace mq::machine {

// The caller's line, so that it is never taken for the sysop's terminal.
struct CallerLine {
  std::vector<int> descriptors;      // {0, 1} for stdio, {N} for fd:N
  std::vector<std::string> devices;  // a device path such as /dev/pts/7
};
// The caller's line an endpoint name ("stdio", "fd:N", "fd:N:raw", a device path) stands for.
CallerLine CallerLineOf(std::string_view endpoint);
// Whether `fd` reaches the caller: the same socket, pipe or file as one of the caller's
// descriptors, or the same terminal as one of them or as one of the caller's devices. True when
// it cannot be told.
bool ReachesCaller(int fd, const CallerLine& caller);
// Writes the text to `fd` unless that reaches the caller; true when all of it was written.
bool WriteUnlessCallerLine(int fd, std::string_view text, const CallerLine& caller);

class LocalTerminal {
 public:
  static std::unique_ptr<LocalTerminal> Open(const CallerLine& caller);
  // Headless until Attach: the door learns from its drop file whether the call is local.
  static std::unique_ptr<LocalTerminal> Headless();
  // Takes the sysop's terminal now, unless it is the caller's line. Only the first call counts.
  void Attach(const CallerLine& caller);
  bool Attached() const { return attached_; }
  ~LocalTerminal();
  LocalTerminal(const LocalTerminal&) = delete;
  LocalTerminal& operator=(const LocalTerminal&) = delete;

  bool IsHeadless() const { return fd_ < 0 || broken_; }
  // Whether the terminal's character set is UTF-8 (from the locale).
  bool Utf8() const { return utf8_; }
  // The descriptor to poll() for key bytes; -1 when headless or suspended.
  int Descriptor() const;
  // The terminal itself, for the shell to run on; -1 when headless.
  int TerminalDescriptor() const { return IsHeadless() ? -1 : fd_; }
  // Brings the terminal up to date with the model, at the terminal's size as it is now (a
  // terminal below 80 x 3 is told so once and then shown nothing; its keys still count). Called
  // before every wait.
  void Present(const LocalScreen& screen);
  // Reads what the terminal sent, never waiting: > 0 bytes, 0 nothing, -1 no terminal (any more).
  int Read(char* buffer, int size);

  // For the sysop shell: the terminal in its normal mode and cleared; then raw again, and the
  // next Present redraws everything.
  void Suspend();
  void Resume();
  // The settings as found, colours reset, cursor shown and below the screen. Repeatable.
  void Restore();

 private:
  LocalTerminal() = default;
  bool WriteAll(std::string_view bytes);
  void SetBlocking(bool blocking);

  int fd_ = -1;
  termios found_{};
  bool raw_ = false;
  bool suspended_ = false;
  bool broken_ = false;  // the terminal went away: headless from then on
  bool utf8_ = false;
  bool attached_ = false;
  TerminalRenderer renderer_{false};
};

// Whether standard output is a terminal.
bool StandardOutputIsTerminal();

// Puts the sysop's terminal back as found. Safe in a signal handler and on any exit path.
void RestoreLocalTerminal();

// The raw settings the sysop's terminal gets: no echo, no line editing, no signals from keys, no
// output processing, reads that never wait.
termios SysopRawSettings(const termios& found);

}  // namespace mq::machine
