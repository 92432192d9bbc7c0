#include "machine/system_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

TEST(SystemLogTest, RecordLayout) {
  struct Row {
    DateTime now;
    const char* message;
    const char* record;
  } rows[] = {
      {{2026, 12, 21, 17, 10, 0, 0},
       "Quillwork: ERROR #  70  in Line 140  ON 12-21-2026 AT 17:10:00: cause",
       "<11>Dec 21 17:10:00 marbleq[4711]: Quillwork: ERROR #  70  in Line 140  ON 12-21-2026 AT "
       "17:10:00: cause"},
      {{2027, 1, 2, 9, 5, 7, 0},
       "one\r\nline\x1b[0m\x7f",
       "<11>Jan  2 09:05:07 marbleq[4711]: one  line [0m "},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SystemLogRecord("marbleq", 4711, row.now, row.message), row.record);
  }
}

// A socket bound at `path` as a syslog daemon binds /dev/log, datagram or stream.
int Receiver(const std::string& path, int type) {
  int fd = socket(AF_UNIX, type, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  if (type == SOCK_STREAM && listen(fd, 1) != 0) return -1;
  return fd;
}

// What arrived on the receiver; a stream connection is taken first.
std::string Received(int fd, int type) {
  int from = type == SOCK_STREAM ? accept(fd, nullptr, nullptr) : fd;
  char buffer[512];
  ssize_t n = recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
  if (from != fd) close(from);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

TEST(SystemLogTest, SentToTheSocketOfEitherKind) {
  testing::ScratchDir dir;
  for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
    const std::string path = dir / (type == SOCK_DGRAM ? "dgram" : "stream");
    int receiver = Receiver(path, type);
    ASSERT_GE(receiver, 0);
    setenv(kSystemLogSocketVariable, path.c_str(), 1);
    EXPECT_TRUE(WriteSystemLog("marbleq", "the cause"));
    std::string record = Received(receiver, type);
    const std::string tail = "marbleq[" + std::to_string(getpid()) + "]: the cause";
    EXPECT_EQ(record.substr(20), type == SOCK_STREAM ? tail + '\0' : tail) << record;
    close(receiver);
  }
  setenv(kSystemLogSocketVariable, (dir / "nobody-listens").c_str(), 1);
  EXPECT_FALSE(WriteSystemLog("marbleq", "lost"));
  unsetenv(kSystemLogSocketVariable);
}

}  // namespace
}  // namespace mq::machine
