/*
 * Sets up one descriptor of each sort and checks two classifiers against a single table, so that
 * each row fixes both answers together. A socket counts as a line and as a socket, while a pty or
 * a pipe counts as a line only.
 */
#include "machine/serial_descriptor_kind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "machine/pty_pair.h"
#include "support/scratch_dir.h"

namespace mq::machine {
namespace {

// What a caller can be on: a terminal, a socket or a pipe; not /dev/null, a file, or nothing.
TEST(SerialDescriptorKindTest, LineDescriptorsAreTerminalsSocketsAndPipes) {
  testing::PtyPair pty;
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  testing::ScratchDir dir;
  testing::WriteFile(dir / "file", "bytes");
  int file = open((dir / "file").c_str(), O_RDONLY);
  int null = open("/dev/null", O_RDWR);
  // Gives a number that was open a moment ago. Nothing may open a descriptor before the checks, or
  // the system could hand this number out again.
  int closed = dup(null);
  close(closed);
  struct Row {
    const char* name;
    int fd;
    bool line;
    bool socket;
  } rows[] = {
      {"pty", pty.slave(), true, false},   {"socket", sockets[0], true, true},
      {"pipe", pipe_ends[0], true, false}, {"file", file, false, false},
      {"/dev/null", null, false, false},   {"closed", closed, false, false},
      {"no descriptor", -1, false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsLineDescriptor(row.fd), row.line) << row.name;
    EXPECT_EQ(IsSocketDescriptor(row.fd), row.socket) << row.name;
  }
  for (int fd : {sockets[0], sockets[1], pipe_ends[0], pipe_ends[1], file, null}) close(fd);
}

}  // namespace
}  // namespace mq::machine
