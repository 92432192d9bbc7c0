// Bad configuration files and drop files end the call through the error path: the error screen,
// one error line in QLWORK.ERR with its cause on the next, and the drop file left as the BBS wrote
// it.
#include <gtest/gtest.h>

#include "door/door_init.h"
#include "door/door_run.h"
#include "fakes/door_harness.h"
#include "machine/program_end.h"
#include "support/scratch_dir.h"

namespace mq::door {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// One row: the two files to write and the two log lines expected. The text in logged stops before
// the last digit of the seconds, so the clock may move up to nine seconds without breaking the
// match.
struct BadInput {
  const char* what;
  std::string config;
  std::string door_sys;
  const char* logged;  // the start of the QLWORK.ERR line
  const char* cause;   // the line after it
};

// Four lines, the fewest the parser accepts, so a row that uses this fails because of its drop
// file.
std::string Config(const std::string& first_line = "DOOR.SYS") {
  return first_line + "\r\nMarble Hall\r\nAda\r\nPebbleton\r\n";
}

TEST(DoorErrorsTest, BadInputIsLoggedAndNothingIsRewritten) {
  const BadInput cases[] = {
      {"configuration too short", "DOOR.SYS\r\nMarble Hall\r\n", "COM1:\r\n",
       "Quillwork: ERROR #  62  in Line 10  ON 12-21-2026 AT 10:00:0",
       "  the configuration file has fewer than four lines"},
      {"configuration empty", "", "COM1:\r\n",
       "Quillwork: ERROR #  62  in Line 10  ON 12-21-2026 AT 10:00:0",
       "  the configuration file has fewer than four lines"},
      {"DOOR.SYS line 1 too short", Config(), "CO\r\n9600\r\n",
       "Quillwork: ERROR #  5  in Line 30  ON 12-21-2026 AT 10:00:0",
       "  port line too short to hold a port number: \"CO\""},
      {"DOOR.SYS empty", Config(), "",
       "Quillwork: ERROR #  5  in Line 30  ON 12-21-2026 AT 10:00:0",
       "  drop file is empty: DOOR.SYS"},
      {"number too large for its field", Config(), "COM1:\r\n9600\r\n8\r\n99999\r\n",
       "Quillwork: ERROR #  6  in Line 30  ON 12-21-2026 AT 10:00:0",
       "  DOOR.SYS line 4: \"99999\" is too large for its field"},
      {"binary bytes and an over-long line", Config(),
       std::string("COM1:\r\n") + std::string(5000, '\xfe') + "\r\n8\r\n1e9\r\n",
       "Quillwork: ERROR #  6  in Line 30  ON 12-21-2026 AT 10:00:0",
       "  DOOR.SYS line 4: \"1e9\" is too large for its field"},
  };
  for (const BadInput& c : cases) {
    // A fresh directory for each row keeps one row's log and drop file out of the next.
    testing::ScratchDir dir;
    testing::CurrentDir here(dir.path());
    WriteFile(dir / "MARBLEQ.CFG", c.config);
    WriteFile(dir / "DOOR.SYS", c.door_sys);
    fakes::DoorHarness h("MARBLEQ.CFG /FD");
    // DoorInit throws a Failure for bad input; RunDoor logs it and ends with ProgramEnd instead.
    EXPECT_THROW(RunDoor(h.ctx, [&] { DoorInit(h.ctx); }), machine::ProgramEnd) << c.what;
    std::string log = ReadFile(dir / "QLWORK.ERR").value_or("");
    EXPECT_EQ(log.substr(0, std::string(c.logged).size()), c.logged) << c.what;
    // Skips the CR LF that ends the error line. The comparison runs to the end of the log, so a
    // third line would fail it too.
    size_t cause = log.find("\r\n") + 2;
    EXPECT_EQ(log.substr(cause), std::string(c.cause) + "\r\n") << c.what;
    EXPECT_EQ(ReadFile(dir / "DOOR.SYS").value(), c.door_sys) << c.what << ": not rewritten";
    // The input is rejected before the caller's line is opened.
    EXPECT_EQ(h.line.opens, 0) << c.what;
  }
}

}  // namespace
}  // namespace mq::door
