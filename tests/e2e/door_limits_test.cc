// Whole calls at the edges: a local call nobody attends, the caller's time running out, and the
// caller's line as standard I/O, as an inherited telnet socket and as DOOR32.SYS names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "e2e/call_steps.h"
#include "support/game_dir.h"

namespace mq::testing {
namespace {

std::set<std::string> FileNames(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(DoorLimitsTest, UnattendedLocalCallEndsByTheIdleLimitWithoutTouchingTheLine) {
  GameDir dir;
  std::set<std::string> before = FileNames(dir.Path(""));
  PtyCaller caller(dir.Door({"LOCAL"}, 50));
  EXPECT_EQ(caller.WaitForExit(60000), 0);
  EXPECT_EQ(caller.Received(), "") << "a local call sends nothing to the line";
  std::set<std::string> after = FileNames(dir.Path(""));
  for (const std::string& name : after) {
    // No drop file is written; the lock files and nothing else may appear.
    EXPECT_TRUE(before.count(name) == 1 || name == "MARBLEQ.LCK" || name == "PLAYER.LCK") << name;
  }
  EXPECT_FALSE(dir.Read("PLAYER.DAT").has_value()) << "an idle call is not saved";
  EXPECT_FALSE(dir.Read("QLWORK.ERR").has_value()) << "an orderly end, not a failure";
}

TEST(DoorLimitsTest, CallersTimeRunningOutEndsTheCallAndWritesTheMinutesLeft) {
  GameDir dir;
  dir.Write("DOOR.SYS", SampleDoorSysWith(19, "3"));  // line 19: 3 minutes left
  ASSERT_EQ(dir.Lines("DOOR.SYS").at(18), "3");
  PtyCaller caller(dir.Door({"MARBLEQ.CFG", "/FD"}, 20));
  ASSERT_TRUE(caller.WaitForText("Sorry, but your time has expired!", 60000)) << caller.Received();
  EXPECT_EQ(caller.Received().find("Keyboard timeout"), std::string::npos);
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_NE(caller.Received().find("Thank you for using "), std::string::npos);
  std::vector<std::string> lines = dir.Lines("DOOR.SYS");
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[18], "1") << "3 minutes at entry, 2 of them spent waiting";
}

TEST(DoorLimitsTest, CallerOnStandardIoPlaysToTheEnd) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  CallerOptions options = dir.Door();
  options.line = CallerLine::kPtyStdio;  // QLWORK_COM1=stdio
  PtyCaller caller(options);
  QuitAtTheFirstQuestion(caller);
  EXPECT_EQ(dir.Lines("DOOR.SYS").size(), 52u);
  EXPECT_EQ(dir.Lines("PLAYER.DAT").at(0), "\"Nora Glassby\"");
}

TEST(DoorLimitsTest, TelnetCallerOnAnInheritedSocket) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  CallerOptions options = dir.Door();
  options.line = CallerLine::kSocket;  // QLWORK_COM1=fd:5, telnet handled by the door
  PtyCaller caller(options);
  ToFirstQuestion(caller, std::string("\r\0", 2));
  // A window-size report in the middle of the answer is the terminal's, not the caller's (its
  // width byte 80 would add a "P" to the answer).
  std::string answer = FirstQuestion(dir).second;
  std::string naws("\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0", 9);
  caller.Type(answer.substr(0, 2) + naws + answer.substr(2) + std::string("\r\0", 2));
  ASSERT_TRUE(caller.WaitForText("CORRECT")) << caller.Received();
  caller.Collect(500);
  caller.HangUp();
  EXPECT_EQ(caller.WaitForExit(), 0);
  std::vector<std::string> player = dir.Lines("PLAYER.DAT");
  ASSERT_GE(player.size(), 5u);
  EXPECT_EQ(player[2], "1");
  EXPECT_EQ(player[4], "\"CORRECT\"");
}

// DOOR32.SYS as the BBS writes it: comm type, handle, speed, software, record, name, alias,
// level, minutes, emulation, node.
std::string Door32Sys(int comm_type, int handle, const std::string& end = "\r\n",
                      bool final_end = true) {
  std::vector<std::string> lines{std::to_string(comm_type),
                                 std::to_string(handle),
                                 "38400",
                                 "PebbleBoard 2.1",
                                 "17",
                                 "Nora Glassby",
                                 "Glassy",
                                 "50",
                                 "60",
                                 "1",
                                 "1"};
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (final_end || i + 1 < lines.size()) text += end;
  }
  return text;
}

struct Door32Case {
  const char* name;
  CallerLine line;
  std::string door32_sys;
  friend void PrintTo(const Door32Case& c, std::ostream* out) { *out << c.name; }
};

class Door32LineTest : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32LineTest, GameIsPlayedOnTheLineTheDropFileNames) {
  GameDir dir;
  dir.Copy(std::string(MQ_SOURCE_DIR) + "/sample/DOOR32.CFG", "DOOR32.CFG");
  dir.Write("DOOR32.SYS", GetParam().door32_sys);
  CallerOptions options = dir.Door({"DOOR32.CFG", "/FD"});
  options.line = GetParam().line;
  options.name_line = false;  // only the drop file tells where the caller is
  PtyCaller caller(options);
  std::string enter = GetParam().line == CallerLine::kSocket ? std::string("\r\0", 2) : "\r";
  QuitAtTheFirstQuestion(caller, enter);
  EXPECT_EQ(dir.Read("DOOR32.SYS").value(), GetParam().door32_sys) << "not written back";
  EXPECT_EQ(dir.Lines("PLAYER.DAT").at(0), "\"Nora Glassby\"");
}

INSTANTIATE_TEST_SUITE_P(
    Door32Sys, Door32LineTest,
    ::testing::Values(
        Door32Case{"SocketHandleOnLine2", CallerLine::kSocket, Door32Sys(2, 5)},
        Door32Case{"NoHandleCallerOnStandardIo", CallerLine::kPtyStdio, Door32Sys(2, -1)},
        Door32Case{"LfLinesWithoutFinalLineEnd", CallerLine::kPtyStdio,
                   Door32Sys(2, -1, "\n", false)},
        // Comm type 0 is what boards on Unix write for their standard-I/O doors.
        Door32Case{"CommType0NoHandleOnStandardIo", CallerLine::kPtyStdio, Door32Sys(0, -1)},
        Door32Case{"CommType0Handle0OnStandardIo", CallerLine::kPtyStdio, Door32Sys(0, 0)}),
    [](const ::testing::TestParamInfo<Door32Case>& param) { return param.param.name; });

}  // namespace
}  // namespace mq::testing
