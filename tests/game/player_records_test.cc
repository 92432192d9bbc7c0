/*
 * Checks how player records are read from and written to the bytes of a player file, which the
 * tests spell out item by item with Record. Bytes go either through ParsePlayerFile, which returns
 * the records together, or through a PlayerFileReader, which hands them over one Next call at a
 * time; SerializePlayerFile and AppendPlayerRecord turn them back into bytes for comparison.
 * Damage surfaces as a thrown machine::Failure, so the table tests catch it and compare its number
 * or message. The question count passed along sets how many statuses are written and helps decide
 * whether the last record is whole.
 */
#include "game/player_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/failure.h"
#include "player_test_data.h"

namespace mq::game {
namespace {

using testdata::Record;
using S = Status;

TEST(PlayerRecordsTest, ReadsTheRecordsAsTheGameWritesThem) {
  // The two records differ in what could be mixed up: one or two digits in the day count, an empty
  // or a filled reserved text, and statuses partly or fully answered. Both have five statuses, the
  // count passed below, so writing them back neither pads nor cuts and must give the same bytes.
  std::string bytes = Record("JOHN DOE", "12-21-2026", 2, {"C", "I", "", "", ""}) +
                      Record("Mary Major", "12-20-2026", 10, {"C", "C", "C", "C", "I"}, "x y");
  std::vector<PlayerRecord> records = ParsePlayerFile(bytes, 5);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Name, "JOHN DOE");
  EXPECT_EQ(records[0].Date, "12-21-2026");
  EXPECT_EQ(records[0].DayCount, 2);
  EXPECT_EQ(records[0].ReservedText, "");
  EXPECT_EQ(records[0].Statuses, (std::vector<Status>{S::kCorrect, S::kIncorrect, S::kUnanswered,
                                                      S::kUnanswered, S::kUnanswered}));
  EXPECT_EQ(records[1].Name, "Mary Major");
  EXPECT_EQ(records[1].DayCount, 10);
  EXPECT_EQ(records[1].ReservedText, "x y");
  EXPECT_EQ(records[1].Statuses.size(), 5u);
  EXPECT_EQ(SerializePlayerFile(records, 5), bytes);
}

// The record holds two statuses but is written for five questions, so three empty quoted lines are
// added: name, date, day count and reserved text make four lines, and five statuses bring them to
// nine. The day count is the one item written without quotes.
TEST(PlayerRecordsTest, TheExampleRecordHasNineLines) {
  std::vector<PlayerRecord> records = {
      {"JOHN DOE", "12-21-2026", 2, "", {S::kCorrect, S::kIncorrect}}};
  EXPECT_EQ(SerializePlayerFile(records, 5),
            "\"JOHN DOE\"\r\n\"12-21-2026\"\r\n2\r\n\"\"\r\n\"CORRECT\"\r\n\"INCORRECT\"\r\n"
            "\"\"\r\n\"\"\r\n\"\"\r\n");
}

TEST(PlayerRecordsTest, EachRecordKeepsItsOwnNumberOfStatusesAndIsWrittenWithTheCurrentCount) {
  // With a current count of 5, the three statuses of the first record are padded with two empty
  // ones when written, the seven of the second lose their last two, and the third stays as it is.
  // Parsing alone changes none of them, which the sizes 3, 7 and 5 show.
  std::string bytes = Record("Old Timer", "11-02-2026", 3, {"C", "I", "C"}) +
                      Record("Newcomer", "12-21-2026", 4, {"C", "C", "I", "C", "", "", ""}) +
                      Record("Last", "12-21-2026", 1, {"I", "", "", "", ""});
  std::vector<PlayerRecord> records = ParsePlayerFile(bytes, 5);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Statuses.size(), 3u);
  EXPECT_EQ(records[1].Statuses.size(), 7u);
  EXPECT_EQ(records[2].Statuses.size(), 5u);
  EXPECT_EQ(records[1].Name, "Newcomer");
  EXPECT_EQ(records[1].DayCount, 4);
  EXPECT_EQ(records[2].Name, "Last");
  EXPECT_EQ(SerializePlayerFile(records, 5),
            Record("Old Timer", "11-02-2026", 3, {"C", "I", "C", "", ""}) +
                Record("Newcomer", "12-21-2026", 4, {"C", "C", "I", "C", ""}) +
                Record("Last", "12-21-2026", 1, {"I", "", "", "", ""}));
}

TEST(PlayerRecordsTest, FindsRecordStartsThatLookLikeStatuses) {
  // A name that is empty or reads like a status still starts a record: a date follows it.
  std::string bytes = Record("A", "12-21-2026", 1, {"C", ""}) + Record("", "12-21-2026", 2, {"I"}) +
                      Record("CORRECT", "01-01-2027", 3, {"", "", ""});
  // After the first record's CORRECT come two empty items and then a date. The item right before
  // the date is the next record's name, so the first record keeps two statuses and not three. In
  // the same way the last CORRECT is a name because 01-01-2027 follows it.
  std::vector<PlayerRecord> records = ParsePlayerFile(bytes, 3);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Statuses.size(), 2u);
  EXPECT_EQ(records[1].Name, "");
  EXPECT_EQ(records[1].Statuses, std::vector<Status>{S::kIncorrect});
  EXPECT_EQ(records[2].Name, "CORRECT");
  EXPECT_EQ(records[2].Date, "01-01-2027");
  EXPECT_EQ(records[2].Statuses.size(), 3u);
}

TEST(PlayerRecordsTest, AnOddlyWrittenDateIsKeptAsItStands) {
  // The date 21.12.26 does not have the shape of a date, so it cannot mark the start of the second
  // record. The name B does: it is no status text, and so cannot belong to the record before it.
  std::string bytes = Record("A", "12-21-2026", 1, {"C"}) + Record("B", "21.12.26", 2, {"I"});
  std::vector<PlayerRecord> records = ParsePlayerFile(bytes, 1);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].Date, "21.12.26");
  EXPECT_EQ(SerializePlayerFile(records, 1), bytes);
}

TEST(PlayerRecordsTest, EmptyAndBlankFilesHoldNoRecord) {
  // None of these inputs contains an item: spaces, line ends and a closing Ctrl-Z count for
  // nothing. They give an empty list and not a failure, so a player file without content is a
  // valid start.
  for (const char* bytes : {"", "\r\n", "  \r\n\r\n", "\x1a"}) {
    EXPECT_TRUE(ParsePlayerFile(bytes, 5).empty()) << bytes;
  }
  EXPECT_EQ(SerializePlayerFile({}, 5), "");
}

TEST(PlayerRecordsTest, AFileCutShortIsInputPastEnd) {
  // This record is 50 bytes long: 5 for the name line, 14 for the date, 3 for the day count, 4 for
  // the empty reserved text, 11 for CORRECT and 13 for INCORRECT. Cutting off the last 3 bytes
  // takes the closing quote along with the line end, and an open quote makes the last line
  // incomplete.
  const std::string good = Record("A", "12-21-2026", 1, {"C", "I"});
  // A message names the first item that is lacking. Where the file stops after a bare 1, that day
  // count still counts as read although its line end is gone, so the reserved text is reported. A
  // day count in quotes and one of 40000 are both refused as not a number, and the message shows
  // the item as it stands in the file, with its own quotes.
  struct Row {
    std::string bytes;
    std::string message;
  } rows[] = {
      {"\"A\"\r\n", "the record of \"A\" ends before its date"},
      {"\"A\"\r\n\"12-21-2026\"\r\n", "the record of \"A\" ends before its day count"},
      {"\"A\"\r\n\"12-21-2026\"\r\n3\r\n", "the record of \"A\" ends before its reserved text"},
      {"\"A\"\r\n\"12-21-2026\"\r\n3\r\n\"\"\r\n", "the record of \"A\" has no status"},
      {good + "\"B\"\r\n", "the record of \"B\" ends before its date"},
      {good + Record("B", "12-21-2026", 0, {}) + good, "the record of \"B\" has no status"},
      {"\"A\"\r\n\"12-21-2026\"\r\nx\r\n\"\"\r\n\"CORRECT\"\r\n",
       "the day count of \"A\" is not a number: \"x\""},
      {"\"A\"\r\n\"12-21-2026\"\r\n\"3\"\r\n\"\"\r\n\"CORRECT\"\r\n",
       "the day count of \"A\" is not a number: \"\"3\"\""},
      {"\"A\"\r\n\"12-21-2026\"\r\n40000\r\n\"\"\r\n\"CORRECT\"\r\n",
       "the day count of \"A\" is not a number: \"40000\""},
      {good + "\"CORR", "its last line is incomplete"},
      {good.substr(0, good.size() - 3), "its last line is incomplete"},
      {good + "\"B\"\r\n\"12-21-2026\"\r\n1", "the record of \"B\" ends before its reserved text"},
      {good + Record("B", "12-21-2026", 1, {"I"}),
       "the record of \"B\" ends after 1 of 2 statuses"},
      {good + Record("B", "12-21-2026", 1, {"I"}).substr(0, 50),
       "the record of \"B\" ends after 1 of 2 statuses"},
  };
  // The failure is not bound to the end of the file: in one row B has no status although a whole
  // record follows, because the next item already starts that record. The error number is the same
  // for a missing item and for an unreadable day count.
  for (const Row& row : rows) {
    try {
      ParsePlayerFile(row.bytes, 2);
      ADD_FAILURE() << "no failure for " << row.bytes;
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kInputPastEnd);
      EXPECT_EQ(failure.what(), "PLAYER.DAT is cut short: " + row.message);
    }
  }
}

// An editor or another program may leave the last line without its line end: every item is there.
TEST(PlayerRecordsTest, ALastLineWithoutItsLineEndIsWholeWhenItsItemIs) {
  const std::string good =
      Record("A", "12-21-2026", 1, {"C", "I"}) + Record("B", "12-20-2026", 10, {"I", ""});
  // Dropping two bytes removes the line end of the last status but leaves its pair of quotes, so
  // the item is complete. The variants add spaces or a Ctrl-Z after it, or keep the carriage
  // return alone, and must read the same.
  const std::string without_end = good.substr(0, good.size() - 2);
  for (const std::string& bytes :
       {without_end, without_end + "  ", without_end + "\x1a", good.substr(0, good.size() - 1)}) {
    std::vector<PlayerRecord> records = ParsePlayerFile(bytes, 2);
    ASSERT_EQ(records.size(), 2u) << bytes;
    EXPECT_EQ(records[1].Name, "B");
    EXPECT_EQ(records[1].DayCount, 10);
    EXPECT_EQ(records[1].Statuses, (std::vector<Status>{S::kIncorrect, S::kUnanswered})) << bytes;
    EXPECT_EQ(SerializePlayerFile(records, 2), good);
  }
}

// Cut at any length, a file either fails or reads as the whole records it begins with: a cut at
// a line end among the statuses of a record is a cut too, but for the first record, which alone
// cannot be told from one written with fewer questions.
TEST(PlayerRecordsTest, AFileCutAtAnyLengthFailsOrReadsAsItsWholeRecords) {
  const std::string bytes = Record("Ann", "12-21-2026", 3, {"C", "I", "C", ""}) +
                            Record("Bob", "12-20-2026", 10, {"I", "", "", ""});
  const std::vector<PlayerRecord> whole = ParsePlayerFile(bytes, 4);
  for (size_t length = 0; length <= bytes.size(); ++length) {
    std::vector<PlayerRecord> records;
    try {
      records = ParsePlayerFile(bytes.substr(0, length), 4);
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kInputPastEnd) << length;
      // A failure is an accepted outcome at this length, so there are no records to compare.
      continue;
    }
    ASSERT_LE(records.size(), whole.size()) << length;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].Name, whole[i].Name) << length;
      EXPECT_EQ(records[i].DayCount, whole[i].DayCount) << length;
      const std::vector<Status>& statuses = whole[i].Statuses;
      if (records.size() == 1) {
        // This must stop the test before the comparison below, since std::equal walks the whole of
        // the first range and would run past the end of the expected statuses if more had been
        // read than were written.
        ASSERT_LE(records[0].Statuses.size(), statuses.size()) << length;
        EXPECT_TRUE(
            std::equal(records[0].Statuses.begin(), records[0].Statuses.end(), statuses.begin()))
            << length;
      } else {
        EXPECT_EQ(records[i].Statuses, statuses) << length;
      }
    }
  }
}

// The last record is whole with the statuses of the current count, or with as many as the record
// before it (records written while the question file had fewer questions), or more.
TEST(PlayerRecordsTest, TheLastRecordIsWholeWithTheCurrentCountOrThatOfTheRecordBefore) {
  // The statuses are left unanswered because the rule under test depends on how many there are and
  // not on what they say.
  auto statuses = [](int count) {
    return std::vector<std::string>(static_cast<size_t>(count), "");
  };
  auto record = [&](const char* name, int count) {
    return Record(name, "12-21-2026", 1, statuses(count));
  };
  // The last record needs the smaller of the current count and the count of the record before it.
  // With 5 questions, 3 statuses after a record of 3 are enough, while 2 are too few; with 7
  // questions, 3 statuses after a record of 5 are too few, but 4 after a record of 3 will do.
  struct Row {
    std::string bytes;
    int question_count;
    bool whole;
  } rows[] = {
      {record("A", 5), 5, true},
      {record("A", 7), 5, true},
      {record("A", 3) + record("B", 3), 5, true},
      {record("A", 3) + record("B", 5), 7, true},
      {record("A", 3) + record("B", 4), 7, true},
      {record("A", 4), 5, true},  // alone: written before questions were added, or cut
      {record("A", 5) + record("B", 4), 5, false},
      {record("A", 5) + record("B", 3), 7, false},
      {record("A", 3) + record("B", 2), 5, false},
  };
  for (const Row& row : rows) {
    // Either outcome ends up in one string: a success ends in " records" and a failure message
    // does not, so the suffix tells them apart and the text can be printed when a row goes wrong.
    std::string read;
    try {
      read = std::to_string(ParsePlayerFile(row.bytes, row.question_count).size()) + " records";
    } catch (const machine::Failure& failure) {
      read = failure.what();
    }
    EXPECT_EQ(read.ends_with(" records"), row.whole) << read << "\n" << row.bytes;
  }
}

// A Ctrl-Z ends a DOS text file; in a player file it may stand only as the very last byte.
TEST(PlayerRecordsTest, ACtrlZBeforeTheLastByteIsDamage) {
  const std::string a = Record("A", "12-21-2026", 1, {"C", "I"});
  const std::string b = Record("B", "12-20-2026", 2, {"I", ""});
  // The first 26 bytes of b are its name, date, day count and reserved text, so offset 31 falls
  // inside the quoted INCORRECT, after INCO. A Ctrl-Z is thus damage within quotes as well as
  // between records, and the offset reported counts from the start of the file, here 50 + 31 = 81.
  const std::string offset_in_b = std::to_string(a.size() + 31);
  struct Row {
    std::string bytes;
    std::string read;  // the names read, or the failure
  } rows[] = {
      {a + b + "\x1a", "A B"},
      {a + b.substr(0, b.size() - 2) + "\x1a", "A B"},
      {"\x1a", ""},
      {"\x1a" + a, "PLAYER.DAT is damaged: a Ctrl-Z before its end, at offset 0"},
      {a + b.substr(0, 31) + "\x1a" + b.substr(31),
       "PLAYER.DAT is damaged: a Ctrl-Z before its end, at offset " + offset_in_b},
      {a + "\x1a" + b,
       "PLAYER.DAT is damaged: a Ctrl-Z before its end, at offset " + std::to_string(a.size())},
      {a + b + "\x1a\r\n", "PLAYER.DAT is damaged: a Ctrl-Z before its end, at offset " +
                               std::to_string(a.size() + b.size())},
      {a + b + "\x1a\x1a", "PLAYER.DAT is damaged: a Ctrl-Z before its end, at offset " +
                               std::to_string(a.size() + b.size())},
  };
  for (const Row& row : rows) {
    std::string read;
    try {
      for (const PlayerRecord& record : ParsePlayerFile(row.bytes, 2)) {
        read += (read.empty() ? "" : " ") + record.Name;
      }
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kInputPastEnd);
      read = failure.what();
    }
    EXPECT_EQ(read, row.read);
  }
}

// The records of a reader over `bytes` handed out `piece` bytes at a time, or the message of
// the failure that ends the reading.
std::string ReadInPieces(const std::string& bytes, size_t piece) {
  // Records read before a failure stay in the result, with the message after them. Two runs are
  // therefore equal only if they hand out the same records and fail at the same place. Writing
  // them for 3 questions puts name, date, day count, reserved text and statuses into the
  // comparison.
  PlayerFileReader reader(BytesSource(bytes, piece), 3);
  std::string read;
  try {
    PlayerRecord record;
    while (reader.Next(record)) read += SerializePlayerFile({record}, 3) + "|";
  } catch (const machine::Failure& failure) {
    read += failure.what();
  }
  return read;
}

// Records and failures do not depend on where the pieces of the file end.
TEST(PlayerRecordsTest, AFileReadInPiecesOfAnySizeReadsAsAWhole) {
  const std::string a = Record("A", "12-21-2026", 1, {"C", "I"});
  const std::vector<std::string> files = {
      a + Record("B", "12-20-2026", 10, {"I", "", ""}, "x, y") + Record("", "01-01-2027", 2, {""}),
      Record("Old Timer", "11-02-2026", 3, {"C"}) + Record("CORRECT", "12-21-2026", 4, {"", "C"}),
      "  \r\n\"A\",\"12-21-2026\" , 3 ,\"\",CORRECT,\"INCORRECT\"\r\n\"\"",
      a + "\x1a" + Record("After", "12-21-2026", 1, {"C"}),
      a.substr(0, a.size() - 2),
      a + "\"B\"\r\n\"12-2",
      a + "\"CORR",
      a + Record("B", "12-21-2026", 0, {}) + a,
      "\"A\"\r\n\"12-21-2026\"\r\n40000\r\n\"\"\r\n\"CORRECT\"\r\n",
  };
  for (const std::string& bytes : files) {
    // A piece one byte larger than the file delivers it at once and serves as the reference. The
    // loop then starts at pieces of one byte, so a piece boundary falls inside quotes, between a
    // carriage return and its line feed, and around the Ctrl-Z.
    const std::string whole = ReadInPieces(bytes, bytes.size() + 1);
    for (size_t piece = 1; piece <= bytes.size(); ++piece) {
      EXPECT_EQ(ReadInPieces(bytes, piece), whole) << "pieces of " << piece << " of " << bytes;
    }
  }
}

// However large the file, the reader holds the record it reads and a piece of the file; a
// record longer than a piece is held whole, but no more than that.
TEST(PlayerRecordsTest, TheReaderHoldsARecordAndAPieceWhateverTheFileSize) {
  const std::vector<std::string> statuses(1000, "C");
  std::string record = Record("Player", "12-21-2026", 1, statuses);
  std::string bytes;
  while (bytes.size() < 4 * PlayerFileReader::kPiece) bytes += record;
  // An INCORRECT line takes 13 bytes, so a quarter of kPiece such lines come to about 3.25 times
  // kPiece. That makes the record longer than two pieces, which the assertion below confirms
  // before the test relies on it.
  const std::vector<std::string> many_statuses(PlayerFileReader::kPiece / 4, "I");
  const std::string long_record = Record("Long", "12-21-2026", 1, many_statuses);
  ASSERT_GT(long_record.size(), 2 * PlayerFileReader::kPiece);
  // The division leaves no remainder because bytes consists of whole copies of record. The second
  // row has these copies before and after the long record, hence 2 * count + 1 records.
  const size_t count = bytes.size() / record.size();
  struct Row {
    const char* what;
    std::string bytes;
    size_t records, longest_record;
  } rows[] = {
      {"records of 1,000 statuses", bytes, count, record.size()},
      {"and one longer than a piece", bytes + long_record + bytes, 2 * count + 1,
       long_record.size()},
  };
  for (const Row& row : rows) {
    PlayerFileReader reader(BytesSource(row.bytes), 1000);
    PlayerRecord read;
    size_t records = 0;
    while (reader.Next(read)) ++records;
    EXPECT_EQ(records, row.records) << row.what;
    // The bound depends on the piece and the longest record but not on the file size. The factor
    // of two leaves room for the window to be larger than what it strictly needs at one moment.
    EXPECT_LE(reader.largest_window(), 2 * (PlayerFileReader::kPiece + row.longest_record))
        << row.what << ": " << reader.largest_window() << " bytes held of " << row.bytes.size();
  }
}

// A record is copied as it stands only when its bytes are what the game writes for it.
TEST(PlayerRecordsTest, TheWrittenFormIsTheRecordExactlyAsTheGameWritesIt) {
  const std::string a = Record("A", "12-21-2026", 1, {"C", "I", ""});
  const std::string b = Record("B", "12-20-2026", 10, {"I"}, "x");
  struct Row {
    const char* what;
    std::string bytes;
    bool written;
  } rows[] = {
      {"as the game writes it", a + b, true},
      {"a name that looks like a status", Record("CORRECT", "12-21-2026", 1, {""}) + b, true},
      {"the last record", b, true},
      {"a blank line before it", "\r\n" + a + b, false},
      {"LF line ends", "\"A\"\n\"12-21-2026\"\n1\n\"\"\n\"CORRECT\"\n" + b, false},
      {"a day count of 01", "\"A\"\r\n\"12-21-2026\"\r\n01\r\n\"\"\r\n\"CORRECT\"\r\n" + b, false},
      {"a status without quotes", "\"A\"\r\n\"12-21-2026\"\r\n1\r\n\"\"\r\nCORRECT\r\n" + b, false},
      {"items on one line", "\"A\",\"12-21-2026\",1,\"\",\"CORRECT\"\r\n" + b, false},
      {"text after a closing quote", "\"A\" x\r\n\"12-21-2026\"\r\n1\r\n\"\"\r\n\"\"\r\n" + b,
       false},
      {"a blank line among the statuses",
       "\"A\"\r\n\"12-21-2026\"\r\n1\r\n\"\"\r\n\"\"\r\n\r\n\"\"\r\n" + b, false},
      {"no line end at the end", b.substr(0, b.size() - 2), false},
      {"blank lines after the last", b + "\r\n\r\n", false},
  };
  for (const Row& row : rows) {
    PlayerFileReader reader(BytesSource(row.bytes), 1);
    PlayerRecord record;
    ASSERT_TRUE(reader.Next(record)) << row.what;
    std::string written;
    // The record is written with its own number of statuses, so no padding or cutting enters the
    // comparison: a difference from the file can come only from the way the items are written.
    AppendPlayerRecord(written, record, static_cast<int>(record.Statuses.size()));
    // An empty written form means that the bytes in the file differ from what would be written,
    // even where the record itself reads without failure, as with LF line ends or a day count of
    // 01.
    EXPECT_EQ(reader.written_form(), row.written ? written : "") << row.what;
    if (row.written) {
      EXPECT_EQ(row.bytes.substr(0, written.size()), written) << row.what;
    }
  }
}

TEST(PlayerRecordsTest, RecognisesStatusesAndDates) {
  EXPECT_EQ(StatusOfText("CORRECT"), S::kCorrect);
  EXPECT_EQ(StatusOfText("INCORRECT"), S::kIncorrect);
  EXPECT_EQ(StatusOfText(""), S::kUnanswered);
  EXPECT_EQ(StatusOfText("correct"), std::nullopt);
  EXPECT_EQ(StatusOfText(" "), std::nullopt);
  for (const char* date : {"12-21-2026", "00-00-0000", "99-99-9999"}) {
    EXPECT_TRUE(IsDateShaped(date)) << date;
  }
  // The shape is two digits, a dash, two digits, a dash and four digits, with no check that such a
  // day exists, so 99-99-9999 passes above. 1-21-2026x has the right length of ten but its dashes
  // in the wrong places, and ab-cd-efgh has the dashes right but no digits.
  for (const char* text :
       {"", "12-21-26", "12/21/2026", "1-21-2026x", "12-21-20266", "ab-cd-efgh"}) {
    EXPECT_FALSE(IsDateShaped(text)) << text;
  }
}

}  // namespace
}  // namespace mq::game
