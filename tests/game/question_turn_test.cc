#include "game/question_turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "door/output.h"
#include "door/show_file.h"
#include "fakes/door_harness.h"
#include "game/game_state.h"
#include "game/question_file.h"
#include "support/scratch_dir.h"
#include "support/terminal_screen.h"

namespace mq::game {
namespace {

// The mask shows the answer's length; the field takes QUIT even where the answer is shorter.
TEST(QuestionTurnTest, AnswerFieldTakesAtLeastQuit) {
  struct Row {
    const char* answer;
    int16_t width;
  };
  for (const Row& row : {Row{"", 4}, Row{"8", 4}, Row{"ICE", 4}, Row{"BLUE", 4}, Row{"HONEY", 5},
                         Row{"ICE CREAM", 9}}) {
    EXPECT_EQ(AnswerFieldWidth(row.answer), row.width) << row.answer;
  }
}

constexpr char kLimitLine1[] = "MAXIMUM OF 10 QUESTIONS HAVE BE ANSWERED FOR TODAY";

// A question text of `width` characters, told apart by its first letter.
std::string QuestionOfWidth(size_t width, char letter) {
  return std::string(1, letter) + std::string(width - 2, '-') + "?";
}

// A question file of `count` questions holding one line per text, each answered HONEY.
std::string QuestionFileOf(int count, const std::vector<std::string>& texts) {
  std::string bytes = std::to_string(count) + "\r\n";
  for (const std::string& text : texts) bytes += text + ",HONEY\r\n";
  return bytes;
}

// The question screen with every cell of rows 17 to 20 drawn, so that any clear shows.
std::string FullQuestionScreen() {
  std::string bytes = "\x1b[2J";
  for (int row = 17; row <= 20; ++row) {
    bytes += "\x1b[" + std::to_string(row) + ";1H";
    for (int col = 1; col <= 80; ++col) bytes += static_cast<char>('A' + (row + col) % 26);
  }
  return bytes;
}

struct Sent {
  std::string bytes;
  std::vector<size_t> writes;  // the length of each write, in order
};

// The question turns of a player whose next question is `next_question`, who quits at the first
// question asked.
Sent TurnsUntilQuit(int16_t count, int next_question) {
  fakes::DoorHarness h;
  h.RemoteCall();
  h.line.input = "\rQUIT\r";
  GameState state;
  state.QuestionCount = count;
  MakeStatusList(state);
  state.NextQuestion = next_question;
  AskQuestions(h.ctx, state);
  return {h.Sent(), h.line.write_sizes};
}

// The reference: the question screen, then rows 18 and 19 cleared over the width of every line
// passed over, one line after the other, as the turns once did it.
std::string PerLinePassingOver(int next_question) {
  fakes::DoorHarness h;
  h.RemoteCall();
  h.line.input = "\r";
  QuestionFile file = QuestionFile::Open();
  door::ShowFile(h.ctx, "TIMEL.ANS", 1, 1);
  file.ReadCount();
  for (int n = 1; n < next_question && !file.AtEnd(); ++n) {
    auto width = static_cast<int16_t>(file.ReadQuestionLine().Question.size());
    door::ClrMol(h.ctx, 18, 5, width, 0);
    door::ClrMol(h.ctx, 19, 5, width, 0);
  }
  return h.Sent();
}

// Where the first write holding `text` begins, from `from` on.
size_t WriteHolding(const Sent& sent, const std::string& text, size_t from) {
  size_t at = 0;
  for (size_t size : sent.writes) {
    if (at >= from && sent.bytes.substr(at, size).find(text) != std::string::npos) return at;
    at += size;
  }
  return std::string::npos;
}

std::string FirstDifference(const testing::TerminalScreen& a, const testing::TerminalScreen& b) {
  for (int row = 1; row <= testing::TerminalScreen::kRows; ++row) {
    for (int col = 1; col <= testing::TerminalScreen::kColumns; ++col) {
      testing::ScreenCell x = a.Cell(row, col), y = b.Cell(row, col);
      if (x.byte != y.byte || x.fore != y.fore || x.back != y.back || x.blink != y.blink) {
        return "row " + std::to_string(row) + ", column " + std::to_string(col) + ": '" +
               std::string(1, x.byte) + "' against '" + std::string(1, y.byte) + "'";
      }
    }
  }
  if (a.CursorRow() != b.CursorRow() || a.CursorColumn() != b.CursorColumn()) return "the cursor";
  return "";
}

// The caller's last screen equals, cell for cell, the one the per-line clearing left: the turns'
// bytes up to the end of the question screen, then the reference's clears, then the turns' bytes
// from the first question (or the limit message) on.
TEST(QuestionTurnTest, PassedOverLinesLeaveTheScreenAsOneClearPerLineDid) {
  const std::string q10 = QuestionOfWidth(10, 'a'), q42 = QuestionOfWidth(42, 'b'),
                    q75 = QuestionOfWidth(75, 'c'), q76 = QuestionOfWidth(76, 'd'),
                    q80 = QuestionOfWidth(80, 'e'), q23 = QuestionOfWidth(23, 'f'),
                    asked = "What do bees make?";
  struct Row {
    const char* what;
    int count;
    std::vector<std::string> texts;
    int next_question;
    std::string first_shown;  // the first question asked, or the limit message
  } rows[] = {
      {"nothing passed over", 2, {asked, q10}, 1, asked},
      {"the wider of two", 3, {q10, q42, asked}, 3, asked},
      {"a wider one first", 3, {q42, q10, asked}, 3, asked},
      {"up to column 79, not past it", 6, {q10, q75, q76, q80, q23, asked}, 6, asked},
      {"none that fits", 3, {q76, q80, asked}, 3, asked},
      {"a file ending before the next question", 5, {q10, q42, q76}, 5, kLimitLine1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    testing::ScratchDir dir;
    testing::CurrentDir here(dir.path());
    testing::WriteFile(dir / "MARBLEQ.DAT", QuestionFileOf(row.count, row.texts));
    testing::WriteFile(dir / "TIMEL.ANS", FullQuestionScreen());
    Sent turns = TurnsUntilQuit(static_cast<int16_t>(row.count), row.next_question);
    std::string reference = PerLinePassingOver(row.next_question);
    // The reference without its clears: the question screen and its prompt.
    std::string screen_part = PerLinePassingOver(1);
    ASSERT_EQ(turns.bytes.substr(0, screen_part.size()), screen_part);
    size_t first = WriteHolding(turns, row.first_shown, screen_part.size());
    ASSERT_NE(first, std::string::npos);
    reference += turns.bytes.substr(first);

    testing::TerminalScreen seen, expected;
    seen.Feed(turns.bytes);
    expected.Feed(reference);
    EXPECT_EQ(FirstDifference(seen, expected), "");
    EXPECT_TRUE(seen.Shows(row.first_shown));
  }
}

// A player far into the file sees the first question after as many bytes as a new player.
TEST(QuestionTurnTest, TheBytesBeforeTheFirstQuestionDoNotGrowWithTheLinesPassedOver) {
  constexpr int kCount = 4000;
  std::vector<std::string> texts;
  for (int n = 1; n <= kCount; ++n) {
    texts.push_back("Question " + std::to_string(n) +
                    std::string(static_cast<size_t>(n % 60), '.'));
  }
  testing::ScratchDir dir;
  testing::CurrentDir here(dir.path());
  testing::WriteFile(dir / "MARBLEQ.DAT", QuestionFileOf(kCount, texts));
  testing::WriteFile(dir / "TIMEL.ANS",
                     testing::ReadFile(std::string(MQ_SOURCE_DIR) + "/sample/TIMEL.ANS").value());
  auto bytes_until_asked = [&](int n) {
    std::string sent = TurnsUntilQuit(kCount, n).bytes;
    size_t at = sent.find(texts[static_cast<size_t>(n - 1)] + "\x1b");
    EXPECT_NE(at, std::string::npos) << n;
    return static_cast<double>(at + texts[static_cast<size_t>(n - 1)].size());
  };
  double first = bytes_until_asked(1), far = bytes_until_asked(kCount);
  EXPECT_LE(far, 1.1 * first) << first << " bytes before question 1, " << far << " before "
                              << kCount;
}

// Row 21 full of letters, so that every cell the mask draws shows.
void FillAnswerRow(fakes::DoorHarness& h) {
  door::Display(h.ctx, std::string(80, 'x'), 7, {.Row = 21, .Col = 1});
  h.line.sent.clear();
}

// The mask as one Display per character draws it; Display puts what lies past column 80 there.
void MaskCharacterByCharacter(door::DoorContext& ctx, const std::string& answer) {
  for (size_t k = 1; k <= answer.size(); ++k) {
    door::Display(ctx, answer[k - 1] != ' ' ? "*" : " ", 7,
                  {.Row = 21, .Col = static_cast<int16_t>(14 + k)});
  }
}

// The screens, the sysop's model and the cursor are those of a mask drawn character by character,
// and the bytes no longer grow 22 to a character: the whole mask goes out in one piece.
TEST(QuestionTurnTest, AnswerMaskLeavesTheScreensAsOneDisplayPerCharacterDid) {
  struct Row {
    const char* what;
    std::string answer;
  } rows[] = {
      {"one word", "HONEY"},
      {"two words", "ICE CREAM"},
      {"blanks at both ends", " RED  SEA "},
      {"to column 79", std::string(65, 'A')},
      {"to column 80", std::string(66, 'A')},
      {"one past column 80", std::string(67, 'A')},
      {"past column 80, ending in a blank", std::string(70, 'A') + " "},
      {"past column 80, a blank on column 80", std::string(65, 'A') + " " + std::string(9, 'B')},
      {"20,000 characters", std::string(20000, 'Z')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fakes::DoorHarness turn, reference;
    for (fakes::DoorHarness* h : {&turn, &reference}) {
      h->RemoteCall();
      FillAnswerRow(*h);
    }
    ShowAnswerMask(turn.ctx, row.answer);
    MaskCharacterByCharacter(reference.ctx, row.answer);

    testing::TerminalScreen seen, expected;
    seen.Feed("\x1b[21;1f" + std::string(80, 'x') + turn.Sent());
    expected.Feed("\x1b[21;1f" + std::string(80, 'x') + reference.Sent());
    EXPECT_EQ(FirstDifference(seen, expected), "");
    for (int col = 1; col <= 80; ++col) {
      EXPECT_EQ(turn.local.memory.At(21, col), reference.local.memory.At(21, col)) << col;
    }
    EXPECT_EQ(turn.ctx.cursor.CursorRow, reference.ctx.cursor.CursorRow);
    EXPECT_EQ(turn.ctx.cursor.CursorCol, reference.ctx.cursor.CursorCol);
    EXPECT_EQ(turn.local.writer.Col(), reference.local.writer.Col());
    size_t shown = std::min<size_t>(row.answer.size(), 66);
    EXPECT_LE(turn.Sent().size(), shown + 32) << "one move, one colour, the mask, one reset";
  }
}

}  // namespace
}  // namespace mq::game
