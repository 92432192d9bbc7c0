#include "machine/input_waiter.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "machine/local_keyboard.h"
#include "machine/serial_line.h"
#include "machine/signals.h"

namespace mq::machine {
namespace {

// A wait that should end at once is given ten minutes; an alarm ends the test long before.
constexpr int kForever = 600000;

class TestKeyboard final : public LocalKeyboard {
 public:
  std::string ReadKey() override { return {}; }
  int Descriptor() const override { return fd; }
  int PendingMilliseconds() const override { return pending; }
  int fd = -1;
  int pending = -1;
};

class PollWaiterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHangupSignalForTests();
    InstallLineSignals();
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair_), 0);
    opener_->MapPort(1, "fd:" + std::to_string(pair_[0]) + ":raw");
    int16_t status = 0;
    line_.SerialOpen(1, status, {.fossil = true});
    ASSERT_EQ(status, kFossilPresent);
    alarm(60);  // a wait that never ends fails the test instead of hanging it
  }
  void TearDown() override {
    alarm(0);
    line_.SerialClose();
    close(pair_[0]);
    close(pair_[1]);
    ResetHangupSignalForTests();
  }
  void Type(const char* bytes) { ASSERT_GT(write(pair_[1], bytes, strlen(bytes)), 0); }
  // Waits while another process sends the door `signal_number` a moment later.
  void WaitWhileSignalled(int signal_number) {
    pid_t parent = getpid();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      usleep(100000);
      kill(parent, signal_number);
      _exit(0);
    }
    waiter_.WaitForInput(kForever);
    waitpid(child, nullptr, 0);
  }

  int pair_[2] = {-1, -1};
  std::unique_ptr<EndpointOpener> opener_ = MakeSystemEndpointOpener();
  SerialLine line_{*opener_};
  TestKeyboard keyboard_;
  int before_waits_ = 0;
  PollWaiter waiter_{line_, keyboard_, [this] { ++before_waits_; }};
};

TEST_F(PollWaiterTest, ReturnsWhenTheCallerTypes) {
  Type("k");
  waiter_.WaitForInput(kForever);
  EXPECT_EQ(before_waits_, 1);
  EXPECT_EQ(line_.SerialReadChar(), 'k');
}

TEST_F(PollWaiterTest, ReturnsAtOnceForBytesAlreadyBufferedInTheLine) {
  Type("ab");
  waiter_.WaitForInput(kForever);
  ASSERT_EQ(line_.SerialReadChar(), 'a');  // 'b' now waits in the line, none in the socket
  waiter_.WaitForInput(kForever);
  EXPECT_EQ(line_.SerialReadChar(), 'b');
}

TEST_F(PollWaiterTest, TimesOutWithoutInput) {
  waiter_.WaitForInput(30);
  waiter_.WaitForInput(0);
  waiter_.WaitForInput(-5);
  EXPECT_EQ(before_waits_, 3);
  EXPECT_EQ(line_.SerialReadChar(), 0);
}

TEST_F(PollWaiterTest, ReturnsWhenAKeyIsPressedOrAHeldByteFallsDue) {
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  keyboard_.fd = keys[0];
  ASSERT_EQ(write(keys[1], "\x1b", 1), 1);
  waiter_.WaitForInput(kForever);

  char byte;
  ASSERT_EQ(read(keys[0], &byte, 1), 1);
  keyboard_.pending = 20;  // a lone Escape becomes a key by itself soon
  waiter_.WaitForInput(kForever);
  close(keys[0]);
  close(keys[1]);
}

TEST_F(PollWaiterTest, ReturnsWhenTheCallerHangsUp) {
  close(pair_[1]);
  pair_[1] = socket(AF_UNIX, SOCK_STREAM, 0);  // keep TearDown's close harmless
  waiter_.WaitForInput(kForever);
  EXPECT_EQ(line_.SerialReadChar(), 0);
  EXPECT_TRUE(line_.SerialCarrierLost());
  waiter_.WaitForInput(20);  // the line, once found gone, no longer wakes the wait
}

TEST_F(PollWaiterTest, ReturnsOnAHangupSignal) {
  WaitWhileSignalled(SIGTERM);
  EXPECT_TRUE(HangupSignalled());
  EXPECT_TRUE(line_.SerialCarrierLost());
  waiter_.WaitForInput(kForever);  // signalled before the wait: no wait at all
}

// A new size of the sysop's terminal ends the wait, so that the next frame shows it at once: one
// during the wait, and one that came after the frame was shown but before the wait began.
TEST_F(PollWaiterTest, ReturnsOnAResizeOfTheSysopsTerminal) {
  InstallResizeSignal();
  WaitWhileSignalled(SIGWINCH);
  EXPECT_EQ(before_waits_, 1);

  int frames = 0;
  PollWaiter resized_after_the_frame(line_, keyboard_, [&] {
    if (++frames == 1) raise(SIGWINCH);
  });
  resized_after_the_frame.WaitForInput(kForever);
  EXPECT_EQ(frames, 1);
  resized_after_the_frame.WaitForInput(20);  // shown now: the next wait is a wait again
  EXPECT_EQ(frames, 2);
  EXPECT_FALSE(HangupSignalled());
  EXPECT_FALSE(line_.SerialCarrierLost()) << "a resize is no hang-up";
}

// The wait tells the line what it saw, so that the pass after it asks the system nothing more: a
// wait that timed out leaves nothing to read, one that the caller's byte ended leaves one read.
TEST_F(PollWaiterTest, TellsTheLineWhetherAReadIsWorthIt) {
  waiter_.WaitForInput(20);
  EXPECT_FALSE(line_.MayHaveInput());
  Type("k");
  waiter_.WaitForInput(kForever);
  EXPECT_TRUE(line_.MayHaveInput());
  EXPECT_EQ(line_.SerialReadChar(), 'k');
  EXPECT_FALSE(line_.MayHaveInput()) << "the read took all there was";
}

// A caller who hangs up during the wait ends it, and the wait's own result tells the line: no
// look at the carrier between the waits finds it first, and none is needed after.
TEST_F(PollWaiterTest, AHangUpComesInTheWaitsOwnResult) {
  waiter_.WaitForInput(20);
  close(pair_[1]);
  pair_[1] = socket(AF_UNIX, SOCK_STREAM, 0);  // keep TearDown's close harmless
  EXPECT_FALSE(line_.WatchedCarrierLost()) << "between waits the descriptor is not asked";
  waiter_.WaitForInput(kForever);
  EXPECT_TRUE(line_.LossSeen());
  EXPECT_TRUE(line_.WatchedCarrierLost());
  EXPECT_EQ(before_waits_, 2);
}

// A pty, the caller's line in most tests and under many boards, has no modem lines: between waits
// its carrier is not asked for, and a hang-up ends the next wait at once.
TEST(PtyWaitTest, APtyHangUpEndsTheWaitAndNeedsNoCarrierLook) {
  int master = -1, slave = -1;
  char name[128] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  std::unique_ptr<EndpointOpener> opener = MakeSystemEndpointOpener();
  opener->MapPort(1, name);
  SerialLine line(*opener);
  int16_t status = 0;
  line.SerialOpen(1, status, {.fossil = true});
  ASSERT_EQ(status, kFossilPresent);
  TestKeyboard keyboard;
  PollWaiter waiter(line, keyboard);
  alarm(60);
  waiter.WaitForInput(20);
  close(master);
  EXPECT_FALSE(line.WatchedCarrierLost());
  EXPECT_TRUE(line.SerialCarrierLost()) << "asked in full, the pty tells of the hang-up";
  waiter.WaitForInput(kForever);
  EXPECT_TRUE(line.WatchedCarrierLost());
  alarm(0);
  line.SerialClose();
  close(slave);
}

// A signal leaves the signals' wake descriptor readable until the waiter takes it, so that one
// that comes just before poll() still ends the wait.
TEST(LineSignalsTest, ASignalLeavesTheWakeDescriptorReadableUntilTaken) {
  InstallLineSignals();
  InstallResizeSignal();
  ResetHangupSignalForTests();
  const int wakes = SignalWakeDescriptor();
  ASSERT_GE(wakes, 0);
  auto readable = [wakes] {
    pollfd probe{wakes, POLLIN, 0};
    return poll(&probe, 1, 0) == 1;
  };
  EXPECT_FALSE(readable());
  raise(SIGWINCH);
  EXPECT_TRUE(readable());
  TakeSignalWakes();
  EXPECT_FALSE(readable());
  ClearResizeSignal();
}

TEST(LineSignalsTest, HangupAndTerminateSetTheFlagAndPipeIsIgnored) {
  for (int signal_number : {SIGHUP, SIGTERM}) {
    ResetHangupSignalForTests();
    InstallLineSignals();
    ASSERT_FALSE(HangupSignalled());
    raise(signal_number);
    EXPECT_TRUE(HangupSignalled()) << signal_number;
  }
  raise(SIGPIPE);  // would end the test program if not ignored
  ResetHangupSignalForTests();
}

}  // namespace
}  // namespace mq::machine
