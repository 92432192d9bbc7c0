// League packets written and read back: every field, names of any bytes, and every way a packet
// can be wrong, each with the text the league log gives it. Any packet cut short is cut short,
// whatever pieces it comes in.
#include "league/packet.h"

#include <gtest/gtest.h>

#include "league/packet_file.h"
#include "support/scratch_dir.h"

#include <string>
#include <vector>

namespace mq::league {
namespace {

// Takes packets through PacketWriter and PacketReader, comparing the bytes written and the rows,
// header and fault text read back. Header(), Row() and Written() make packets through the writer;
// GoodLines() and Sealed() build the same format by hand, so a test can spoil one line and still
// seal it with a matching checksum. ReadAll() feeds the bytes whole or in pieces and gathers what
// the reader reports. The last test does the same from files on disk.
const std::string kQuestions(64, 'a');

// Filled by position, so the values follow the field order of PacketHeader. GoodLines() spells out
// the same values and has to change along with them.
PacketHeader Header(PacketKind kind = PacketKind::kScores) {
  return {kind,           "Marble League", {21, 1, 101, 0},
          "Quartz Board", 20261221103000,  "2026-12-21T10:30:00+01:00",
          kQuestions};
}

// Leaves the row's board unset: in scores the reader takes it from the header, and the standings
// tests set it themselves. The score must fit the counts, as 33 does for 1 right of 3, or the
// reader refuses the row.
PacketRow Row(std::string name, int answered, int right, int score) {
  PacketRow row;
  row.name = std::move(name);
  row.answered = answered;
  row.right = right;
  row.score = score;
  row.last_played = "12-21-2026";
  return row;
}

std::string Written(const PacketHeader& header, const std::vector<PacketRow>& rows) {
  std::string bytes;
  PacketWriter writer(header, [&bytes](std::string_view piece) { bytes += piece; });
  for (const PacketRow& row : rows) writer.Row(row);
  // The end line carries the row count, so this has to come after the last row.
  writer.Finish();
  return bytes;
}

struct Read {
  PacketFault fault;
  std::string detail;
  std::vector<PacketRow> rows;
  PacketHeader header;
};

Read ReadAll(std::string_view bytes, size_t piece = SIZE_MAX) {
  Read read;
  PacketReader reader([&read](const PacketRow& row) { read.rows.push_back(row); });
  // With the default piece the loop runs once: substr clamps the length, and the position then
  // jumps to SIZE_MAX, past the end. Empty input is never fed at all.
  for (size_t at = 0; at < bytes.size(); at += piece) reader.Feed(bytes.substr(at, piece));
  // Marks the end of the input, where a packet still incomplete counts as cut short.
  reader.Finish();
  read.fault = reader.fault();
  read.detail = FaultText(reader);
  read.header = reader.header();
  return read;
}

// The lines, each ended CR LF, with their checksum line.
std::string Sealed(const std::vector<std::string>& lines) {
  std::string bytes;
  // The line ends go in before the sum is taken, because the checksum covers them too; its own
  // line stays outside.
  for (const std::string& line : lines) bytes += line + "\r\n";
  Crc32 crc;
  crc.Add(bytes);
  return bytes + "crc32 " + Hex8(crc.value()) + "\r\n";
}

// Element i is line i + 1 of the packet, the number the fault texts give.
std::vector<std::string> GoodLines() {
  return {"MARBLEQ-LEAGUE 1",
          "kind scores",
          "league \"Marble League\"",
          "from 21:1/101",
          "board \"Quartz Board\"",
          "sequence 20261221103000",
          "time 2026-12-21T10:30:00+01:00",
          "questions " + kQuestions,
          "row \"Nora Glassby\" 3 1 33 12-21-2026",
          "end 1"};
}

TEST(PacketTest, WrittenAsTheFormatSays) {
  // Compared with lines built by hand, since a writer and a reader that shared one mistake would
  // still pass a round trip.
  EXPECT_EQ(Written(Header(), {Row("Nora Glassby", 3, 1, 33)}), Sealed(GoodLines()));
}

TEST(PacketTest, ScoresComeBackWithEveryFieldAndTheSenderAsEachRowsBoard) {
  // The names hold a comma, quotes, a backslash and high bytes, and the counts reach the limit of
  // 32767. One literal is broken after \xA4 because the a that follows would otherwise be read as
  // another hex digit.
  std::vector<PacketRow> rows = {Row("Smith, John", 12, 9, 75),
                                 Row("O'Neil \"Ace\" \\ Jr", 1, 0, 0),
                                 Row("Jos\x82 Pe\xA4"
                                     "a \xDB\xFF",
                                     32767, 32767, 100)};
  Read read = ReadAll(Written(Header(), rows));
  ASSERT_EQ(read.fault, PacketFault::kNone) << read.detail;
  EXPECT_EQ(read.header.kind, PacketKind::kScores);
  EXPECT_EQ(read.header.league, "Marble League");
  EXPECT_EQ(read.header.from, (FtnAddress{21, 1, 101, 0}));
  EXPECT_EQ(read.header.board, "Quartz Board");
  EXPECT_EQ(read.header.sequence, 20261221103000u);
  EXPECT_EQ(read.header.time, "2026-12-21T10:30:00+01:00");
  EXPECT_EQ(read.header.questions, kQuestions);
  // Stops the test here on a mismatch, as the loop below indexes both lists.
  ASSERT_EQ(read.rows.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(read.rows[i].name, rows[i].name);
    EXPECT_EQ(read.rows[i].answered, rows[i].answered);
    EXPECT_EQ(read.rows[i].right, rows[i].right);
    EXPECT_EQ(read.rows[i].score, rows[i].score);
    EXPECT_EQ(read.rows[i].last_played, "12-21-2026");
    // Row() set no board, so this value can only come from the packet's from line.
    EXPECT_EQ(read.rows[i].board_address, (FtnAddress{21, 1, 101, 0}));
    EXPECT_EQ(read.rows[i].board, "Quartz Board");
  }
}

TEST(PacketTest, StandingsNameEachRowsBoard) {
  PacketRow row = Row("Ada Pebble", 2, 1, 50);
  // Differs from the sender's 21:1/101, so a reader that copied the header's address into the row
  // would be caught.
  row.board_address = {21, 1, 102, 0};
  row.board = "Agate \"Board\"";
  std::string bytes = Written(Header(PacketKind::kStandings), {row});
  EXPECT_NE(
      bytes.find("row \"Ada Pebble\" 2 1 50 12-21-2026 21:1/102 \"Agate \\x22Board\\x22\"\r\n"),
      std::string::npos);
  Read read = ReadAll(bytes);
  ASSERT_EQ(read.fault, PacketFault::kNone) << read.detail;
  ASSERT_EQ(read.rows.size(), 1u);
  EXPECT_EQ(read.rows[0].board_address, (FtnAddress{21, 1, 102, 0}));
  EXPECT_EQ(read.rows[0].board, "Agate \"Board\"");
}

TEST(PacketTest, EveryPrefixIsCutShortInPiecesOfAnySize) {
  std::string bytes = Written(Header(), {Row("Nora Glassby", 3, 1, 33), Row("Ada", 0, 0, 0)});
  // Starts with no bytes at all and ends one byte short, where only the last LF is lacking. A
  // partial first line, too, is cut short and not a foreign file.
  for (size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_EQ(ReadAll(bytes.substr(0, length)).fault, PacketFault::kCutShort) << length;
  }
  // At a piece of 1 the words, escapes and CR LF pairs are all split between calls, so the reader
  // must carry its state from one Feed to the next.
  for (size_t piece = 1; piece <= bytes.size(); ++piece) {
    Read read = ReadAll(bytes, piece);
    EXPECT_EQ(read.fault, PacketFault::kNone) << piece;
    EXPECT_EQ(read.rows.size(), 2u) << piece;
  }
}

TEST(PacketTest, ABytesChangeOnTheWayIsABadChecksum) {
  std::string bytes = Written(Header(), {Row("Nora Glassby", 3, 1, 33)});
  size_t checksum_line = bytes.rfind("crc32 ");
  for (size_t at = 17; at < checksum_line; ++at) {
    // Line ends are left alone, since changing one alters how the bytes fall into lines.
    if (bytes[at] == '\r' || bytes[at] == '\n') continue;
    std::string damaged = bytes;
    // Turns the k of "kind" into j, for example. That line is then wrong in itself, yet the
    // checksum must be the fault reported, so a bad field may not be announced ahead of it.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    EXPECT_EQ(ReadAll(damaged).detail, "bad checksum: the packet was damaged on the way") << at;
  }
  std::string damaged = bytes;
  // The 6 skips "crc32 " to reach the eight digits. With a g among them the value is no hex
  // number, which counts as a bad checksum too.
  damaged.replace(checksum_line + 6, 8, "0000000g");
  EXPECT_EQ(ReadAll(damaged).fault, PacketFault::kBadChecksum);
}

TEST(PacketTest, TheFirstLineTellsAPacketAndItsVersion) {
  struct Case {
    std::string first;
    std::string detail;
  };
  // A version that is a number gets a text of its own, and 10 must not be taken for 1 by its first
  // digit. A word in its place, or none, means this is no league packet.
  const Case cases[] = {
      {"MARBLEQ-LEAGUE 2", "format version 2, where this board reads version 1"},
      {"MARBLEQ-LEAGUE 10", "format version 10, where this board reads version 1"},
      {"MARBLEQ-LEAGUE one", "not a league packet"},
      {"MARBLEQ-LEAGUE", "not a league packet"},
      {"marbleq-league 1", "not a league packet"},
      {"PK\x03\x04", "not a league packet"},
      {"", "not a league packet"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = GoodLines();
    lines[0] = c.first;
    EXPECT_EQ(ReadAll(Sealed(lines)).detail, c.detail) << c.first;
  }
  // No line end within 5000 bytes: on the first line this is neither an overlong line nor a cut
  // packet, but something foreign.
  EXPECT_EQ(ReadAll(std::string(5000, 'x')).detail, "not a league packet");
}

TEST(PacketTest, EveryFieldIsCheckedUnderAGoodChecksum) {
  struct Case {
    size_t line;  // 1 is the first line; 0 adds a line before the end line
    std::string text;
    std::string detail;
  };
  const Case cases[] = {
      {2, "kind stats", "line 2: the kind \"stats\" is neither scores nor standings"},
      {2, "from 21:1/101", "line 2: \"from\" where the kind line belongs"},
      {3, "league \"\"",
       "line 3: the league is no quoted text of 1 to 40 printable ASCII characters"},
      {3, "league \"Caf\\xe9\"",
       "line 3: the league is no quoted text of 1 to 40 printable ASCII characters"},
      {3, "league Marble",
       "line 3: the league is no quoted text of 1 to 40 printable ASCII characters"},
      {4, "from 21:1", "line 4: the sender \"21:1\" is no FTN address"},
      {5, "board \"" + std::string(41, 'B') + "\"",
       "line 5: the board is no quoted text of 1 to 40 printable ASCII characters"},
      {6, "sequence 0", "line 6: the sequence \"0\" is no number from 1 up"},
      {6, "sequence 1234567890123456789",
       "line 6: the sequence \"1234567890123456789\" is no number from 1 up"},
      {7, "time 2026-12-21 10:30", "line 7: the time line holds one word"},
      {7, "time 2026-12-21T10:30:00",
       "line 7: the time \"2026-12-21T10:30:00\" is no yyyy-mm-ddThh:mm:ss+hh:mm"},
      {8, "questions abc", "line 8: the question file's fingerprint \"abc\" is no 64 hex digits"},
      {9, "row \"Nora\" 3 1 33", "line 9: a row of 4 fields (5 belong in scores)"},
      {9, "row \"\" 3 1 33 12-21-2026", "line 9: a player's name of 0 bytes (1 to 60 fit)"},
      {9, "row \"" + std::string(61, 'n') + "\" 3 1 33 12-21-2026",
       "line 9: a player's name of 61 bytes (1 to 60 fit)"},
      {9, "row \"a\\x07b\" 3 1 33 12-21-2026",
       "line 9: the name \"a\\x07b\" holds a control character"},
      {9, "row Nora 3 1 33 12-21-2026", "line 9: the player's name is no quoted text"},
      {9, "row \"Nora\" 40000 1 0 12-21-2026",
       "line 9: the answered count \"40000\" is no number from 0 to 32767"},
      {9, "row \"Nora\" 3 -1 0 12-21-2026",
       "line 9: the right count \"-1\" is no number from 0 to 32767"},
      {9, "row \"Nora\" 2 3 100 12-21-2026", "line 9: 3 right of 2 answered"},
      {9, "row \"Nora\" 3 1 50 12-21-2026",
       "line 9: the score 50 is not that of 1 right of 3 (33)"},
      {9, "row \"Nora\" 3 1 x 12-21-2026", "line 9: the score \"x\" is no number"},
      {9, "row \"Nora\" 3 1 33 2026-12-21", "line 9: the date \"2026-12-21\" is no mm-dd-yyyy"},
      {9, "rows \"Nora\" 3 1 33 12-21-2026",
       "line 9: \"rows\" where a row or the end line belongs"},
      {9, "row  \"Nora\" 3 1 33 12-21-2026",
       "line 9: not a line of league words (printable ASCII, single blanks, closed quotes)"},
      {9, "row \"Nora\x82\" 3 1 33 12-21-2026",
       "line 9: not a line of league words (printable ASCII, single blanks, closed quotes)"},
      {10, "end 5", "line 10: the end line says 5 rows, the packet holds 1"},
      {10, "end", "line 10: the end line holds no row count"},
      {10, "row \"Ada\" 0 0 0 12-21-2026", "line 11: the checksum line before the end line"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = GoodLines();
    lines[c.line - 1] = c.text;
    // Sealed after the change, so the checksum matches and the fault of the field itself comes to
    // light.
    EXPECT_EQ(ReadAll(Sealed(lines)).detail, c.detail) << c.text;
  }
}

TEST(PacketTest, WhatComesAroundTheChecksumLine) {
  std::vector<std::string> lines = GoodLines();
  lines.push_back("row \"Ada\" 0 0 0 12-21-2026");
  EXPECT_EQ(ReadAll(Sealed(lines)).detail, "line 11: \"row\" where the checksum line belongs");
  lines = GoodLines();
  lines.pop_back();
  EXPECT_EQ(ReadAll(Sealed(lines)).detail, "line 10: the checksum line before the end line");
  std::string good = Sealed(GoodLines());
  // A single byte is enough, even without a line end.
  EXPECT_EQ(ReadAll(good + "x").detail, "line 12: bytes after the checksum line");
  lines = GoodLines();
  // The name is also far over 60 bytes, but the limit on the line is met first.
  lines[8] = "row \"" + std::string(1100, 'n') + "\" 3 1 33 12-21-2026";
  EXPECT_EQ(ReadAll(Sealed(lines)).detail, "line 9 is longer than 1024 bytes");
  // In pieces of 100 no single Feed exceeds the limit, so the length has to be added up across
  // calls.
  EXPECT_EQ(ReadAll(Sealed(lines), 100).detail, "line 9 is longer than 1024 bytes");
  std::string bare_lf = good;
  // Erasing the CR leaves its LF at the same position, so the search can go on from there without
  // skipping anything.
  for (size_t at = bare_lf.find("\r\n"); at != std::string::npos; at = bare_lf.find("\r\n", at)) {
    bare_lf.erase(at, 1);
  }
  // Lines ended by a bare LF are still told apart, but the sum was taken over bytes that included
  // the CRs.
  EXPECT_EQ(ReadAll(bare_lf).fault, PacketFault::kBadChecksum) << "the checksum covers the bytes";
}

TEST(PacketTest, StandingsHoldTenRowsAtMost) {
  PacketHeader header = Header(PacketKind::kStandings);
  std::vector<PacketRow> rows(11, Row("Nora", 1, 1, 100));
  // A row of standings names its own board, which Row() leaves out.
  for (PacketRow& row : rows) {
    row.board_address = {21, 1, 101, 0};
    row.board = "Quartz Board";
  }
  std::vector<PacketRow> ten(rows.begin(), rows.begin() + 10);
  EXPECT_EQ(ReadAll(Written(header, ten)).fault, PacketFault::kNone);
  EXPECT_EQ(ReadAll(Written(header, rows)).detail, "line 19: more than ten rows in standings");
  // The same eleven rows pass as scores: the limit belongs to standings alone.
  std::string scores = Written(Header(), std::vector<PacketRow>(11, Row("Nora", 1, 1, 100)));
  EXPECT_EQ(ReadAll(scores).fault, PacketFault::kNone);
}

TEST(PacketTest, PacketsInTurnAreReadOneAtATime) {
  std::string first = Written(Header(), {Row("Nora", 1, 1, 100)});
  std::string second = Written(Header(PacketKind::kStandings), {});
  std::string both = first + second;
  // With false the reader stops behind the checksum line instead of faulting what follows. The
  // first packet holds a row, so an empty callback must be accepted as well.
  PacketReader one({}, false);
  // The count returned is where the next packet begins, which the second reader relies on below.
  EXPECT_EQ(one.Feed(both), first.size());
  EXPECT_TRUE(one.whole());
  PacketReader two({}, false);
  EXPECT_EQ(two.Feed(std::string_view(both).substr(first.size())), second.size());
  EXPECT_TRUE(two.whole());
  EXPECT_EQ(two.header().kind, PacketKind::kStandings);
}

TEST(PacketTest, PacketFilesReadAPieceAtATime) {
  testing::ScratchDir dir;
  std::vector<PacketRow> rows(6000, Row("Nora Glassby", 3, 1, 33));
  std::string big = Written(Header(), rows);
  // Guards the test itself: a smaller file might be read in one piece and prove nothing about the
  // joins.
  ASSERT_GT(big.size(), 200000u) << "several pieces";
  struct Case {
    std::string bytes;
    std::string detail;
  };
  const Case cases[] = {
      {big, "whole"},
      {big + "\r\n", "line 6011: bytes after the checksum line"},
      {std::string(300000, 'x'), "not a league packet"},
      {big.substr(0, 150000), "cut short: the bytes end before the checksum line"},
  };
  for (const Case& c : cases) {
    testing::WriteFile(dir / "p.mql", c.bytes);
    size_t seen = 0;
    PacketReader reader = ReadPacketFile(dir / "p.mql", [&seen](const PacketRow&) { ++seen; });
    EXPECT_EQ(FaultText(reader), c.detail);
    // The row count is held to only for a whole packet; a faulty one may stop before its last row.
    if (reader.whole()) {
      EXPECT_EQ(seen, rows.size());
    }
  }
  // A file that is not there reads like an empty one: no bytes came, so the packet is cut short.
  EXPECT_EQ(FaultText(ReadPacketFile(dir / "missing.mql")),
            "cut short: the bytes end before the checksum line");
}

}  // namespace
}  // namespace mq::league
