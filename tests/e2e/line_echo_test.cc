// The line layer end to end: a real program (line_echo) holds the caller's line on a pty, on
// standard I/O or on an inherited socket, while the harness plays the caller.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "support/line_checks.h"
#include "support/pty_caller.h"

namespace mq::testing {
namespace {

using namespace std::string_literals;

constexpr int kQuit = 0, kCarrierLost = 3, kHangupSignal = 4;

CallerOptions EchoOn(CallerLine line) {
  CallerOptions options;
  options.program = MQ_LINE_ECHO_BINARY;
  options.line = line;
  return options;
}

TEST(LineEchoTest, DeviceLineGreetsEchoesAndIsGivenBackAfterANormalEnd) {
  PtyCaller caller(EchoOn(CallerLine::kPtyDevice));
  ASSERT_TRUE(caller.WaitForScreenText("line_echo ready")) << caller.ProgramOutput();
  EXPECT_EQ(caller.Screen().Row(1).rfind("line_echo ready ", 0), 0u);

  termios held{};
  ASSERT_EQ(tcgetattr(caller.SlaveDescriptor(), &held), 0);
  EXPECT_EQ(held.c_lflag & (ICANON | ECHO), 0u);

  caller.Type("hello\r\n\xdb");
  ASSERT_TRUE(caller.WaitForText("hello\r\n\xdb"));  // raw: no CR LF translation either way
  EXPECT_EQ(caller.Screen().Row(2), "hello");
  EXPECT_EQ(caller.Screen().Row(3), "\xdb");

  caller.Type("Q");
  EXPECT_EQ(caller.WaitForExit(), kQuit);
  EXPECT_TRUE(caller.Screen().Shows("bye"));
  ExpectSettingsGivenBack(caller);
  ExpectLineStillUp(caller);
}

TEST(LineEchoTest, TerminateSignalEndsTheProgramWithTheLineGivenBack) {
  PtyCaller caller(EchoOn(CallerLine::kPtyDevice));
  ASSERT_TRUE(caller.WaitForText("line_echo ready")) << caller.ProgramOutput();
  caller.Signal(SIGTERM);
  EXPECT_EQ(caller.WaitForExit(), kHangupSignal);
  ExpectSettingsGivenBack(caller);
  ExpectLineStillUp(caller);
}

TEST(LineEchoTest, CallerHangingUpIsALostCarrier) {
  PtyCaller caller(EchoOn(CallerLine::kPtyDevice));
  ASSERT_TRUE(caller.WaitForText("line_echo ready")) << caller.ProgramOutput();
  caller.HangUp();
  EXPECT_EQ(caller.WaitForExit(), kCarrierLost);
  // A hung-up pty keeps no settings to look at: the slave reads as an I/O error from now on.
}

TEST(LineEchoTest, StandardIoOnAPty) {
  PtyCaller caller(EchoOn(CallerLine::kPtyStdio));
  ASSERT_TRUE(caller.WaitForScreenText("line_echo ready")) << caller.ProgramOutput();
  caller.Type("abc\x03");  // ^C is a byte, not a signal, while the line is held
  ASSERT_TRUE(caller.WaitForText("abc\x03"));
  caller.Type("Q");
  EXPECT_EQ(caller.WaitForExit(), kQuit);
  ExpectSettingsGivenBack(caller);
}

TEST(LineEchoTest, StandardIoHangUpEndsTheCall) {
  PtyCaller caller(EchoOn(CallerLine::kPtyStdio));
  ASSERT_TRUE(caller.WaitForText("line_echo ready")) << caller.ProgramOutput();
  caller.HangUp();
  auto status = caller.WaitForExit();
  ASSERT_TRUE(status);
  // The kernel tells the terminal's session by SIGHUP and the line reads as hung up: either
  // ends the call.
  EXPECT_TRUE(*status == kCarrierLost || *status == kHangupSignal) << *status;
}

TEST(LineEchoTest, TelnetOnAnInheritedSocket) {
  PtyCaller caller(EchoOn(CallerLine::kSocket));
  ASSERT_TRUE(caller.WaitForText("line_echo ready")) << caller.ProgramOutput();
  caller.Type(
      "\xff\xfd\x03"
      "a\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0"
      "b\xff\xff\r\n"s);
  ASSERT_TRUE(caller.WaitForText("ab\xff\xff\r")) << caller.Received();
  caller.Type("Q");
  EXPECT_EQ(caller.WaitForExit(), kQuit);
}

TEST(LineEchoTest, RawSocketPassesEveryByte) {
  CallerOptions options = EchoOn(CallerLine::kSocket);
  options.raw_socket = true;
  options.socket_descriptor = 7;
  PtyCaller caller(options);
  ASSERT_TRUE(caller.WaitForText("line_echo ready")) << caller.ProgramOutput();
  caller.Type("\xff\xfb\x01\r\n");
  ASSERT_TRUE(caller.WaitForText("\xff\xfb\x01\r\n"));
  caller.HangUp();
  EXPECT_EQ(caller.WaitForExit(), kCarrierLost);
}

TEST(LineEchoTest, MissingLineIsReported) {
  CallerOptions options = EchoOn(CallerLine::kPtyDevice);
  options.env = {{"QLWORK_COM1", "/nonexistent/modem"}};
  PtyCaller caller(options);
  EXPECT_EQ(caller.WaitForExit(), 2);
  EXPECT_EQ(caller.ProgramOutput(), "line_echo: /nonexistent/modem: No such file or directory\n");
}

// The harness itself: the caller's terminal answers cursor-position requests with its cursor.
// line_echo echoes the request back, so the caller's screen sees it, answers, and the answer
// comes back echoed too.
TEST(CallerHarnessTest, AnswersCursorPositionRequests) {
  PtyCaller caller(EchoOn(CallerLine::kPtyDevice));
  ASSERT_TRUE(caller.WaitForText("line_echo ready")) << caller.ProgramOutput();
  caller.Type("\x1b[5;12H\x1b[6n");
  ASSERT_TRUE(caller.WaitForText("\x1b[5;12R"));
  EXPECT_EQ(caller.CursorRequestsSeen(), 1);

  caller.AnswerOnlyRequest(3);
  caller.Type("\x1b[7;1H\x1b[6n");
  caller.Type("\x1b[8;2H\x1b[6n");
  ASSERT_TRUE(caller.WaitForText("\x1b[8;2R"));
  EXPECT_EQ(caller.Received().find("\x1b[7;1R"), std::string::npos);
  EXPECT_EQ(caller.CursorRequestsSeen(), 3);

  caller.AnswerOnlyRequest(0);
  caller.AnswerCursorRequests(false);
  caller.Type("\x1b[9;3H\x1b[6nQ");
  EXPECT_EQ(caller.WaitForExit(), kQuit);
  EXPECT_EQ(caller.CursorRequestsSeen(), 4);
  EXPECT_EQ(caller.Received().find("\x1b[9;3R"), std::string::npos);
}

TEST(CallerHarnessTest, ScreenKeepsColoursAndPositions) {
  PtyCaller caller(EchoOn(CallerLine::kPtyDevice));
  ASSERT_TRUE(caller.WaitForText("line_echo ready")) << caller.ProgramOutput();
  caller.Type("\x1b[2J\x1b[10;20H\x1b[1;31;44mX\x1b[0;5;32mY\x1b[0m\xb0");
  ASSERT_TRUE(caller.WaitForText("\xb0"));
  const TerminalScreen& screen = caller.Screen();
  EXPECT_EQ(screen.Row(10), std::string(19, ' ') + "XY\xb0");
  ScreenCell x = screen.Cell(10, 20), y = screen.Cell(10, 21), plain = screen.Cell(10, 22);
  EXPECT_EQ(x.byte, 'X');
  EXPECT_EQ(x.fore, 12);  // bright red
  EXPECT_EQ(x.back, 1);   // blue
  EXPECT_EQ(y.fore, 2);
  EXPECT_TRUE(y.blink);
  EXPECT_EQ(plain.fore, 7);
  EXPECT_EQ(plain.back, 0);
  EXPECT_EQ(screen.CursorRow(), 10);
  EXPECT_EQ(screen.CursorColumn(), 23);
}

TEST(CallerHarnessTest, RunsTheProgramOnAFakeClock) {
  CallerOptions options = EchoOn(CallerLine::kPtyDevice);
  options.fake_time = FakeTime{"2024-03-01 10:00:00", 10};
  PtyCaller caller(options);
  ASSERT_TRUE(caller.WaitForText("line_echo ready")) << caller.ProgramOutput();
  EXPECT_TRUE(caller.Screen().Shows("line_echo ready 2024-03-01 10:0")) << caller.Screen().Row(1);
  caller.Type("Q");
  EXPECT_EQ(caller.WaitForExit(), kQuit);
}

TEST(CallerHarnessTest, RunsInTheGivenDirectoryWithTheGivenEnvironment) {
  CallerOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", "pwd; echo \"$MQ_PROBE\""};
  options.working_directory = "/tmp";
  options.env = {{"MQ_PROBE", "probe value"}};
  PtyCaller caller(options);
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_EQ(caller.ProgramOutput(), "/tmp\nprobe value\n");
}

}  // namespace
}  // namespace mq::testing
