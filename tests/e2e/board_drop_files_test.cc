// Whole calls from the drop files Synchronet and WWIV wrote (tests/data/boards/): each call is
// played, the caller's name reaches the player file, the bulletins and the caller as the board
// meant it, and the board's files come back with the door's changes alone. The start-ups such
// files cannot give a call leave their line in QLWORK.ERR and on standard error.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dropfile/record_bytes.h"
#include "e2e/game_call.h"
#include "support/board_fixtures.h"
#include "support/game_dir.h"

namespace mq::testing {
namespace {

// A board's file as the test puts it into the game directory.
struct BoardFileCopy {
  std::string name, bytes;
};

BoardFileCopy FromBoard(const std::string& board_dir, const std::string& name) {
  return {name, BoardFileBytes(board_dir + "/" + name)};
}

// The bytes a file must hold after the call, from its bytes before and the minutes the call
// took (0 or 1: the clock may pass a minute while the caller plays).
using ExpectedBack = std::function<std::string(const std::string& before, int minutes)>;

struct FileBack {
  std::string name;
  ExpectedBack expected;
};

// A text drop file as the door writes it back: the lines read (LF or CR LF), `count` of them,
// with the door's own lines replaced, each ended by CR LF.
std::string Rewritten(const std::string& before, size_t count,
                      const std::vector<std::pair<int, std::string>>& changes) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < before.size();) {
    size_t end = before.find('\n', start);
    if (end == std::string::npos) end = before.size();
    std::string line = before.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  lines.resize(count);
  for (const auto& [number, text] : changes) lines.at(static_cast<size_t>(number - 1)) = text;
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A binary record with 16-bit numbers put at their offsets.
std::string WithNumbers(const std::string& before,
                        const std::vector<std::pair<size_t, int16_t>>& numbers) {
  std::vector<uint8_t> image(before.begin(), before.end());
  for (const auto& [offset, value] : numbers) dropfile::PutInt16(image, offset, value);
  return std::string(image.begin(), image.end());
}

std::string Unchanged(const std::string& before, int) {
  return before;
}

// PCBOARD.SYS gets the minutes used (offset 54) and the minutes left (offset 109); the call
// starts at 10:00.
ExpectedBack PcboardSysBack(int16_t used_at_start, int16_t left_at_start) {
  return [=](const std::string& before, int minutes) {
    return WithNumbers(before, {{54, static_cast<int16_t>(used_at_start + minutes)},
                                {109, static_cast<int16_t>(left_at_start - minutes)}});
  };
}

// USERS.SYS gets its updated flag (offset 39) and the time of the call's end (offset 134).
std::string UsersSysBack(const std::string& before, int minutes) {
  std::string after = before;
  after[39] = 1;
  after.replace(134, 6, "10:0" + std::to_string(minutes) + " ");
  return after;
}

ExpectedBack TextBack(size_t count, std::vector<std::pair<int, std::string>> fixed,
                      std::vector<std::pair<int, int>> minutes_left,
                      std::vector<std::pair<int, int>> minutes_used = {}) {
  return [=](const std::string& before, int minutes) {
    std::vector<std::pair<int, std::string>> changes = fixed;
    for (const auto& [line, left] : minutes_left)
      changes.emplace_back(line, std::to_string(left - minutes));
    for (const auto& [line, used] : minutes_used)
      changes.emplace_back(line, std::to_string(used + minutes));
    return Rewritten(before, count, changes);
  };
}

struct BoardCallCase {
  const char* name;
  std::vector<BoardFileCopy> files;
  const char* drop_file;  // configuration line 1
  std::string player;     // the name in PLAYER.DAT
  std::string ranked;     // the name in the top-ten list
  std::vector<FileBack> back;
  friend void PrintTo(const BoardCallCase& c, std::ostream* out) { *out << c.name; }
};

const char kSynchronet[] = "synchronet-3.22a/";
const char kWwiv[] = "wwiv-5.9/";

std::vector<BoardFileCopy> SynchronetPcboard() {
  return {FromBoard(std::string(kSynchronet) + "MQPCB", "PCBOARD.SYS"),
          FromBoard(std::string(kSynchronet) + "MQPCB", "USERS.SYS")};
}

// Synchronet logged the caller on at 17:18 with 239 minutes left: 1002 minutes used at 10:00.
const ExpectedBack kSynchronetPcboardSysBack = PcboardSysBack(1002, 239);

std::vector<BoardCallCase> BoardCalls() {
  return {
      {"SynchronetPcboardSysWithoutPcboardDat",
       SynchronetPcboard(),
       "PCBOARD.SYS",
       "Pat Caller",
       "Pat Caller",
       {{"PCBOARD.SYS", kSynchronetPcboardSysBack}, {"USERS.SYS", Unchanged}}},
      {"SynchronetUsersSysWithoutPcboardDat",
       SynchronetPcboard(),
       "USERS.SYS",
       "Pat Caller",
       "Pat Caller",
       {{"PCBOARD.SYS", kSynchronetPcboardSysBack}, {"USERS.SYS", UsersSysBack}}},
      // Logged on at 00:21 with 1799 minutes left; the names padded with NULs.
      {"WwivPcboardSysPaddedWithNuls",
       {FromBoard(std::string(kWwiv) + "mq7", "pcboard.sys")},
       "PCBOARD.SYS",
       "MARBLEMARY",
       "Marblemary",
       {{"pcboard.sys", PcboardSysBack(579, 1799)}}},
      // Line 14 is 4294967295, "unlimited"; logged on at 17:19.
      {"SynchronetCallinfoBbsWithAnUnlimitedLimit",
       {FromBoard(std::string(kSynchronet) + "MQCALL", "CALLINFO.BBS")},
       "CALLINFO.BBS",
       "Pat Caller",
       "Pat Caller",
       {{"CALLINFO.BBS", TextBack(36, {}, {{5, 239}}, {{9, 1001}})}}},
      // 31 lines, line 29 the bare port number 1, logged on at "0".
      {"WwivCallinfoBbsWithABarePortNumber",
       {FromBoard(std::string(kWwiv) + "mq6", "callinfo.bbs")},
       "CALLINFO.BBS",
       "Mary Marble",
       "Mary Marble",
       {{"callinfo.bbs", TextBack(36, {{3, ""}, {35, "1"}}, {{5, 28}}, {{9, 600}})}}},
      // Line 25 is 4294967295.
      {"SynchronetSfdoorsDatWithAnUnlimitedNumber",
       {FromBoard(std::string(kSynchronet) + "MQSFN", "SFDOORS.DAT")},
       "SFDOORS.DAT",
       "Pat Caller",
       "Pat Caller",
       {{"SFDOORS.DAT", TextBack(32, {}, {{7, 239}})}}},
      // 19 lines, the alias on line 19.
      {"SynchronetTribbsSysOfNineteenLines",
       {FromBoard(std::string(kSynchronet) + "MQTRI", "TRIBBS.SYS")},
       "TRIBBS.SYS",
       "Pat Caller",
       "Pat Caller",
       {{"TRIBBS.SYS", TextBack(19, {}, {{7, 239}})}}},
      // A CP437 heart (byte 3) in the alias.
      {"DoorSysWithAGlyphInTheAlias",
       {{"DOOR.SYS", SampleDoorSysWith(36, "Glassy\x03")}},
       "DOOR.SYS",
       kNora,
       kNora,
       {{"DOOR.SYS", TextBack(52, {{17, "12-20-26"}}, {{19, 60}})}}},
  };
}

class BoardCallTest : public ::testing::TestWithParam<BoardCallCase> {};

// The caller answers the first question right and quits at the second.
TEST_P(BoardCallTest, IsPlayedAndTheBoardsFilesComeBackWithTheDoorsChangesAlone) {
  const BoardCallCase& c = GetParam();
  GameDir dir;
  UseKnownQuestions(dir);
  dir.Write("MARBLEQ.CFG", ConfigFor(c.drop_file));
  for (const BoardFileCopy& file : c.files) dir.Write(file.name, file.bytes);
  GameCall call(dir.Door());
  call.Open();
  call.Answer(1, Known(1).answer, true);
  call.Quit(2);
  call.Finish();

  EXPECT_FALSE(dir.Read("QLWORK.ERR").has_value()) << dir.Read("QLWORK.ERR").value_or("");
  std::vector<std::string> players = dir.Lines("PLAYER.DAT");
  EXPECT_EQ(players.empty() ? "" : players[0], "\"" + c.player + "\"");
  EXPECT_EQ(dir.Read("MARBLEQ.BUL"), TopTenData({{100, c.ranked}}));
  EXPECT_NE(dir.Read("MARBLEQ.BLT").value_or("").find(RankedName(1, c.ranked) + "  "),
            std::string::npos);
  EXPECT_EQ(call.Received().find('\0'), std::string::npos) << "a NUL reached the caller";
  EXPECT_FALSE(dir.Read("PCBOARD.DAT").has_value()) << "no file of the board is made";
  for (const FileBack& back : c.back) {
    const std::string& before = [&]() -> const std::string& {
      for (const BoardFileCopy& file : c.files) {
        if (file.name == back.name) return file.bytes;
      }
      throw std::logic_error("no such file in the case");
    }();
    std::string after = dir.Read(back.name).value_or("(missing)");
    EXPECT_TRUE(after == back.expected(before, 0) || after == back.expected(before, 1))
        << back.name << " came back as\n"
        << ::testing::PrintToString(after) << "\nnot as\n"
        << ::testing::PrintToString(back.expected(before, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardCallTest, ::testing::ValuesIn(BoardCalls()),
                         [](const ::testing::TestParamInfo<BoardCallCase>& param) {
                           return param.param.name;
                         });

// --- Start-ups with no call to play ----------------------------------------------------------

struct RefusalCase {
  const char* name;
  std::vector<BoardFileCopy> files;
  const char* drop_file;  // configuration line 1
  const char* error;      // the start of the error line: "ERROR # ... in Line ..."
  const char* cause;
  friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

std::vector<RefusalCase> Refusals() {
  BoardFileCopy users_sys = FromBoard(std::string(kSynchronet) + "MQPCB", "USERS.SYS");
  BoardFileCopy short_pcboard_sys = FromBoard(std::string(kSynchronet) + "MQPCB", "PCBOARD.SYS");
  short_pcboard_sys.bytes.resize(100);
  return {
      {"NameOfNoKnownFormat",
       {FromBoard(std::string(kSynchronet) + "MQDOR", "EXITINFO.BBS")},
       "EXITINFO.BBS",
       "Quillwork: ERROR #  64  in Line 10  ON ",
       "drop file name of no known format: EXITINFO.BBS"},
      // Time left past 16 bits: a number the door uses, refused naming its line.
      {"DoorSysWithMinutesLeftPastSixteenBits",
       {{"DOOR.SYS", SampleDoorSysWith(19, "99999")}},
       "DOOR.SYS",
       "Quillwork: ERROR #  6  in Line 30  ON ",
       "DOOR.SYS line 19: \"99999\" is too large for its field"},
      {"UsersSysWithoutItsPcboardSys",
       {users_sys},
       "USERS.SYS",
       "Quillwork: ERROR #  53  in Line 55  ON ",
       "PCBOARD.SYS beside USERS.SYS not found: PCBOARD.SYS"},
      {"UsersSysBesideAShortPcboardSys",
       {users_sys, short_pcboard_sys},
       "USERS.SYS",
       "Quillwork: ERROR #  62  in Line 55  ON ",
       "PCBOARD.SYS beside USERS.SYS holds 100 bytes, not a record of 128: PCBOARD.SYS"},
  };
}

class StartRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(StartRefusalTest, EndsInTheErrorPathWithItsCauseAndTouchesNoFile) {
  const RefusalCase& c = GetParam();
  GameDir dir;
  dir.Write("MARBLEQ.CFG", ConfigFor(c.drop_file));
  for (const BoardFileCopy& file : c.files) dir.Write(file.name, file.bytes);
  PtyCaller caller(dir.Door());
  EXPECT_EQ(caller.WaitForExit(), 0);

  std::vector<std::string> log = dir.Lines("QLWORK.ERR");
  ASSERT_EQ(log.size(), 2u) << caller.ProgramOutput();
  std::string error = std::string(c.error) + kToday + " AT ";
  EXPECT_EQ(log[0].substr(0, error.size()), error);
  EXPECT_EQ(log[1], std::string("  ") + c.cause);
  EXPECT_EQ(caller.ProgramOutput(), log[0] + ": " + c.cause + "\n") << "standard error";
  for (const BoardFileCopy& file : c.files) EXPECT_EQ(dir.Read(file.name), file.bytes);
  EXPECT_FALSE(dir.Read("PLAYER.DAT").has_value()) << "nothing was played";
}

INSTANTIATE_TEST_SUITE_P(Boards, StartRefusalTest, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace mq::testing
