// marbleq-league: the door's league across boards over the board's FTN mailer (see
// league/league_tool.h).
#include <iostream>
#include <string>
#include <vector>

#include "league/league_tool.h"
#include "machine/clock.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  mq::machine::SystemClock clock;
  return mq::league::RunLeagueTool(args, clock, std::cout, std::cerr, MQ_VERSION);
}
