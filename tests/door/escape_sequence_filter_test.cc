#include "door/escape_sequence_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mq::door {
namespace {

// The bytes that `filter` keeps of `bytes`, all received at `ms_of_day`.
std::string Kept(EscapeSequenceFilter& filter, const std::string& bytes, int32_t ms_of_day = 0) {
  std::string kept;
  for (char c : bytes) {
    // A plain char may be signed; the cast passes 0x9b on as 155 and not as a negative number.
    if (filter.Keep(static_cast<uint8_t>(c), ms_of_day)) kept += c;
  }
  return kept;
}

TEST(EscapeSequenceFilterTest, DropsKeySequencesWholeAndKeepsText) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string kept;
  };
  // After escape and [ the bytes are dropped up to and including the final one, so 1;5C vanishes
  // whole. Escape and O take just one more byte: HO, escape, OB, NEY gives HONEY. Control keys and
  // high bytes end a sequence and are kept, while a new escape starts over.
  const Row rows[] = {
      {"plain text", "BLUE 7!", "BLUE 7!"},
      {"control keys pass", "AB\b\x7f\r", "AB\b\x7f\r"},
      {"cursor up", "ME\x1b[ARCURY", "MERCURY"},
      {"all four cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", ""},
      {"application cursor keys", "HO\x1bOBNEY", "HONEY"},
      {"function keys", "\x1bOP\x1b[15~\x1b[21~X", "X"},
      {"parameters and intermediates", "A\x1b[1;5C\x1b[?25h\x1b[2 qB", "AB"},
      {"late cursor-position report", "\x1b[24;80RYES", "YES"},
      {"escape alone", "\x1b", ""},
      {"escape then a letter", "\x1bX", "X"},
      {"escape twice", "\x1b\x1b[AZ", "Z"},
      {"enter inside a sequence ends it", "\x1b[1\rA", "\rA"},
      {"escape inside a sequence starts the next", "\x1b[1\x1b[BC", "C"},
      {"delete inside a sequence counts", "\x1b[\x7f", "\x7f"},
      {"enter after a single shift counts", "\x1bO\r", "\r"},
      {"high bytes end a sequence", "\x1b[\x9b", "\x9b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new filter for each row, because the row with a lone escape leaves a sequence open.
    EscapeSequenceFilter filter;
    EXPECT_EQ(Kept(filter, row.bytes), row.kept);
  }
}

// The state stays between reads and between input fields: the filter is kept for the call.
TEST(EscapeSequenceFilterTest, SequenceSplitBetweenReadsIsStillDropped) {
  for (const char* first : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO"}) {
    SCOPED_TRACE(first);
    EscapeSequenceFilter filter;
    std::string head(first);
    // Each rest finishes its own head and adds an E, the one byte that should come through: A ends
    // the single shift, [A completes a lone escape, and 5D completes the bracket forms.
    std::string rest = head == "\x1bO" ? "AE" : (head == "\x1b" ? "[AE" : "5DE");
    EXPECT_EQ(Kept(filter, "BLU" + head, 1000), "BLU");
    EXPECT_EQ(Kept(filter, rest, 1000 + EscapeSequenceFilter::kSequenceMilliseconds), "E");
  }
}

// Escape pressed by itself and typing later: "OHIO" is not a single shift and "OH" is kept.
TEST(EscapeSequenceFilterTest, UnfinishedSequenceExpiresAndTheNextByteCounts) {
  struct Row {
    int32_t escape_at;
    int32_t typed_at;
    std::string kept;
  };
  // The limit itself is still in time; one millisecond more is too late. In the midnight rows
  // escape comes 100 ms before the day ends, so typed_at is the smaller number and the filter has
  // to allow for the wrap at 86400000.
  constexpr int32_t kLimit = EscapeSequenceFilter::kSequenceMilliseconds;
  const Row rows[] = {
      {5000, 5000 + kLimit, "IO"},
      {5000, 5000 + kLimit + 1, "OHIO"},
      {86399900, 86399900 + kLimit - 86400000, "IO"},        // across midnight, in time
      {86399900, 86399900 + kLimit + 1 - 86400000, "OHIO"},  // across midnight, too late
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed_at);
    EscapeSequenceFilter filter;
    EXPECT_EQ(Kept(filter, "\x1b", row.escape_at), "");
    EXPECT_EQ(Kept(filter, "OHIO", row.typed_at), row.kept);
  }
}

// A key's bytes follow its escape within a few tens of milliseconds; what a caller types after
// pressing Escape comes a human pause later and is text, "O" and "[" included.
TEST(EscapeSequenceFilterTest, TypingAfterAnEscapeIsTextAfterTensOfMilliseconds) {
  struct Row {
    int32_t after_ms;  // from the escape to the typing
    std::string typed, kept;
  };
  const Row rows[] = {
      {0, "OSLO", "LO"},    {20, "OSLO", "LO"},    {50, "OSLO", "LO"},
      {51, "OSLO", "OSLO"}, {100, "OSLO", "OSLO"}, {400, "OSLO", "OSLO"},
      {0, "[A]", "]"},      {100, "[A]", "[A]"},   {100, "[1;5C", "[1;5C"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed + " " + std::to_string(row.after_ms) + " ms");
    EscapeSequenceFilter filter;
    EXPECT_EQ(Kept(filter, "\x1b", 7000), "");
    EXPECT_EQ(Kept(filter, row.typed, 7000 + row.after_ms), row.kept);
  }
}

// Bytes that had all arrived before the first of them was taken came in one read, or waited
// while the door was busy: they belong together however late the door takes each of them.
TEST(EscapeSequenceFilterTest, BytesWaitingBehindTheEscapeBelongToItsSequence) {
  struct Row {
    const char* what;
    std::vector<bool> more_waiting;  // for ESC, O, A, Y
    std::string kept;
  };
  const Row rows[] = {
      {"all in one read", {true, true, true, false}, "Y"},
      {"the escape alone", {false, true, true, false}, "OAY"},
      {"the escape and O together, A alone", {true, false, false, false}, "AY"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EscapeSequenceFilter filter;
    std::string kept;
    const std::string bytes = "\x1bOAY";
    for (size_t i = 0; i < bytes.size(); ++i) {
      auto taken_at = static_cast<int32_t>(1000 + 200 * i);  // the door is slow to take each
      if (filter.Keep(static_cast<uint8_t>(bytes[i]), taken_at, row.more_waiting[i])) {
        kept += bytes[i];
      }
    }
    EXPECT_EQ(kept, row.kept);
  }
}

TEST(EscapeSequenceFilterTest, ExpiryCountsFromTheLastByteOfTheSequence) {
  constexpr int32_t kLimit = EscapeSequenceFilter::kSequenceMilliseconds;
  EscapeSequenceFilter filter;
  EXPECT_EQ(Kept(filter, "\x1b", 0), "");
  // Each byte comes exactly kLimit after the one before. The last read is 3 * kLimit after the
  // escape, so a limit counted from the escape would have let the 2 and the ~ through.
  EXPECT_EQ(Kept(filter, "[", kLimit), "");
  EXPECT_EQ(Kept(filter, "2", 2 * kLimit), "");
  EXPECT_EQ(Kept(filter, "~A", 3 * kLimit), "A");
}

// The wait wakes when an unfinished sequence stops waiting for its next byte, not before.
TEST(EscapeSequenceFilterTest, TellsHowLongAnUnfinishedSequenceWaits) {
  constexpr int32_t kLimit = EscapeSequenceFilter::kSequenceMilliseconds;
  struct Row {
    const char* name;
    std::string bytes;
    int32_t typed_at, asked_at;
    int32_t left;
  };
  const Row rows[] = {
      {"text", "AB", 1000, 1000, -1},
      {"a finished sequence", "\x1b[A", 1000, 1000, -1},
      {"an Escape just typed", "\x1b", 1000, 1000, kLimit + 1},
      {"a control sequence under way", "\x1b[1;", 1000, 1020, kLimit + 1 - 20},
      {"a single shift under way", "\x1bO", 1000, 1000 + kLimit, 1},
      {"its time is up", "\x1b[", 1000, 1001 + kLimit, -1},
      {"across midnight", "\x1b", 86399990, 10, kLimit + 1 - 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EscapeSequenceFilter filter;
    Kept(filter, row.bytes, row.typed_at);
    EXPECT_EQ(filter.MillisecondsLeft(row.asked_at), row.left);
  }
}

}  // namespace
}  // namespace mq::door
