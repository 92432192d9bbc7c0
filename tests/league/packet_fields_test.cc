// The words of a packet's lines: quoted texts that carry any byte, numbers, dates and times.
#include "league/packet_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mq::league {
namespace {

// Pins down the word layer of a packet: quoting a text and reading it back, cutting a line into
// words, and checking numbers, hex strings, dates and times. Quoting and unquoting must undo each
// other, so a text of all 256 byte values has to survive the round trip while its quoted form
// stays within 0x20 to 0x7E. A malformed word is answered with nullopt or false, and the tests set
// accepted words beside near misses.
TEST(PacketFieldsTest, EveryByteTravelsInAQuotedText) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  std::string quoted = QuotedText(all);
  for (char c : quoted) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << static_cast<int>(c);
  EXPECT_EQ(UnquotedText(quoted), all);
  EXPECT_EQ(QuotedText("Smith, John"), "\"Smith, John\"");
  EXPECT_EQ(QuotedText("O'Neil \"Ace\" \\ Jr"), "\"O'Neil \\x22Ace\\x22 \\x5c Jr\"");
  EXPECT_EQ(QuotedText("Jos\x82"), "\"Jos\\x82\"");
}

TEST(PacketFieldsTest, QuotedTextsWithBadEscapesAreRefused) {
  // The reader wants a small x and two small hex digits: \X41 and \x4A are refused, as is a bare
  // quote inside the text.
  for (const char* word : {"\"\\x4\"", "\"\\x4G\"", "\"\\X41\"", "\"\\x4A\"", "\"\\\"", "noquote",
                           "\"", "\"a\"b\"", "\"a"}) {
    EXPECT_EQ(UnquotedText(word), std::nullopt) << word;
  }
  EXPECT_EQ(UnquotedText("\"\""), "");
  // An escape that was not needed is still read: \x41 gives A, though QuotedText leaves letters as
  // they are.
  EXPECT_EQ(UnquotedText("\"\\x41\\xff\""), "A\xFF");
}

TEST(PacketFieldsTest, LinesSplitIntoWords) {
  using Words = std::vector<std::string_view>;
  struct Case {
    const char* line;
    std::optional<Words> words;
  };
  const Case cases[] = {
      {"row \"Smith, John\" 1 1 100 12-21-2026",
       Words{"row", "\"Smith, John\"", "1", "1", "100", "12-21-2026"}},
      {"end 0", Words{"end", "0"}},
      {"\"a b\"", Words{"\"a b\""}},
      {"", Words{}},
      {"end  0", std::nullopt},        // two blanks
      {" end 0", std::nullopt},        // a blank first
      {"end 0 ", std::nullopt},        // a blank last
      {"row \"open 1", std::nullopt},  // a quote not closed
      {"row \"a\"b 1", std::nullopt},  // a quote closed inside a word
      {"row \"a\x82\" 1", std::nullopt},
      {"end\t0", std::nullopt},
  };
  // An empty line is a list of no words, which differs from nullopt, the answer to a malformed
  // line.
  for (const Case& c : cases) EXPECT_EQ(LineWords(c.line), c.words) << c.line;
}

TEST(PacketFieldsTest, NumbersDatesAndTimes) {
  EXPECT_EQ(WholeNumber("0", 5), 0u);
  EXPECT_EQ(WholeNumber("32767", 5), 32767u);
  EXPECT_EQ(WholeNumber("999999", 5), std::nullopt);
  // A leading zero is refused, though 0 alone is a number.
  EXPECT_EQ(WholeNumber("012", 5), std::nullopt);
  EXPECT_EQ(WholeNumber("+1", 5), std::nullopt);
  EXPECT_EQ(WholeNumber("", 5), std::nullopt);
  EXPECT_TRUE(IsLowerHex("00ff", 4));
  EXPECT_FALSE(IsLowerHex("00FF", 4));
  EXPECT_FALSE(IsLowerHex("00f", 4));
  // Month and day are bounded separately, not by the calendar: 02-31-2026 passes, 12-32-2026 does
  // not.
  for (const char* date : {"12-21-2026", "01-01-1980", "02-31-2026"}) EXPECT_TRUE(IsGameDate(date));
  for (const char* date : {"13-01-2026", "00-10-2026", "12-32-2026", "12/21/2026", "2026-12-21",
                           "1-21-2026", "12-21-26"}) {
    EXPECT_FALSE(IsGameDate(date)) << date;
  }
  // Second 60 and an offset of 14 hours are still taken; hour 24 and an offset of 15 are not.
  for (const char* time : {"2026-12-21T10:30:00+01:00", "2026-06-01T23:59:60-14:00"}) {
    EXPECT_TRUE(IsPacketTime(time)) << time;
  }
  for (const char* time :
       {"2026-12-21T10:30:00", "2026-12-21 10:30:00+01:00", "2026-12-21T24:00:00+00:00",
        "2026-13-21T10:30:00+01:00", "2026-12-21T10:30:00*01:00", "2026-12-21T10:30:00+15:00"}) {
    EXPECT_FALSE(IsPacketTime(time)) << time;
  }
}

}  // namespace
}  // namespace mq::league
