// Whole calls of the game with a known question file: the questions asked, the daily limit, and
// the player file and top-ten files the calls leave behind, checked byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "e2e/game_call.h"

namespace mq::testing {
namespace {

// Columns 48 to 69 of row 21: the right, wrong and score counters at columns 48, 57 and 66.
std::string CounterCells(int right, int wrong, int score) {
  std::string cells(22, ' ');
  auto put = [&](size_t at, int value) {
    std::string text = " " + std::to_string(value);
    cells.replace(at, text.size(), text);
  };
  put(0, right);
  put(9, wrong);
  put(18, score);
  return cells;
}

TEST(GameCallTest, FirstCallOfANewPlayerWritesTheRecordAndTheBulletins) {
  KnownGame game;
  game.dir.DoorSysFor("JOHN SMITH III");
  // At twice the speed the call ends well within the first minute of 10:00.
  GameCall call(game.dir.Door({"MARBLEQ.CFG", "/FD"}, 2));
  call.Open();
  call.Answer(1, "blue", true);
  call.Answer(2, "SILVER", false);
  call.Answer(3, "Honey", true);
  call.Quit(4);
  call.Finish();

  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord("JOHN SMITH III", kToday, 3, "CIC"));
  EXPECT_EQ(game.dir.Lines("PLAYER.DAT").at(2), "3");
  EXPECT_FALSE(game.dir.Read("PLAYER.TMP").has_value());
  EXPECT_FALSE(game.dir.Read("PLAYER.KEP").has_value());
  // Two right of three: 66.7 per cent, shown as 67; the new entry's name in name case.
  std::vector<TopTenRow> rows{{67, "John Smith III"}};
  EXPECT_EQ(game.dir.Read("MARBLEQ.BUL"), TopTenData(rows));
  EXPECT_EQ(game.dir.Lines("MARBLEQ.BUL").at(1), " 67 ,John Smith III");
  EXPECT_EQ(game.dir.Read("MARBLEQ.BLT"), PlainBulletin(rows, "12-21-2026 at 10:00"));
  EXPECT_EQ(game.dir.Lines("MARBLEQ.BLT").at(3),
            "           1. John Smith III                                    67");
  EXPECT_EQ(game.dir.Read("MARBLEQG.BLT"), GraphicsBulletin(rows, "12-21-2026 at 10:00"));
  EXPECT_TRUE(call.Sent("1. John Smith III")) << "the plain bulletin is shown";
}

// Ada before and Tom after the caller: their records keep their place and their bytes.
const std::string kAdaRecord = PlayerRecord("Ada Pebble", "12-20-2026", 2, "CI", "kept");
const std::string kTomRecord = PlayerRecord("Tom Stone", kToday, 10, "IIIIICCCCCCC");

TEST(GameCallTest, ReturningPlayerOnTheSameDateGetsThreeMoreAfterSeven) {
  KnownGame game;
  std::string before =
      kAdaRecord + PlayerRecord(kNora, kToday, 7, "CCCICCI", "his own") + kTomRecord;
  game.dir.Write("PLAYER.DAT", before);
  GameCall call(game.dir.Door());
  call.Open();
  call.AwaitQuestion(8);
  // Five right and two wrong so far: 71 per cent.
  EXPECT_EQ(ScreenCells(call.caller(), 21, 48, 22), CounterCells(5, 2, 71));
  call.Answer(8, "ice", true);
  call.Answer(9, "6", false);
  call.Answer(10, "DOVE", true);
  call.AwaitLimitMessage();
  call.Finish();

  for (int n : {1, 7, 11, 12}) EXPECT_FALSE(call.Sent(Known(n).text)) << "question " << n;
  std::string after =
      kAdaRecord + PlayerRecord(kNora, kToday, 10, "CCCICCICIC", "his own") + kTomRecord;
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), after);
  EXPECT_EQ(game.dir.Read("PLAYER.KEP"), before);
  EXPECT_EQ(game.dir.Read("PLAYER.TMP"), after);
  EXPECT_EQ(game.dir.Read("MARBLEQ.BUL"), TopTenData({{70, kNora}}));
}

TEST(GameCallTest, ReturningPlayerOnALaterDateStartsTheDayAtZeroAndMeetsTheFileEnd) {
  KnownGame game;
  std::string before = kAdaRecord + PlayerRecord(kNora, "12-20-2026", 7, "CCCICCI") + kTomRecord;
  game.dir.Write("PLAYER.DAT", before);
  GameCall call(game.dir.Door());
  call.Open();
  call.Answer(8, "ICE", true);
  call.Answer(9, "7", true);
  call.Answer(10, "dove", true);
  call.Answer(11, "cold", true);
  call.Answer(12, "rain", true);
  // The file ends after five answers of today: the limit message all the same.
  call.AwaitLimitMessage();
  call.Finish();

  std::string after = kAdaRecord + PlayerRecord(kNora, kToday, 5, "CCCICCICCCCC") + kTomRecord;
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), after);
  EXPECT_EQ(game.dir.Read("PLAYER.KEP"), before);
  EXPECT_EQ(game.dir.Read("PLAYER.TMP"), after);
  EXPECT_EQ(game.dir.Read("MARBLEQ.BUL"), TopTenData({{83, kNora}}));
}

TEST(GameCallTest, CallerWithTenAnswersTodaySeesTheLimitBeforeAnyQuestion) {
  KnownGame game;
  std::string before = kAdaRecord + PlayerRecord(kNora, kToday, 10, "CCCCCCIIII");
  game.dir.Write("PLAYER.DAT", before);
  GameCall call(game.dir.Door());
  call.Open();
  call.AwaitLimitMessage();
  call.Finish();

  for (const KnownQuestion& q : kKnownQuestions) EXPECT_FALSE(call.Sent(q.text)) << q.text;
  EXPECT_LT(call.Received().rfind(kPressEnter, call.Received().find(kLimitLine1)),
            call.Received().find(kLimitLine1))
      << "the message follows the question screen";
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), before);
  EXPECT_EQ(game.dir.Read("PLAYER.KEP"), before);
  EXPECT_EQ(game.dir.Read("MARBLEQ.BUL"), TopTenData({{60, kNora}}));
}

TEST(GameCallTest, QuitAtTheFirstQuestionOfAFirstCallKeepsAnEmptyRecord) {
  KnownGame game;
  GameCall call(game.dir.Door());
  call.Open();
  call.Quit(1);
  call.Finish();

  EXPECT_FALSE(call.Sent("CORRECT")) << "QUIT is not judged";
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 0, ""));
  // A score of 0 does not enter a list of "NO NAME" rows with 0.
  EXPECT_EQ(game.dir.Read("MARBLEQ.BUL"), TopTenData({}));
  std::vector<std::string> bulletin = game.dir.Lines("MARBLEQ.BLT");
  ASSERT_EQ(bulletin.size(), 14u);
  EXPECT_EQ(bulletin[12], "          10. NO NAME                                            0");
}

// A terminal that answers the ANSI query too late is turned away: its listed score stays, and
// only the missing bulletin is made, from the list as it stands, to be shown.
TEST(GameCallTest, CallerWithoutAnsiLeavesThePlayerFileAndTheTopTenList) {
  KnownGame game;
  std::string players = kAdaRecord + PlayerRecord(kNora, kToday, 3, "CCC");
  game.dir.Write("PLAYER.DAT", players);
  std::string list = "MARBLEQ.BLT\r\n 90 ,Ada Pebble\r\n 80 ,NORA GLASSBY\r\n 40 ,Tom Stone\r\n";
  for (int row = 4; row <= 10; ++row) list += "0,NO NAME\r\n";
  game.dir.Write("MARBLEQ.BUL", list);
  GameCall call(game.dir.Door());
  call.caller().AnswerCursorRequests(false);
  ASSERT_TRUE(call.caller().WaitForText("THIS DOOR REQUIRES ANSI GRAPHICS")) << call.Tail();
  call.Finish();

  EXPECT_FALSE(call.Sent(Known(1).text));
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), players);
  EXPECT_FALSE(game.dir.Read("PLAYER.TMP").has_value());
  EXPECT_FALSE(game.dir.Read("PLAYER.KEP").has_value());
  EXPECT_EQ(game.dir.Read("MARBLEQ.BUL"), list);
  std::vector<TopTenRow> rows{{90, "Ada Pebble"}, {80, "NORA GLASSBY"}, {40, "Tom Stone"}};
  EXPECT_EQ(game.dir.Read("MARBLEQ.BLT"), PlainBulletin(rows, "12-21-2026 at 10:00"));
  EXPECT_EQ(game.dir.Read("MARBLEQG.BLT"), GraphicsBulletin(rows, "12-21-2026 at 10:00"));
  EXPECT_TRUE(call.Sent("2. NORA GLASSBY")) << "the list is shown as it stands";
}

TEST(GameCallTest, CarrierLostDuringAQuestionSavesWhatWasAnsweredBefore) {
  KnownGame game;
  GameCall call(game.dir.Door());
  call.Open();
  call.Answer(1, "BLUE", true);
  call.Answer(2, "GOLD", false);
  call.AwaitQuestion(3);
  call.caller().Type("HON");
  ASSERT_TRUE(Eventually(call.caller(), [&] {
    return ScreenCells(call.caller(), 21, 15, 5) == "HON**";
  })) << "the typing is echoed over the mask";
  call.caller().HangUp();
  EXPECT_EQ(call.caller().WaitForExit(), 0);

  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 2, "CI"));
  EXPECT_EQ(game.dir.Read("MARBLEQ.BUL"), TopTenData({{50, kNora}}));
  EXPECT_EQ(game.dir.Lines("DOOR.SYS").size(), 52u) << "the drop file is written back";
}

TEST(GameCallTest, LetterCaseDoesNotMatterButBlanksDo) {
  KnownGame game;
  GameCall call(game.dir.Door());
  call.Open();
  call.Answer(1, "bLuE", true);
  call.Answer(2, "Mercury", true);
  // The field holds five characters: a leading blank leaves " HONE".
  call.Answer(3, " HONEY", false);
  call.AwaitQuestion(4);
  EXPECT_EQ(ScreenCells(call.caller(), 21, 15, 10), "*** ***** ") << "the mask of ICE CREAM";
  size_t bells = std::count(call.Received().begin(), call.Received().end(), '\a');
  call.caller().Type("ice  cream\r");
  call.AwaitVerdict(false, 4);
  EXPECT_GT(std::count(call.Received().begin(), call.Received().end(), '\a'), bells)
      << "the tenth character rings the bell";
  call.Quit(5);
  call.Finish();

  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 4, "CCII"));
  EXPECT_EQ(game.dir.Read("MARBLEQ.BUL"), TopTenData({{50, kNora}}));
}

TEST(GameCallTest, AnswerStillOpenAfter400SecondsIsMinusOneAndWrong) {
  KnownGame game;
  constexpr double kSpeed = 50;  // 400 s in 8 s; keys every 10 fake seconds keep the idle limit off
  GameCall call(game.dir.Door({"MARBLEQ.CFG", "/FD"}, kSpeed));
  call.Open();
  call.AwaitQuestion(1);
  auto asked = std::chrono::steady_clock::now();
  auto seconds_since_asked = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
  };
  while (!call.Sent("CORRECT") && seconds_since_asked() < 30 && call.caller().Running()) {
    call.caller().Type("x\b");
    call.caller().Collect(200);
  }
  call.AwaitVerdict(false, 1, 1000);
  // The program's clock cannot be ahead of ours: 400 fake seconds take at least 8 real ones.
  EXPECT_GE(seconds_since_asked(), 400 / kSpeed - 0.3);
  call.Quit(2);
  call.Finish();

  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 1, "I"));
}

// Terminals send DEL for Backspace and escape sequences for the cursor and function keys.
TEST(GameCallTest, CallerErasesWithDeleteAndKeySequencesAreNotTyped) {
  struct Row {
    std::string typed;  // at question n, the row's number
    bool right;
  };
  const Row rows[] = {
      {"BLUX\177E", true},                   // DEL erases the X
      {"MERC\x1b[AURY", true},               // cursor up
      {"HO\x1bOBNEY", true},                 // cursor down in application mode
      {"ICE\x1b[1;5C CREAM\x1b[15~", true},  // Ctrl-Right, F5
      {"JUPP\bITER", true},                  // BS erases as before
  };
  KnownGame game;
  GameCall call(game.dir.Door());
  // At the opening screen's press-ENTER prompt, which echoes nothing, erasing sends nothing.
  ASSERT_TRUE(WaitForNth(call.caller(), kPressEnter, 1)) << call.Tail();
  call.caller().Type("xy\x7f\b");
  call.Open();
  size_t first = call.Received().find(kPressEnter);
  size_t second = call.Received().find(kPressEnter, first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(call.Received().substr(first, second - first).find('\b'), std::string::npos);
  for (int n = 1; n <= 5; ++n) call.Answer(n, rows[n - 1].typed, rows[n - 1].right);
  call.Quit(6);
  call.Finish();

  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 5, "CCCCC"));
}

struct EscapeCase {
  const char* name;
  const char* question;
  const char* answer;  // begins with what follows an escape in a key's sequence
  friend void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }
};

class EscapeThenAnswerCallTest : public ::testing::TestWithParam<EscapeCase> {};

// The caller presses Escape by itself and types the answer a moment later: the answer keeps its
// first letters and is right.
TEST_P(EscapeThenAnswerCallTest, AnswerTypedAfterAPauseKeepsItsLetters) {
  const EscapeCase& c = GetParam();
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  dir.Write("MARBLEQ.DAT", "2\r\n" + std::string(c.question) + "," + c.answer +
                               "\r\nWhat do bees make?,HONEY\r\n");
  // The door's clock runs at 0.4 times real time: the second the caller waits after Escape is
  // 400 ms to the door, a human pause, and ample time for the door to read the Escape alone.
  GameCall call(dir.Door({"MARBLEQ.CFG", "/FD"}, 0.4));
  call.Open();
  const std::string mask(std::string(c.answer).size(), '*');
  ASSERT_TRUE(Eventually(call.caller(), [&] {
    return call.caller().Screen().Shows(c.question) &&
           ScreenCells(call.caller(), 21, 15, static_cast<int>(mask.size())) == mask;
  })) << call.Tail();
  call.caller().Type("\x1b");
  call.caller().Collect(1000);
  call.caller().Type(std::string(c.answer) + "\r");
  call.AwaitVerdict(true, 1);
  call.caller().HangUp();
  EXPECT_EQ(call.caller().WaitForExit(), 0);
  std::vector<std::string> player = dir.Lines("PLAYER.DAT");
  ASSERT_EQ(player.size(), 6u);
  EXPECT_EQ(player[4], "\"CORRECT\"");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EscapeThenAnswerCallTest,
    ::testing::Values(EscapeCase{"LetterO", "Which is the capital of Norway?", "OSLO"},
                      EscapeCase{"Bracket", "How is a quoted slip marked?", "[SIC]"}),
    [](const ::testing::TestParamInfo<EscapeCase>& param) { return param.param.name; });

// QUIT is four characters: at an answer of one or three it still ends the questions uncounted.
TEST(GameCallTest, QuitAtAShortAnswerEndsTheGameWithoutCountingIt) {
  for (const char* answered : {"CCCCC", "CCCCCI"}) {
    int n = static_cast<int>(std::string(answered).size()) + 1;
    SCOPED_TRACE(Known(n).answer);
    ASSERT_LT(std::string(Known(n).answer).size(), 4u);
    KnownGame game;
    game.dir.Write("PLAYER.DAT", PlayerRecord(kNora, "12-20-2026", 3, answered));
    GameCall call(game.dir.Door());
    call.Open();
    call.Quit(n);
    call.Finish();

    EXPECT_FALSE(call.Sent("CORRECT")) << "QUIT is not judged";
    EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 0, answered));
  }
}

// Keys past a full field ring the bell once for what arrives together, not once per key: a
// paste of 100 KB costs a few bytes instead of megabytes.
TEST(GameCallTest, PasteIntoAFullFieldSendsBackABoundedNumberOfBytes) {
  KnownGame game;
  GameCall call(game.dir.Door());
  call.Open();
  call.AwaitQuestion(1);
  size_t before = call.Received().size();
  call.caller().Type("BLUE" + std::string(100000, 'E') + "\r");
  call.AwaitVerdict(true, 1);
  std::string answer_bytes = call.Received().substr(before);
  size_t bells = std::count(answer_bytes.begin(), answer_bytes.end(), '\a');
  RecordProperty("bytes_sent_back", static_cast<int>(answer_bytes.size()));
  RecordProperty("bells", static_cast<int>(bells));
  EXPECT_LT(answer_bytes.size(), 10000u) << bells << " bells";
  EXPECT_GE(bells, 1u);
  call.Quit(2);
  call.Finish();

  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 1, "C"));
}

// What Display sends an ANSI colour caller: the position, the colour, the text, the reset.
const std::string kGrey = "\x1b[0;37;40m";
std::string Shown(int row, int col, const std::string& text, const std::string& colour = kGrey) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f" + colour + text +
         "\x1b[0m";
}
// What a clear of `width` columns sends: the blanks in white on black between two moves.
std::string Cleared(int row, int col, int width) {
  std::string move = Shown(row, col, "", "\x1b[0;30;40m");
  return move + "\x1b[1;37;40m" + std::string(static_cast<size_t>(width), ' ') + move;
}

// A 20,000-character answer in the question file: from the question to the answer prompt the
// caller gets a row's worth of bytes, not 22 bytes for every character of the mask.
TEST(GameCallTest, MaskOfALongAnswerCostsARowOfBytes) {
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  const std::string question = "Which answer is twenty thousand letters long?";
  dir.Write("MARBLEQ.DAT", "1\r\n" + question + "," + std::string(20000, 'Z') + "\r\n");
  GameCall call(dir.Door());
  call.Open();
  const std::string prompt = Shown(21, 15, "");
  size_t asked = std::string::npos, prompted = std::string::npos;
  ASSERT_TRUE(Eventually(call.caller(), [&] {
    asked = call.Received().find(Shown(18, 5, question));
    if (asked != std::string::npos) prompted = call.Received().find(prompt, asked);
    return prompted != std::string::npos;
  })) << call.Tail();
  RecordProperty("bytes_question_to_prompt", static_cast<int>(prompted - asked));
  EXPECT_LT(prompted - asked, 400u);
  EXPECT_EQ(ScreenCells(call.caller(), 21, 15, 66), std::string(66, '*'));
  call.caller().Type("QUIT\r");
  call.Finish();
}

// From the answer prompt to the next question, byte for byte: the echo, the line break of Enter,
// the answer area cleared over the whole field (at least four columns, for QUIT), the score
// field over 3 columns after a right answer and 4 after a wrong one, the counters, the verdict,
// its clear, and the question rows cleared.
TEST(GameCallTest, RightAndWrongAnswersSendExactlyTheseBytes) {
  struct Row {
    int n;
    std::string typed;
    bool right;
    int correct, incorrect, score;  // after the answer
    int field;                      // the answer field's width
  };
  const Row rows[] = {
      {5, "jupiter", true, 4, 1, 80, 7},
      {6, "1234", false, 4, 2, 67, 4},
      {7, "cow", true, 5, 2, 71, 4},
      {8, "ICY", false, 5, 3, 62, 4},
  };
  KnownGame game;
  game.dir.Write("PLAYER.DAT", PlayerRecord(kNora, "12-20-2026", 4, "CCIC"));
  GameCall call(game.dir.Door());
  call.Open();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.n);
    call.Answer(row.n, row.typed, row.right);
    call.AwaitQuestion(row.n + 1);
    if (::testing::Test::HasFatalFailure()) return;
    std::string answer = Known(row.n).answer;
    std::string expected = Shown(21, 15, "");
    for (size_t i = 0; i < row.typed.size(); ++i)
      expected += Shown(21, static_cast<int>(15 + i), row.typed.substr(i, 1));
    std::string word = row.right ? "CORRECT" : "INCORRECT";
    int question = static_cast<int>(std::string(Known(row.n).text).size());
    expected += "\r\n" + Cleared(21, 15, row.field) + Cleared(21, 66, row.right ? 3 : 4) +
                Shown(21, 48, " " + std::to_string(row.correct)) + "\r\n" +
                Shown(21, 57, " " + std::to_string(row.incorrect)) + "\r\n" +
                Shown(21, 66, " " + std::to_string(row.score)) + "\r\n" + Shown(21, 15, word) +
                "\r\n" + Cleared(21, 15, static_cast<int>(word.size())) + Cleared(18, 5, question) +
                Cleared(19, 5, question) + Shown(18, 5, Known(row.n + 1).text);
    // The bytes after the mask, which goes out in one piece.
    std::string mask = Shown(21, 15, std::string(answer.size(), '*'));
    size_t asked = call.Received().find(Shown(18, 5, Known(row.n).text));
    ASSERT_NE(asked, std::string::npos);
    size_t from = call.Received().find(mask, asked);
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(call.Received().substr(from + mask.size(), expected.size()), expected);
  }
  call.Quit(9);
  call.Finish();
  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 4, "CCICCICI"));
}

// The answer is compared whole: blanks around it in the question file count, nothing is trimmed.
TEST(GameCallTest, AnswersWithBlanksAroundThemAreComparedWithTheirBlanks) {
  struct Row {
    const char* answer;  // quoted in the question file
    const char* typed;
    bool right;
  };
  const Row rows[] = {
      {" BLUE", " blue", true}, {" BLUE", "BLUE", false},  {" BLUE", "BLUE ", false},
      {"BLUE ", "BLUE ", true}, {"BLUE ", "BLUE", false},  {" RED ", " Red ", true},
      {" RED ", "RED", false},  {"  SEA", "SEA  ", false}, {"  SEA", "  SEA", true},
  };
  constexpr int kRows = sizeof rows / sizeof rows[0];
  auto question = [](int n) { return "Blank question number " + std::to_string(n) + "?"; };
  GameDir dir;
  dir.DropFile("DOOR.SYS");
  std::string file = std::to_string(kRows) + "\r\n";
  for (int n = 1; n <= kRows; ++n) file += question(n) + ",\"" + rows[n - 1].answer + "\"\r\n";
  dir.Write("MARBLEQ.DAT", file);
  GameCall call(dir.Door());
  call.Open();
  for (int n = 1; n <= kRows; ++n) {
    SCOPED_TRACE(question(n));
    ASSERT_TRUE(call.caller().WaitForText(question(n))) << call.Tail();
    call.caller().Type(std::string(rows[n - 1].typed) + "\r");
    call.AwaitVerdict(rows[n - 1].right, n);
  }
  call.AwaitLimitMessage();
  call.Finish();
}

// Text that the question screen leaves on rows 18 and 19 is cleared under every passed-over
// question, on both rows and over the question's width only, before the first question asked.
TEST(GameCallTest, PassedOverQuestionsClearRows18And19OverTheirWidth) {
  KnownGame game;
  std::string row18, row19;
  for (int i = 0; i < 8; ++i) row18 += "ABCDEFGHIJ", row19 += "0123456789";
  game.dir.Write("TIMEL.ANS", "\x1b[2J\x1b[18;1H" + row18 + "\x1b[19;1H" + row19);
  game.dir.Write("PLAYER.DAT", PlayerRecord(kNora, "12-20-2026", 2, "CI"));
  GameCall call(game.dir.Door());
  call.Open();
  call.AwaitQuestion(3);
  // Questions 1 and 2 were passed over; the longer of them has 42 characters (columns 5 to 46).
  ASSERT_EQ(std::string(Known(2).text).size(), 42u);
  std::string question = Known(3).text;
  EXPECT_EQ(
      ScreenCells(call.caller(), 18, 1, 80),
      row18.substr(0, 4) + question + std::string(42 - question.size(), ' ') + row18.substr(46));
  EXPECT_EQ(ScreenCells(call.caller(), 19, 1, 80),
            row19.substr(0, 4) + std::string(42, ' ') + row19.substr(46));
  call.Quit(3);
  call.Finish();
}

TEST(GameCallTest, CompletedCycleStartsAgainAtQuestionOneWithTheOldTotalsOnScreen) {
  KnownGame game;
  game.dir.Write("PLAYER.DAT", PlayerRecord(kNora, "12-20-2026", 4, "CCCCCCCCCIII", "x"));
  GameCall call(game.dir.Door());
  call.Open();
  call.AwaitQuestion(1);
  EXPECT_EQ(ScreenCells(call.caller(), 21, 48, 22), CounterCells(9, 3, 75));
  call.Answer(1, "BLUE", true);
  call.AwaitQuestion(2);
  // Ten right and three wrong: 76.9 per cent.
  EXPECT_EQ(ScreenCells(call.caller(), 21, 48, 22), CounterCells(10, 3, 77));
  call.Quit(2);
  call.Finish();

  EXPECT_EQ(game.dir.Read("PLAYER.DAT"), PlayerRecord(kNora, kToday, 1, "C", "x"));
  EXPECT_EQ(game.dir.Read("MARBLEQ.BUL"), TopTenData({{77, kNora}}));
}

}  // namespace
}  // namespace mq::testing

namespace mq::testing {
namespace {

// Player p (0 to 15) answers questions 1 to 4, question j right when bit j of p is set, then
// quits: every player leaves a different record, and a score of 25 per right answer.
std::string NodePlayer(int p) {
  return "CALLER " + std::to_string(p + 1);
}
std::string NodeAnswers(int p) {
  std::string answers;
  for (int j = 0; j < 4; ++j) answers += (p >> j & 1) ? 'C' : 'I';
  return answers;
}

void PlayOnNode(const GameDir& dir, int node, int p) {
  std::string node_dir = "node" + std::to_string(node);
  dir.DoorSysFor(NodePlayer(p), node_dir + "/DOOR.SYS");
  GameCall call(dir.Door({"NODE" + std::to_string(node) + ".CFG", "/FD"}));
  call.Open();
  for (int j = 0; j < 4; ++j) {
    bool right = NodeAnswers(p)[j] == 'C';
    call.Answer(j + 1, right ? Known(j + 1).answer : "Z", right);
  }
  call.Quit(5);
  call.Finish();
}

TEST(GameCallTest, SixteenPlayersOnEightNodesSharingTheDirectory) {
  GameDir dir;
  UseKnownQuestions(dir);
  constexpr int kNodes = 8;
  for (int node = 1; node <= kNodes; ++node) {
    // Each node's drop file in a folder of its own, named in another letter case.
    std::filesystem::create_directory(dir.Path("node" + std::to_string(node)));
    dir.Write("NODE" + std::to_string(node) + ".CFG",
              ConfigFor("NODE" + std::to_string(node) + "/DOOR.SYS"));
  }
  // Every node takes two callers, one after the other; the nodes run at the same time.
  std::vector<std::thread> nodes;
  for (int node = 1; node <= kNodes; ++node) {
    nodes.emplace_back([&dir, node] {
      PlayOnNode(dir, node, node - 1);
      PlayOnNode(dir, node, node - 1 + kNodes);
    });
  }
  for (std::thread& node : nodes) node.join();

  // Each record whole and once, in the order the calls ended.
  std::vector<std::string> lines = dir.Lines("PLAYER.DAT");
  constexpr size_t kRecordLines = 4 + kKnownCount;
  ASSERT_EQ(lines.size(), 16 * kRecordLines) << dir.Read("PLAYER.DAT").value_or("");
  std::map<std::string, int> expected;
  for (int p = 0; p < 16; ++p) expected[PlayerRecord(NodePlayer(p), kToday, 4, NodeAnswers(p))] = p;
  std::set<int> found;
  for (size_t first = 0; first < lines.size(); first += kRecordLines) {
    std::string record;
    for (size_t line = first; line < first + kRecordLines; ++line) record += lines[line] + "\r\n";
    auto match = expected.find(record);
    ASSERT_NE(match, expected.end()) << record;
    EXPECT_TRUE(found.insert(match->second).second) << "twice:\n" << record;
  }
  EXPECT_EQ(found.size(), 16u);
  EXPECT_TRUE(dir.Read("PLAYER.DAT").value().ends_with("\r\n"));

  // The best ten of the sixteen scores, each row a player with that score.
  std::vector<std::string> list = dir.Lines("MARBLEQ.BUL");
  ASSERT_EQ(list.size(), 11u) << dir.Read("MARBLEQ.BUL").value_or("");
  EXPECT_EQ(list[0], "MARBLEQ.BLT");
  std::vector<int> scores;
  std::set<std::string> names;
  for (size_t row = 1; row < list.size(); ++row) {
    size_t comma = list[row].find(',');
    ASSERT_NE(comma, std::string::npos) << list[row];
    int score = std::stoi(list[row].substr(0, comma));
    std::string name = list[row].substr(comma + 1);
    EXPECT_EQ(list[row].substr(0, comma), " " + std::to_string(score) + " ");
    scores.push_back(score);
    names.insert(name);
    int p = name.rfind("Caller ", 0) == 0 ? std::stoi(name.substr(7)) - 1 : -1;
    ASSERT_TRUE(p >= 0 && p < 16) << list[row];
    std::string answers = NodeAnswers(p);
    EXPECT_EQ(25 * std::count(answers.begin(), answers.end(), 'C'), score) << list[row];
  }
  EXPECT_EQ(scores, (std::vector<int>{100, 75, 75, 75, 75, 50, 50, 50, 50, 50}));
  EXPECT_EQ(names.size(), 10u);
  EXPECT_EQ(dir.Lines("MARBLEQ.BLT").size(), 14u);
  EXPECT_EQ(dir.Lines("MARBLEQG.BLT").size(), 14u);
}

}  // namespace
}  // namespace mq::testing
