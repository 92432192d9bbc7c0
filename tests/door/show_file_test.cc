/*
 * Runs the door's file display, its press-ENTER prompt, the ANSI detection and the top-ten prompts
 * against a fake call, and compares the bytes the caller gets. DoorHarness holds the shared state:
 * a test queues input on its line or keyboard, makes the call, then reads Sent, the clock or the
 * call record. Input is queued beforehand because the prompts read it while the call under test is
 * still running.
 */
#include "door/show_file.h"

#include <gtest/gtest.h>

#include "door/output.h"
#include "door/terminal_detect.h"
#include "fakes/door_harness.h"
#include "screen/colours.h"
#include "support/scratch_dir.h"

namespace mq::door {
namespace {

using fakes::DoorHarness;
using enum screen::PcColour;
using testing::CurrentDir;
using testing::ScratchDir;

// A remote ANSI call in a fresh directory that is the current one.
struct ShownFileCall {
  ShownFileCall() { h.RemoteCall(); }
  // The order matters: here needs dir.path(), so dir is built first, and destruction runs in
  // reverse, with h and here gone before dir.
  ScratchDir dir;
  CurrentDir here{dir.path()};
  DoorHarness h;
};

std::string Bytes(size_t n) {
  std::string bytes;
  for (size_t i = 0; i < n; ++i) bytes += static_cast<char>('A' + i % 26);
  return bytes;
}

// What the press-ENTER prompt alone sends to the same caller.
std::string PromptAlone() {
  DoorHarness h;
  h.RemoteCall();
  h.line.input = "\r";
  PressEnter(h.ctx);
  return h.Sent();
}

struct PieceCase {
  size_t file_size;
  std::vector<size_t> pieces;
};

TEST(ShowFileTest, SendsTheFileUnchangedInPiecesOf256ThenThePrompt) {
  for (const PieceCase& row : {PieceCase{300, {256, 44}}, PieceCase{256, {256}},
                               PieceCase{513, {256, 256, 1}}, PieceCase{0, {}}}) {
    SCOPED_TRACE(row.file_size);
    ShownFileCall call;
    std::string file = Bytes(row.file_size);
    testing::WriteFile(call.dir / "SCREEN.ANS", file);
    call.h.line.input = "\r";
    ShowFile(call.h.ctx, "  SCREEN.ANS ", 1, 1);
    // Compares the leading writes, as the later ones belong to the prompt. For 513 bytes they must
    // be 256, 256 and 1; for an empty file the range is empty and the prompt is all that is sent.
    std::vector<size_t> first(call.h.line.write_sizes.begin(),
                              call.h.line.write_sizes.begin() + row.pieces.size());
    EXPECT_EQ(first, row.pieces);
    EXPECT_EQ(call.h.Sent(), file + PromptAlone());
  }
}

TEST(ShowFileTest, KeysTypedMeanwhileDoNotStopTheFile) {
  ShownFileCall call;
  // 600 bytes go as 256, 256 and 88, hence the three local Enters; one left over could end the
  // prompt before the caller's x is taken.
  std::string file = Bytes(600);
  testing::WriteFile(call.dir / "SCREEN.ANS", file);
  // Three pieces: one local key is taken and dropped before each.
  call.h.keyboard.Type("\r\r\r");
  call.h.line.input = "x\r";
  ShowFile(call.h.ctx, "SCREEN.ANS", 1, 1);
  EXPECT_EQ(call.h.Sent().substr(0, file.size()), file);
  EXPECT_TRUE(call.h.keyboard.keys.empty()) << "one local Enter dropped per piece";
  EXPECT_EQ(call.h.ctx.InputText, "x") << "the caller's keys waited for the prompt";
}

TEST(ShowFileTest, MissingFileIsReportedWithoutThePrompt) {
  ShownFileCall call;
  ShowFile(call.h.ctx, "NOSUCH.ANS", 1, 1);
  EXPECT_NE(call.h.Sent().find("File not found!"), std::string::npos) << call.h.Sent();
  EXPECT_NE(call.h.Sent().find('\a'), std::string::npos) << "with a bell";
  EXPECT_EQ(call.h.Sent().find("to Continue"), std::string::npos);
  EXPECT_EQ(call.h.clock.slept_ms(), 2000);
}

// The local screen's row that holds `text`, 0 when none does.
int RowOf(const machine::VideoMemory& memory, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    std::string line;
    for (int col = 1; col <= 80; ++col) line += static_cast<char>(memory.At(row, col).ch);
    if (line.find(text) != std::string::npos) return row;
  }
  return 0;
}

TEST(PressEnterTest, NonAnsiCallerGetsThePromptOneLineDown) {
  // From row 10 the prompt lands on 11 and MARK stays put. From row 23 the prompt stays on 23 and
  // MARK is pushed up to 22.
  for (int16_t row : {10, 23}) {
    SCOPED_TRACE(row);
    DoorHarness h;
    h.RemoteCall();
    h.ctx.call.AnsiTerminal = 0;
    Display(h.ctx, "MARK", kLightGray, {.Row = row, .Col = 1});
    // Drops what Display sent, so that the search below sees the output of PressEnter alone.
    h.line.sent.clear();
    h.line.input = "\r";
    PressEnter(h.ctx);
    const machine::VideoMemory& memory = h.local.memory;
    int prompt_row = row == 23 ? 23 : row + 1;
    int mark_row = row == 23 ? 22 : row;  // the bottom row scrolls up once
    EXPECT_EQ(RowOf(memory, "Press (ENTER) to Continue"), prompt_row);
    EXPECT_EQ(RowOf(memory, "MARK"), mark_row);
    std::string prompt = std::string(27, ' ') + " Press (ENTER) to Continue ";
    size_t at = h.Sent().find(prompt);
    ASSERT_NE(at, std::string::npos) << h.Sent();
    EXPECT_EQ(h.ctx.cursor.CursorRow, prompt_row);
  }
}

TEST(PressEnterTest, NonAnsiCallerOnRow10GetsOneLineBreakBeforeThePrompt) {
  DoorHarness h;
  h.RemoteCall();
  h.ctx.call.AnsiTerminal = 0;
  h.ctx.cursor.CursorRow = 10;
  h.ctx.cursor.CursorCol = 5;
  h.line.input = "\r";
  PressEnter(h.ctx);
  std::string sent = h.Sent();
  size_t prompt = sent.find(" Press (ENTER) to Continue ");
  ASSERT_NE(prompt, std::string::npos);
  std::string before = sent.substr(0, prompt);
  // Equal first and last positions mean one line break, but they are also equal when there is
  // none, as both are then npos; the next check rules that out.
  EXPECT_EQ(before.find("\r\n"), before.rfind("\r\n")) << "exactly one line break: " << before;
  EXPECT_NE(before.find("\r\n"), std::string::npos);
}

TEST(DetectTerminalTest, LocalCallIsAnsiWithoutAskingTheLine) {
  DoorHarness h;
  h.ctx.call.LocalMode = 1;
  h.ctx.call.AnsiTerminal = 0;
  DetectTerminal(h.ctx);
  EXPECT_EQ(h.ctx.call.AnsiTerminal, -1);
  EXPECT_EQ(h.Sent(), "");
  EXPECT_EQ(h.clock.slept_ms(), 0);
}

struct DetectCase {
  const char* name;
  int answered_request;  // 0: none
  std::string reply;
  int16_t expected_ansi;
  int requests;
  int64_t slept_ms;
};

TEST(DetectTerminalTest, CursorReportDecidesWithinTwoWindows) {
  // Sleep is counted in whole windows of 2000: a reply that comes at once still costs the first
  // window in full. In the last row the literal is split because a hex escape swallows all hex
  // digits that follow it, here the 12 of the reply.
  const DetectCase rows[] = {
      {"first request answered", 1, "\x1b[12;1R", -1, 1, 2000},
      {"second request answered", 2, "\x1b[12;1R", -1, 2, 4000},
      {"never answered", 0, "", 0, 2, 4000},
      {"answer without a bracket", 1,
       "\x1b"
       "12;1R",
       0, 2, 4000},
  };
  for (const DetectCase& row : rows) {
    SCOPED_TRACE(row.name);
    DoorHarness h;
    h.RemoteCall();
    h.ctx.call.AnsiTerminal = 0;  // as the drop file said
    int requests = 0;
    // Answers from inside the write, so the reply is there when the wait begins. Counting starts
    // at 1, so a row with answered_request 0 gets no reply.
    h.line.on_write = [&](std::string_view bytes) {
      if (bytes != "\x1b[6n") return;
      if (++requests == row.answered_request) h.line.input += row.reply;
    };
    h.line.input = "typed ahead";
    DetectTerminal(h.ctx);
    EXPECT_EQ(h.ctx.call.AnsiTerminal, row.expected_ansi);
    EXPECT_EQ(requests, row.requests);
    EXPECT_EQ(h.clock.slept_ms(), row.slept_ms);
    EXPECT_EQ(h.line.input, "") << "what the caller typed meanwhile is consumed";
  }
}

// Silence leaves the value as it was: the table above starts at 0 and ends at 0, and here -1 stays
// -1.
TEST(DetectTerminalTest, NoAnswerKeepsAnAnsiValueFromTheDropFile) {
  DoorHarness h;
  h.RemoteCall();
  h.ctx.call.AnsiTerminal = -1;
  DetectTerminal(h.ctx);
  EXPECT_EQ(h.ctx.call.AnsiTerminal, -1);
  EXPECT_EQ(h.Sent(), "\x1b[6n\x1b[6n");
}

TEST(TopTenPromptTest, DamagedDataFileIsDeletedAndReported) {
  ShownFileCall call;
  testing::WriteFile(call.dir / "MARBLEQ.BUL", "SHORT\r\n");  // 7 bytes
  call.h.line.input = "\r";
  TopTenPrompt(call.h.ctx, "N");
  EXPECT_NE(call.h.Sent().find("Sorry, couldn't find the Top Ten List!"), std::string::npos)
      << call.h.Sent();
  EXPECT_NE(call.h.Sent().find("to Continue"), std::string::npos);
  EXPECT_FALSE(testing::ReadFile(call.dir / "MARBLEQ.BUL").has_value()) << "deleted";
}

}  // namespace
}  // namespace mq::door

namespace mq::door {
namespace {

// A bulletin of 14 lines, as the top-ten routines write one.
std::string FourteenLines() {
  std::string bytes;
  for (int n = 1; n <= 14; ++n) bytes += "line " + std::to_string(n) + "\r\n";
  return bytes;
}

TEST(LeagueTopTenPromptTest, ShowsTheLeaguesBulletinAsTheTopTenBulletinIsShown) {
  std::string board_own;
  {
    // The block ends this call and its directory before the second call sets up its own.
    ShownFileCall call;
    // The first line names the bulletin to show. The long second line sets this file apart from
    // the 7-byte one above, which counts as damaged.
    testing::WriteFile(call.dir / "MARBLEQ.BUL", "OWN.BLT\r\n" + std::string(100, 'x') + "\r\n");
    testing::WriteFile(call.dir / "OWN.BLT", FourteenLines());
    call.h.line.input = "\r";
    TopTenPrompt(call.h.ctx, "N");
    board_own = call.h.Sent();
  }
  ShownFileCall call;
  std::filesystem::create_directory(call.dir / "BLT");
  testing::WriteFile(call.dir / "BLT/LEAGUE.TXT", FourteenLines());
  call.h.line.input = "\r";
  // The name comes in lower case with a backslash while the disk has BLT/LEAGUE.TXT, so the lookup
  // has to bridge both differences.
  LeagueTopTenPrompt(call.h.ctx, "blt\\league.txt");
  // The top-ten prompt clears the screen once more before it reads its data file.
  std::string clear = call.h.Sent().substr(0, call.h.Sent().find("\x1b[2J") + 4);
  EXPECT_EQ(clear + call.h.Sent(), board_own);
}

TEST(LeagueTopTenPromptTest, ABulletinThatIsMissingOrShortIsNotShown) {
  ShownFileCall call;
  LeagueTopTenPrompt(call.h.ctx, "LEAGUE.BLT");
  std::string thirteen = FourteenLines();
  testing::WriteFile(call.dir / "LEAGUE.BLT", thirteen.substr(0, thirteen.rfind("line 14")));
  LeagueTopTenPrompt(call.h.ctx, "LEAGUE.BLT");
  // This name exists but is a directory, and must be refused like a missing file.
  std::filesystem::create_directory(call.dir / "DIR.BLT");
  LeagueTopTenPrompt(call.h.ctx, "DIR.BLT");
  EXPECT_EQ(call.h.Sent(), "");
}

}  // namespace
}  // namespace mq::door
