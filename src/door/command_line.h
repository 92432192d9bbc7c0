#pragma once
// What the door learns from its command line (the arguments joined by single blanks, upper case).
// A switch is a whole word of the line, whatever its letter case, so that a path such as
// /usr/local/bbs/MARBLEQ.CFG or /srv/fd/DOOR.SYS is never read as one.
#include <cstdint>
#include <string>
#include <string_view>

namespace mq::door {

struct CommandLineChoices {
  std::string config_name;  // up to and including the first blank; trimmed later
  bool local = false;
  int16_t irq_number = 0;
  bool use_fossil = false;
};

// `irq_env` is the value of the environment variable IRQ (for "%IRQ%").
CommandLineChoices ParseCommandLine(std::string_view line, std::string_view irq_env);
// Whether the word (such as "LOCAL" or "/FD") stands on the line as a word of its own.
bool HasSwitch(std::string_view line, std::string_view word);
// The program's arguments as the door examines them: joined by single blanks, in upper case.
std::string JoinArguments(int argc, const char* const* argv);

// The program's own switches, each a separate argument anywhere on the command line, in any letter
// case. Their values are taken as given (a Linux path keeps its letter case) and stay out of the
// command line the door examines.
struct ProgramSwitches {
  std::string drop_file;  // --drop-file PATH or --drop-file=PATH: instead of configuration line 1
  std::string connect;    // --connect HOST:PORT: the caller's line is a connection to it
  std::string problem;    // a switch without its value, for the error path
};

struct ProgramArguments {
  std::string command_line;  // the other arguments, as JoinArguments gives them
  ProgramSwitches switches;
  bool help = false;     // the whole command line is --help
  bool version = false;  // the whole command line is --version
  bool none = false;     // no argument at all: typed by hand, there is no call and no caller
};

ProgramArguments ReadProgramArguments(int argc, const char* const* argv);

}  // namespace mq::door
