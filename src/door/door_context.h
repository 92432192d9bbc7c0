#pragma once
// The door's one shared state: the call record, the cursor model, the input and carrier state and
// the library values, together with the platform pieces the door runs on. The entry point makes it
// once; tests make a fresh one per case with fakes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "door/command_line.h"
#include "door/escape_sequence_filter.h"
#include "dropfile/call_record.h"
#include "machine/clock.h"
#include "machine/input_waiter.h"
#include "machine/local_keyboard.h"
#include "machine/local_screen.h"
#include "machine/local_shell.h"
#include "machine/serial_endpoint.h"
#include "machine/serial_line.h"
#include "machine/signals.h"
#include "screen/screen_context.h"

namespace mq::door {

// The platform the door runs on: the real machine in the program, fakes in unit tests.
struct Platform {
  machine::Clock& clock;
  machine::EndpointOpener& opener;  // maps a port to the line a drop file names
  machine::SerialLine& line;        // the caller's line, made on `opener`
  machine::LocalKeyboard& keyboard;
  machine::InputWaiter& waiter;
  machine::LocalShell& shell;
  machine::LocalScreen& local;
  // The operating system's version (major, minor).
  std::function<void(int16_t&, int16_t&)> dos_version;
  // Takes the sysop's terminal once start-up knows the call: a local one, or a remote one whose
  // caller may be on any mapped line, on the line the drop file or --connect named or, when no
  // line is named at all, on standard I/O; it stays headless where the drop file asks for no
  // sysop's screen (call.SysopScreenWanted()). Unset: the sysop's screen stays as it is.
  std::function<void(bool remote_call, const std::string& drop_file_line)> choose_sysop_screen = {};
  // Tells the sysop of an error line outside the game directory too, which may be read-only or
  // full (the program: standard error, unless that is the caller's line, else the system log when
  // QLWORK.ERR did not take it). `in_error_log`: QLWORK.ERR has it. Unset: nowhere else.
  std::function<void(const std::string& line, bool in_error_log)> report_error = {};
  // Whether SIGHUP or SIGTERM has arrived.
  std::function<bool()> hangup_signalled = machine::HangupSignalled;
};

// The escape character: the chat's end, and the start of the cursor-position request.
inline constexpr std::string_view kEscChar = "\x1b";

class DoorContext;
// Handles a local key code during input (the sysop keys).
using SysopKeyHandler = std::function<void(DoorContext&, int16_t key_code)>;

class DoorContext {
 public:
  DoorContext(Platform platform, std::string command_line);
  DoorContext(const DoorContext&) = delete;
  DoorContext& operator=(const DoorContext&) = delete;

  Platform platform;
  machine::SerialLine& line;

  // Set by the game before DoorInit.
  std::string DoorTitle, DoorVersion, DoorShortName;
  int16_t KbdTimeout = 300;

  // The program's arguments joined by single blanks, in upper case.
  std::string CommandLine;
  // The program's own switches (--drop-file, --connect), kept out of CommandLine.
  ProgramSwitches switches;

  dropfile::CallRecord call;
  screen::CursorModel cursor;

  // Input state.
  std::string InputText;
  int16_t LastKeyCode = 0;
  int32_t LastKeySeconds = 0;
  int16_t SuppressNewLine = 0;
  int16_t InChat = 0;
  // The caller's escape sequence in progress, kept for the call: one may arrive split between
  // two reads, or between two input fields.
  EscapeSequenceFilter caller_sequences;

  // Carrier state.
  int16_t ExitOnCarrierLoss = 1;
  int16_t CallerGone = 0;

  // Serial choices from the command line.
  int16_t IrqNumber = 0;
  int16_t UseFossil = 0;
  int16_t FossilStatus = 0;

  // QLWORK_CHARSET=auto: the caller's terminal is asked for its character set after the ANSI
  // check.
  bool probe_charset = false;

  int16_t HelpLineShown = 0;
  std::string BulletinName;

  // Sysop keys during input; every key is ignored until one is set.
  SysopKeyHandler sysop_keys;
  // Reads the top-ten data file's first line into BulletinName for the bulletin prompt; true when
  // the file was damaged (and is now deleted). The game sets it: the top-ten files are its own.
  std::function<bool(std::string& BulletinName)> read_bulletin_name;

  screen::ScreenContext& Screen() { return screen_; }
  bool CommandLineHasLocal() const;

 private:
  screen::ScreenContext screen_;
};

}  // namespace mq::door
