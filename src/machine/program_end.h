#pragma once
// The program's one way to end: routines that "never return" throw this; only main catches it,
// so that destructors give back the caller's line and the sysop's terminal on the way out.
namespace mq::machine {

struct ProgramEnd {
  int exit_code = 0;
};

}  // namespace mq::machine
