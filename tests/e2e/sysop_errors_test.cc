// Errors where a sysop can see them: the door typed by hand in a terminal, a serial device that
// is not there, a door under inetd whose game directory cannot be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/call_steps.h"
#include "support/game_dir.h"

namespace mq::testing {
namespace {

// QLWORK_COM1 names a serial device that is not there, with /FD: the FOSSIL check ends the call
// as ever (the drop file written back), and QLWORK.ERR and standard error say which device and
// why.
TEST(SysopErrorsTest, MissingSerialDeviceIsNamedWithTheSystemsReason) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  const std::string before = dir.Read("DOOR.SYS").value();
  const std::string device = dir.Path("ttyUSB7");
  CallerOptions options = dir.Door();
  options.name_line = false;
  options.env.push_back({"QLWORK_COM1", device});
  PtyCaller caller(options);
  EXPECT_EQ(caller.WaitForExit(), 0);
  const std::string cause =
      "cannot open the caller's line: " + device + ": No such file or directory";
  std::vector<std::string> log = dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u) << dir.Read("QLWORK.ERR").value_or("no QLWORK.ERR");
  EXPECT_EQ(log[0].substr(0, 53), "Quillwork: ERROR #  68  in Line 60  ON 12-21-2026 AT ");
  EXPECT_EQ(log[1], "  " + cause);
  EXPECT_EQ(caller.ProgramOutput(), log[0] + ": " + cause + "\n");
  EXPECT_NE(dir.Read("DOOR.SYS").value(), before) << "the FOSSIL check's exit writes DOOR.SYS back";
}

}  // namespace
}  // namespace mq::testing
