// The real endpoints against the real operating system: a pty as a device, a socketpair and a
// pipe as inherited descriptors, standard I/O redirected to pipes, a loopback connection.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "machine/serial_endpoint_spec.h"

namespace mq::machine {
namespace {

using namespace std::string_literals;

constexpr int kPatienceMs = 10000;  // only a broken line takes this long

// What a line with telnet handling sends first: IAC WILL ECHO, IAC WILL SUPPRESS-GO-AHEAD.
const std::string kTelnetOffer = "\xff\xfb\x01\xff\xfb\x03";

// Everything the endpoint yields until `count` bytes came or the line went quiet for long.
std::string ReadFrom(LineEndpoint& endpoint, size_t count) {
  std::string got;
  // A read takes whatever waits, up to the buffer size, so the result can be longer than `count`.
  // Comparing it with the exact text then fails, which is how surplus bytes show up.
  while (got.size() < count) {
    pollfd ready{endpoint.Descriptor(), POLLIN, 0};
    if (poll(&ready, 1, kPatienceMs) <= 0) break;
    char buffer[256];
    int n = endpoint.Read(buffer, sizeof buffer);
    // A negative result means the caller is gone. Zero does not end the loop, because the bytes
    // that woke the poll may all have been telnet commands.
    if (n < 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// Reads on `fd` until `count` bytes came.
std::string ReadPeer(int fd, size_t count) {
  std::string got;
  while (got.size() < count) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, kPatienceMs) <= 0) break;
    char buffer[256];
    ssize_t n = read(fd, buffer, sizeof buffer);
    // On a plain descriptor zero is the end of the stream, so unlike in ReadFrom it stops the loop
    // as an error does.
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// -1 when the endpoint reported the caller gone within the patience, else what it read.
int ReadUntilGone(LineEndpoint& endpoint) {
  // Up to 100 rounds of at most 100 ms each make up the 10000 ms of patience. The poll is just a
  // pause, and Read alone decides; bytes still arriving are thrown away.
  for (int i = 0; i < 100; ++i) {
    pollfd ready{endpoint.Descriptor(), POLLIN, 0};
    poll(&ready, 1, kPatienceMs / 100);
    char buffer[64];
    if (endpoint.Read(buffer, sizeof buffer) < 0) return -1;
  }
  return 0;
}

// A short write counts as a failure too. The ASSERT leaves this helper alone, so the calling test
// carries on after it.
void Send(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Plays the caller on the master side of a pty while the endpoint under test opens the slave side
// by name. The fixture keeps a slave descriptor of its own through the test, so the terminal's
// settings can be read while the endpoint holds the line and after it has let go.
class PtyDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, name_, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &found_), 0);
    found_.c_cflag |= HUPCL;  // as a BBS leaves its modem line
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &found_), 0);
    // tcsetattr reports success if it could make any of the changes, so the settings are read back
    // and found_ holds what the terminal really took.
    ASSERT_EQ(tcgetattr(slave_, &found_), 0);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  std::unique_ptr<LineEndpoint> Open() {
    std::string error;
    auto endpoint = OpenEndpoint(name_, &error);
    // ASSERT cannot be used in a function that returns a value, so a failed open is recorded here
    // and each test stops on the null pointer itself.
    EXPECT_NE(endpoint, nullptr) << error;
    return endpoint;
  }
  void HangUp() {
    close(master_);
    // Marks the descriptor as closed, since a second close in TearDown could hit a number that has
    // been given out again.
    master_ = -1;
  }

  int master_ = -1;
  int slave_ = -1;
  char name_[128] = {};
  termios found_{};
};

TEST_F(PtyDeviceTest, HoldsTheLineInRawModeAndGivesItBackAsFound) {
  // If the line were not in canonical mode to begin with, finding it raw later would prove
  // nothing.
  ASSERT_TRUE(found_.c_lflag & ICANON);
  ASSERT_TRUE(found_.c_cflag & HUPCL) << "as a BBS sets its line";
  {
    auto endpoint = Open();
    ASSERT_NE(endpoint, nullptr);
    termios held{};
    // The settings belong to the terminal and not to one descriptor, so slave_ shows what the
    // endpoint has set through its own.
    ASSERT_EQ(tcgetattr(slave_, &held), 0);
    EXPECT_EQ(held.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(held.c_iflag & (ICRNL | ISTRIP), 0u);
    EXPECT_EQ(held.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(held.c_oflag & OPOST, 0u);
    // With HUPCL set, the last close of a real line would drop the modem signals and cut off the
    // caller.
    EXPECT_EQ(held.c_cflag & HUPCL, 0u);
    EXPECT_EQ(cfgetospeed(&held), cfgetospeed(&found_));
    EXPECT_EQ(held.c_cflag & CSIZE, found_.c_cflag & CSIZE);
    EXPECT_TRUE(endpoint->CarrierPresent());  // a pty has no modem lines: the line is up
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_iflag, found_.c_iflag);
  EXPECT_EQ(after.c_oflag, found_.c_oflag);
  EXPECT_EQ(after.c_lflag, found_.c_lflag);
  EXPECT_EQ(after.c_cflag, found_.c_cflag) << "HUPCL too";
  EXPECT_EQ(after.c_cc[VMIN], found_.c_cc[VMIN]);
  // The caller is still there: the master neither saw a hang-up nor lost its line.
  pollfd master{master_, POLLIN, 0};
  // poll reports POLLHUP even when it is not asked for, so a result of 0 rules out both waiting
  // bytes and a hang-up.
  EXPECT_EQ(poll(&master, 1, 0), 0);
}

TEST_F(PtyDeviceTest, PassesEveryByteUntranslatedBothWays) {
  auto endpoint = Open();
  ASSERT_NE(endpoint, nullptr);
  // The bytes for XON and XOFF, 0x11 and 0x13, are not among these: the held line keeps software
  // flow control on, and the terminal takes them for itself.
  std::string typed = "ab\r\x03\x1a\x7f\xe1\xff";  // Enter, ^C, ^Z, DEL and CP437 stay bytes
  Send(master_, typed);
  EXPECT_EQ(ReadFrom(*endpoint, typed.size()), typed);
  char buffer[8];
  EXPECT_EQ(endpoint->Read(buffer, sizeof buffer), 0);  // nothing waits: no block, no loss
  std::string shown = "line\n\xdb\xff\r\n";
  ASSERT_TRUE(endpoint->Write(shown));
  EXPECT_EQ(ReadPeer(master_, shown.size()), shown);  // no LF to CR LF, no 255 doubling
}

TEST_F(PtyDeviceTest, HangUpIsSeenByARead) {
  auto endpoint = Open();
  ASSERT_NE(endpoint, nullptr);
  HangUp();
  // The loss shows before any read or write has met it.
  EXPECT_FALSE(endpoint->CarrierPresent());
  EXPECT_EQ(ReadUntilGone(*endpoint), -1);
  EXPECT_FALSE(endpoint->Write("x"));
}

TEST_F(PtyDeviceTest, HangUpIsSeenByASend) {
  auto endpoint = Open();
  ASSERT_NE(endpoint, nullptr);
  ASSERT_TRUE(endpoint->Write("hello"));
  HangUp();
  EXPECT_FALSE(endpoint->Write("anybody there?"));
  EXPECT_FALSE(endpoint->CarrierPresent());
}

TEST_F(PtyDeviceTest, ReopenAfterCloseKeepsTheLine) {
  // Opens the line and releases it at once, so the second open starts from whatever the first one
  // put back.
  Open().reset();
  auto again = Open();
  ASSERT_NE(again, nullptr);
  // No line end follows the byte. In canonical mode the terminal would hold it back, so its
  // arrival also shows that the second open made the line raw again.
  Send(master_, "z");
  EXPECT_EQ(ReadFrom(*again, 1), "z");
  EXPECT_TRUE(again->Write("y"));
  EXPECT_EQ(ReadPeer(master_, 1), "y");
}

TEST_F(PtyDeviceTest, InheritedTerminalDescriptorIsHeldLikeADevice) {
  {
    std::string error;
    // The endpoint is handed the fixture's own descriptor by number, as a program inherits one,
    // and must not close it on release.
    auto endpoint = OpenEndpoint("fd:" + std::to_string(slave_), &error);
    ASSERT_NE(endpoint, nullptr) << error;
    termios held{};
    ASSERT_EQ(tcgetattr(slave_, &held), 0);
    EXPECT_EQ(held.c_lflag & (ICANON | ECHO), 0u);
    Send(master_, "\xff\xfb");  // a terminal is no socket: no telnet
    EXPECT_EQ(ReadFrom(*endpoint, 2), "\xff\xfb");
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);  // still open: never closed by the door
  EXPECT_EQ(after.c_lflag, found_.c_lflag);
  // O_NONBLOCK is shared by all duplicates of a descriptor, including those in other processes, so
  // one left set would reach whoever handed the line over.
  EXPECT_EQ(fcntl(slave_, F_GETFL) & O_NONBLOCK, 0);
}

// A connected socket pair stands for an inherited connection: the first end is the door's, the
// second the caller's. TearDown closes both, since an endpoint opened by descriptor number leaves
// its descriptor open.
class SocketLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writing to a socket whose peer has closed raises SIGPIPE, which by default ends the process.
    // Ignored, it becomes an error that Write can report.
    signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair_), 0);
  }
  void TearDown() override {
    for (int fd : pair_)
      if (fd >= 0) close(fd);
  }
  // The default stall limit of a minute keeps slow machines from tripping it; the test of the
  // limit passes its own.
  std::unique_ptr<LineEndpoint> Open(const std::string& suffix = "", int stall_ms = 60000) {
    std::string error;
    auto endpoint = OpenEndpoint("fd:" + std::to_string(pair_[0]) + suffix, &error, stall_ms);
    EXPECT_NE(endpoint, nullptr) << error;
    return endpoint;
  }
  void PeerHangsUp() {
    close(pair_[1]);
    pair_[1] = -1;
  }
  int door() const { return pair_[0]; }
  int peer() const { return pair_[1]; }

  int pair_[2] = {-1, -1};
};

TEST_F(SocketLineTest, TelnetCommandsAreStrippedAnd255Doubled) {
  auto endpoint = Open();
  ASSERT_NE(endpoint, nullptr);
  Send(peer(),
       "\xff\xfd\x01"
       "a\xff\xfa\x1f\x00\x50"s);
  Send(peer(),
       "\x00\x19\xff\xf0"
       "b\xff\xff\r\n"s);
  EXPECT_EQ(ReadFrom(*endpoint, 4), "ab\xff\r");
  ASSERT_TRUE(endpoint->Write("\xdb\xff."));
  EXPECT_EQ(ReadPeer(peer(), kTelnetOffer.size() + 4), kTelnetOffer + "\xdb\xff\xff.")
      << "the offer, then the text; the agreement to echo (DO ECHO) is not answered";
}

// The client's requests, among its keys: refused where the door does not do the option, answered
// only where they change something, and never taken as keys.
TEST_F(SocketLineTest, TelnetOptionRequestsAreAnsweredBetweenTheKeys) {
  auto endpoint = Open();
  ASSERT_NE(endpoint, nullptr);
  ASSERT_EQ(ReadPeer(peer(), kTelnetOffer.size()), kTelnetOffer);
  Send(peer(),
       "\xff\xfd\x01\xff\xfd\x03\xff\xfb\x1f\xff\xfd\x18"
       "a\xff\xfb"s);
  Send(peer(),
       "\x03\xff\xfe\x01"
       "b"s);
  EXPECT_EQ(ReadFrom(*endpoint, 2), "ab");
  ASSERT_TRUE(endpoint->Write("."));
  EXPECT_EQ(ReadPeer(peer(), 13),
            "\xff\xfe\x1f"  // DONT NAWS: the window size is of no use to the door
            "\xff\xfc\x18"  // WONT TTYPE
            "\xff\xfd\x03"  // DO SGA: the client may suppress go-ahead too
            "\xff\xfc\x01"  // WONT ECHO: the client turned the door's echo off
            ".");
}

TEST_F(SocketLineTest, RawPassesEveryByte) {
  auto endpoint = Open(":raw");
  ASSERT_NE(endpoint, nullptr);
  // Contains what telnet mode would change: a command, CR LF and CR NUL. In raw mode the same
  // eight bytes come out.
  std::string wire = "\xff\xfb\x01\r\n\r\0x"s;
  Send(peer(), wire);
  EXPECT_EQ(ReadFrom(*endpoint, wire.size()), wire);
  ASSERT_TRUE(endpoint->Write("\xff"));
  EXPECT_EQ(ReadPeer(peer(), 1), "\xff");
}

TEST_F(SocketLineTest, OnlyCommandsArrivingReadsAsNothingYet) {
  auto endpoint = Open();
  ASSERT_NE(endpoint, nullptr);
  Send(peer(), "\xff\xfb\x18");
  pollfd ready{door(), POLLIN, 0};
  // Waits until the command has arrived, so the 0 below means that the bytes were used up and not
  // that they were still under way.
  ASSERT_EQ(poll(&ready, 1, kPatienceMs), 1);
  char buffer[8];
  EXPECT_EQ(endpoint->Read(buffer, sizeof buffer), 0);
  EXPECT_TRUE(endpoint->CarrierPresent());
}

TEST_F(SocketLineTest, PeerCloseIsSeenByARead) {
  auto endpoint = Open();
  ASSERT_NE(endpoint, nullptr);
  Send(peer(), "last");
  PeerHangsUp();
  // The loss is reported while four bytes still wait, so a caller must not take a missing carrier
  // to mean that the input is used up. Reads hand out the rest before they turn to -1.
  EXPECT_FALSE(endpoint->CarrierPresent());
  EXPECT_EQ(ReadFrom(*endpoint, 4), "last");
  EXPECT_EQ(ReadUntilGone(*endpoint), -1);
}

TEST_F(SocketLineTest, PeerCloseIsSeenByASend) {
  auto endpoint = Open();
  ASSERT_NE(endpoint, nullptr);
  PeerHangsUp();
  EXPECT_FALSE(endpoint->Write("anybody there?"));
}

TEST_F(SocketLineTest, ASendThatMakesNoProgressGivesUp) {
  // 200 ms without progress is the limit here.
  auto endpoint = Open("", /*stall_ms=*/200);
  ASSERT_NE(endpoint, nullptr);
  std::string flood(8 << 20, 'x');  // far more than the socket buffers hold; the peer never reads
  EXPECT_FALSE(endpoint->Write(flood));
  // The peer's socket is still open, so it is the stalled send alone that makes the line count as
  // lost.
  EXPECT_FALSE(endpoint->CarrierPresent());
}

TEST_F(SocketLineTest, ReleaseLeavesTheDescriptorOpenWithItsFlags) {
  int flags = fcntl(door(), F_GETFL);
  ASSERT_EQ(flags & O_NONBLOCK, 0);
  {
    auto endpoint = Open();
    ASSERT_NE(endpoint, nullptr);
    EXPECT_NE(fcntl(door(), F_GETFL) & O_NONBLOCK, 0);
  }
  EXPECT_EQ(fcntl(door(), F_GETFL), flags);
  Send(door(), "still up");
  EXPECT_EQ(ReadPeer(peer(), kTelnetOffer.size() + 8), kTelnetOffer + "still up");
}

TEST(PipeLineTest, PipeAsDescriptorReadsUntilTheWriterCloses) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string error;
  auto endpoint = OpenEndpoint("fd:" + std::to_string(ends[0]), &error);
  ASSERT_NE(endpoint, nullptr) << error;
  Send(ends[1], "\xff\xfb");  // a pipe is no socket: no telnet
  EXPECT_EQ(ReadFrom(*endpoint, 2), "\xff\xfb");
  // With the last writer gone the pipe reads as ended, which the endpoint reports as the caller
  // leaving.
  close(ends[1]);
  EXPECT_EQ(ReadUntilGone(*endpoint), -1);
  endpoint.reset();
  // F_GETFD fails on a closed descriptor, so any other answer means that the pipe end is still
  // open after the release.
  EXPECT_NE(fcntl(ends[0], F_GETFD), -1);
  close(ends[0]);
}

// A board that listens on a loopback port for its door to connect back.
class TcpLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    listener_ = BoundLoopbackSocket();
    ASSERT_GE(listener_, 0);
    ASSERT_EQ(listen(listener_, 1), 0);
  }
  void TearDown() override {
    for (int fd : {listener_, peer_})
      if (fd >= 0) close(fd);
  }
  // A socket bound to a free loopback port, not yet listening.
  static int BoundLoopbackSocket() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port at 0, which asks the system for a free one. PortOf reads
    // back the number it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    return fd;
  }
  static int PortOf(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
  }
  std::string Name(const std::string& suffix = "") const {
    return "tcp:127.0.0.1:" + std::to_string(PortOf(listener_)) + suffix;
  }
  // Opens the line and takes the door's connection as the board does.
  std::unique_ptr<LineEndpoint> Connect(const std::string& suffix = "") {
    std::string error;
    auto endpoint = OpenEndpoint(Name(suffix), &error);
    EXPECT_NE(endpoint, nullptr) << error;
    // The connection is completed by the system from the listen queue, so opening the line first
    // and accepting afterwards works in a single thread.
    peer_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    EXPECT_GE(peer_, 0);
    return endpoint;
  }

  int listener_ = -1;
  int peer_ = -1;
};

TEST_F(TcpLineTest, TelnetCommandsAreStrippedAnd255Doubled) {
  auto endpoint = Connect();
  ASSERT_NE(endpoint, nullptr);
  Send(peer_,
       "\xff\xfb\x01"
       "a\r\0"s);
  EXPECT_EQ(ReadFrom(*endpoint, 2), "a\r");
  ASSERT_TRUE(endpoint->Write("\xff."));
  EXPECT_EQ(ReadPeer(peer_, kTelnetOffer.size() + 6), kTelnetOffer + "\xff\xfe\x01\xff\xff.")
      << "the offer, the refusal of the client's echo (DONT ECHO), the text";
}

TEST_F(TcpLineTest, RawPassesEveryByte) {
  auto endpoint = Connect(":raw");
  ASSERT_NE(endpoint, nullptr);
  std::string wire = "\xff\xfb\x01\r\0x"s;
  Send(peer_, wire);
  EXPECT_EQ(ReadFrom(*endpoint, wire.size()), wire);
  ASSERT_TRUE(endpoint->Write("\xff"));
  EXPECT_EQ(ReadPeer(peer_, 1), "\xff");
}

// The connection is the door's own: letting go of the line closes it, and the board sees the end.
TEST_F(TcpLineTest, ReleaseClosesTheConnectionAndPeerCloseIsAHangUp) {
  auto endpoint = Connect();
  ASSERT_NE(endpoint, nullptr);
  EXPECT_TRUE(endpoint->CarrierPresent());
  endpoint.reset();
  EXPECT_EQ(ReadPeer(peer_, kTelnetOffer.size()), kTelnetOffer);
  char byte = 0;
  EXPECT_EQ(read(peer_, &byte, 1), 0);

  auto again = Connect();
  ASSERT_NE(again, nullptr);
  close(peer_);
  peer_ = -1;
  EXPECT_EQ(ReadUntilGone(*again), -1);
  EXPECT_FALSE(again->CarrierPresent());
}

TEST_F(TcpLineTest, RefusedConnectionSaysWhy) {
  // Bound but not listening, the socket keeps other programs off the port while connections to it
  // are refused.
  int nobody_listens = BoundLoopbackSocket();
  ASSERT_GE(nobody_listens, 0);
  std::string port = std::to_string(PortOf(nobody_listens));
  std::string error;
  EXPECT_EQ(OpenEndpoint("tcp:127.0.0.1:" + port, &error), nullptr);
  EXPECT_EQ(error, "cannot connect to 127.0.0.1:" + port + ": Connection refused");
  close(nobody_listens);
}

// Standard I/O moved onto pipes for the length of one test; gtest's own output is held back
// until the descriptors are put back.
class StdioLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(to_door_), 0);
    ASSERT_EQ(pipe(from_door_), 0);
    saved_in_ = dup(STDIN_FILENO);
    saved_out_ = dup(STDOUT_FILENO);
    // Text still buffered would otherwise be flushed after the swap and land in the pipe among the
    // bytes the endpoint wrote.
    fflush(stdout);
    dup2(to_door_[0], STDIN_FILENO);
    dup2(from_door_[1], STDOUT_FILENO);
  }
  void PutBack() {
    // The test calls this before its checks and TearDown calls it again. The saved descriptors are
    // -1 by then, so the second call does nothing.
    if (saved_in_ < 0) return;
    dup2(saved_in_, STDIN_FILENO);
    dup2(saved_out_, STDOUT_FILENO);
    close(saved_in_);
    close(saved_out_);
    saved_in_ = saved_out_ = -1;
  }
  void TearDown() override {
    PutBack();
    for (int fd : {to_door_[0], to_door_[1], from_door_[0], from_door_[1]})
      if (fd >= 0) close(fd);
  }

  int to_door_[2] = {-1, -1};
  int from_door_[2] = {-1, -1};
  int saved_in_ = -1;
  int saved_out_ = -1;
};

TEST_F(StdioLineTest, ReadsStandardInputAndWritesStandardOutput) {
  std::string error;
  auto endpoint = OpenEndpoint("stdio", &error);
  // Results go into variables, because a check that failed now would print its message into the
  // pipe.
  bool opened = endpoint != nullptr;
  std::string got, shown;
  bool wrote = false, gone = false;
  int in_flags_held = fcntl(STDIN_FILENO, F_GETFL);
  if (opened) {
    write(to_door_[1], "hi\r", 3);
    got = ReadFrom(*endpoint, 3);
    wrote = endpoint->Write("hello\xff");
    // Six bytes: standard I/O has no telnet layer, so the byte 255 is not doubled.
    shown = ReadPeer(from_door_[0], 6);
    close(to_door_[1]);
    // Closing the writing end is what the endpoint sees as the caller leaving. The -1 keeps
    // TearDown from closing it again.
    to_door_[1] = -1;
    gone = ReadUntilGone(*endpoint) == -1;
    endpoint.reset();
  }
  // Has to come before PutBack, while descriptor 0 is still the pipe whose flags the endpoint
  // changed.
  int in_flags_after = fcntl(STDIN_FILENO, F_GETFL);
  PutBack();
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(got, "hi\r");
  EXPECT_TRUE(wrote);
  EXPECT_EQ(shown, "hello\xff");
  EXPECT_TRUE(gone);
  EXPECT_NE(in_flags_held & O_NONBLOCK, 0);
  EXPECT_EQ(in_flags_after & O_NONBLOCK, 0);
}

// Standard input and output on the connection itself, as inetd gives them: a telnet line.
TEST_F(StdioLineTest, ASocketOnStandardIoIsATelnetLine) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  dup2(pair[0], STDIN_FILENO);
  dup2(pair[0], STDOUT_FILENO);
  std::string error;
  auto endpoint = OpenEndpoint("stdio", &error);
  bool opened = endpoint != nullptr;
  std::string got, shown;
  if (opened) {
    std::string typed = "\xff\xfd\x01hi\r\0"s;
    (void)!write(pair[1], typed.data(), typed.size());
    got = ReadFrom(*endpoint, 3);
    endpoint->Write("ok\xff");
    endpoint.reset();
    shown = ReadPeer(pair[1], kTelnetOffer.size() + 4);
  }
  PutBack();
  close(pair[0]);
  close(pair[1]);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(got, "hi\r");
  EXPECT_EQ(shown, kTelnetOffer + "ok\xff\xff");
}

}  // namespace
}  // namespace mq::machine
