// marbleq: the Marble Quiz door. Builds the real machine objects and runs one call.
#include "machine/program_end.h"

int main() {
  try {
    return 0;
  } catch (const mq::machine::ProgramEnd& end) {
    return end.exit_code;
  }
}
