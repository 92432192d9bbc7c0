// Errors where a sysop can see them: the door typed by hand in a terminal, a serial device that
// is not there, a door under inetd whose game directory cannot be written.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/call_steps.h"
#include "support/game_dir.h"

namespace mq::testing {
namespace {

// Typed by hand with no arguments: there is no call and no caller, so the terminal is the
// sysop's, and it shows why the door ends and how to start it. With a configuration named, a
// failure before the drop file is read shows nothing there: standard I/O may be the caller's.
TEST(SysopErrorsTest, WithoutArgumentsTheTerminalShowsTheStartUpError) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    bool shown;
  } rows[] = {
      {"no arguments", {}, true},
      {"a configuration file that is not there", {"NOSUCH.CFG", "/FD"}, false},
  };
  for (const Row& row : rows) {
    GameDir dir;
    CallerOptions options = dir.Door(row.args);
    options.line = CallerLine::kPtyStdio;  // standard I/O and the controlling terminal
    options.name_line = false;
    PtyCaller terminal(options);
    EXPECT_EQ(terminal.WaitForExit(), 0) << row.name;
    if (!row.shown) {
      EXPECT_EQ(terminal.Received(), "") << row.name;
      continue;
    }
    // The banner's rows stay on the terminal, one row up once the door has left the cursor below.
    EXPECT_EQ(terminal.Screen().Row(19),
              std::string(19, ' ') + "No Configuration file has been specified!")
        << row.name;
    EXPECT_EQ(terminal.Screen().Row(21),
              std::string(19, ' ') + "Type marbleq --help to see how to start the door.")
        << row.name;
    EXPECT_FALSE(dir.Read("QLWORK.ERR").has_value()) << row.name;
  }
}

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

// A receiver of the system log's records: a datagram socket where the door is told to send them.
class SystemLogReceiver {
 public:
  SystemLogReceiver() {
    chmod(dir_.path().c_str(), 0755);  // a door run as nobody reaches it too
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path().c_str());
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
             chmod(path().c_str(), 0666) == 0;
  }
  ~SystemLogReceiver() { close(fd_); }
  SystemLogReceiver(const SystemLogReceiver&) = delete;
  SystemLogReceiver& operator=(const SystemLogReceiver&) = delete;

  bool bound() const { return bound_; }
  std::string path() const { return dir_ / "log"; }
  // Every record received so far.
  std::vector<std::string> Records() const {
    std::vector<std::string> records;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
      records.emplace_back(buffer, static_cast<size_t>(n));
    }
    return records;
  }

 private:
  ScratchDir dir_;
  int fd_ = -1;
  bool bound_ = false;
};

struct TraceCase {
  const char* name;
  CallerLine line;
  bool read_only;  // the game directory cannot be written
  bool in_error_log, on_standard_error, in_system_log;
};

// A call on a socket that fails after the opening screen: where its error line ends up.
void ExpectTheErrorLineWhereTheSysopCanSeeIt(const TraceCase& c) {
  SystemLogReceiver system_log;
  ASSERT_TRUE(system_log.bound());
  GameDir dir;
  dir.Copy(std::string(MQ_SOURCE_DIR) + "/sample/DOOR32.CFG", "DOOR32.CFG");
  dir.Write("DOOR32.SYS",
            "2\r\n0\r\n38400\r\nTelnet\r\n1\r\nTelnet Guest\r\nGuest\r\n10\r\n60\r\n1\r\n1\r\n");
  std::filesystem::remove(dir.Path("MARBLEQ.DAT"));
  if (c.read_only) chmod(dir.Path("").c_str(), 0555);
  CallerOptions options = dir.Door({"DOOR32.CFG", "/FD"});
  options.line = c.line;
  options.name_line = false;
  options.socket_descriptor = 0;
  options.unprivileged = c.read_only;
  options.env.push_back({"QLWORK_SYSLOG_SOCKET", system_log.path()});
  PtyCaller caller(options);
  caller.WaitForText(kPressEnter);
  caller.Type(std::string("\r\0", 2));
  std::optional<ExitStatus> status = caller.WaitForExit();
  if (status == kCannotDropRoot) GTEST_SKIP() << "cannot give up root's rights";
  EXPECT_EQ(status, 0);
  const std::string error = "Quillwork: ERROR # ";
  EXPECT_EQ(dir.Read("QLWORK.ERR").has_value(), c.in_error_log);
  EXPECT_EQ(caller.ProgramOutput().find(error) != std::string::npos, c.on_standard_error)
      << caller.ProgramOutput();
  EXPECT_EQ(caller.Received().find(error), std::string::npos) << "never on the caller's line";
  std::vector<std::string> records = system_log.Records();
  ASSERT_EQ(records.size(), c.in_system_log ? 1u : 0u);
  if (!c.in_system_log) return;
  const std::string at = records[0].substr(11, 8);  // the time of day of the failure
  EXPECT_EQ(records[0],
            "<11>Dec 21 " + at + " marbleq[" + std::to_string(caller.pid()) +
                "]: Quillwork: ERROR #  70  in Line 140  ON 12-21-2026 AT " + at +
                ": cannot open the claim file PLAYER.LCK: Permission denied (its directory "
                "belongs to root; the door runs as nobody)");
}

// A telnet service from inetd: the caller's socket is standard input, output and error. When an
// error line reaches neither QLWORK.ERR (the game directory cannot be written) nor standard error
// (the caller's), it goes to the system log, as marbleq; otherwise the system log is left alone.
TEST(SysopErrorsTest, ErrorThatReachesNeitherTheLogNorStandardErrorGoesToTheSystemLog) {
  const TraceCase cases[] = {
      {"inetd, game directory read-only", CallerLine::kInetd, true, false, false, true},
      {"inetd, QLWORK.ERR written", CallerLine::kInetd, false, true, false, false},
      {"socket on descriptor 0, standard error to the board's log, game directory read-only",
       CallerLine::kSocket, true, false, true, false},
  };
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTheErrorLineWhereTheSysopCanSeeIt(c);
  }
}

}  // namespace
}  // namespace mq::testing
