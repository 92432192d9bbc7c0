#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "machine/failure.h"
#include "machine/pty_pair.h"
#include "machine/serial_endpoint.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

// A port's own device counts only when it is a serial port; a line the sysop or a drop file named
// is taken as it is, a pty too.
TEST(SerialEndpointOpenerTest, APortsOwnDeviceMustBeASerialPort) {
  testing::ScratchDir dir;
  testing::PtyPair pty;
  std::filesystem::create_symlink(pty.name(), dir / "ttyS0");  // port 1's device, no UART
  const std::string prefix = dir / "ttyS";
  struct Row {
    const char* name;
    int port;
    const char* setting;  // QLWORK_COM<port>: empty = unset, "pty" = the pty's path
    bool mapped;          // the port mapped to the pty, as a drop file maps it
    const char* failure;  // empty: opens
  } rows[] = {
      {"default device with no UART", 1, "", false,
       "no serial port with a caller at DIR/ttyS0 (its modem lines do not answer: Inappropriate "
       "ioctl for device): set QLWORK_COM1 to the caller's line (QLWORK_COM1=stdio for standard "
       "I/O)"},
      {"default device missing", 2, "", false,
       "no serial port with a caller at DIR/ttyS1 (No such file or directory): set QLWORK_COM2 to "
       "the caller's line (QLWORK_COM2=stdio for standard I/O)"},
      {"the pty named by QLWORK_COM1", 1, "pty", false, ""},
      {"the pty mapped by a drop file", 2, "", true, ""},
  };
  for (const Row& row : rows) {
    std::string variable = "QLWORK_COM" + std::to_string(row.port);
    std::string setting = row.setting;
    if (setting == "pty") setting = pty.name();
    if (setting.empty()) {
      unsetenv(variable.c_str());
    } else {
      setenv(variable.c_str(), setting.c_str(), 1);
    }
    std::unique_ptr<EndpointOpener> opener = MakeSystemEndpointOpener(prefix);
    if (row.mapped) opener->MapPort(row.port, pty.name());
    std::string error;
    std::string failure;
    try {
      EXPECT_NE(opener->Open(row.port, &error), nullptr) << row.name << ": " << error;
    } catch (const Failure& caught) {
      EXPECT_EQ(caught.error_number(), err::kDeviceUnavailable) << row.name;
      failure = caught.what();
    }
    std::string expected = row.failure;
    if (size_t at = expected.find("DIR"); at != std::string::npos)
      expected.replace(at, 3, dir.path());
    EXPECT_EQ(failure, expected) << row.name;
    unsetenv(variable.c_str());
  }
}

}  // namespace
}  // namespace mq::machine
