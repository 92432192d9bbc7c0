/*
 * Checks a decoder that turns the bytes of a terminal into PC keys: one character, or a zero byte
 * and a scan code for extended keys. Feed takes one byte and the time it came; finished keys queue
 * up until TakeKey. An escape may be a key or the start of a sequence, so the decoder holds it
 * until a later byte settles the matter or Expire is called at or after NextDeadline. The tests
 * pass in the times themselves, so nothing here waits.
 */
#include "machine/local_key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mq::machine {
namespace {

using namespace std::chrono_literals;
using TimePoint = KeyDecoder::TimePoint;

const TimePoint kStart{};
std::string Ext(int scan) {
  // The braces make a two-byte string, zero byte included; 72, for example, gives a zero and `H`.
  return std::string{'\0', static_cast<char>(scan)};
}

std::vector<std::string> Keys(KeyDecoder& decoder) {
  std::vector<std::string> keys;
  // TakeKey returns an empty string when no key is left, which cannot be mistaken for a key: even
  // a typed zero byte comes out as two bytes.
  for (std::string key; !(key = decoder.TakeKey()).empty();) keys.push_back(key);
  return keys;
}

std::vector<std::string> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  // Expire is not called here, so a trailing lone escape would stay held and be missing from the
  // result.
  for (char c : bytes) decoder.Feed(static_cast<uint8_t>(c), kStart);
  return Keys(decoder);
}

TEST(KeyDecoderTest, TerminalSequencesBecomePcScanCodes) {
  struct Case {
    const char* terminal;
    std::string bytes;
    int scan;
  } cases[] = {
      {"xterm Up", "\x1b[A", 72},    {"xterm Down", "\x1b[B", 80},  {"xterm Right", "\x1b[C", 77},
      {"xterm Left", "\x1b[D", 75},  {"xterm Home", "\x1b[H", 71},  {"xterm End", "\x1b[F", 79},
      {"app Up", "\x1bOA", 72},      {"app Down", "\x1bOB", 80},    {"app Right", "\x1bOC", 77},
      {"app Left", "\x1bOD", 75},    {"app Home", "\x1bOH", 71},    {"app End", "\x1bOF", 79},
      {"vt220 Home", "\x1b[1~", 71}, {"vt220 Ins", "\x1b[2~", 82},  {"vt220 Del", "\x1b[3~", 83},
      {"vt220 End", "\x1b[4~", 79},  {"vt220 PgUp", "\x1b[5~", 73}, {"vt220 PgDn", "\x1b[6~", 81},
      {"rxvt Home", "\x1b[7~", 71},  {"rxvt End", "\x1b[8~", 79},   {"xterm F1", "\x1bOP", 59},
      {"xterm F2", "\x1bOQ", 60},    {"xterm F3", "\x1bOR", 61},    {"xterm F4", "\x1bOS", 62},
      {"old F1", "\x1b[11~", 59},    {"old F2", "\x1b[12~", 60},    {"old F3", "\x1b[13~", 61},
      {"old F4", "\x1b[14~", 62},    {"F5", "\x1b[15~", 63},        {"F6", "\x1b[17~", 64},
      {"F7", "\x1b[18~", 65},        {"F8", "\x1b[19~", 66},        {"F9", "\x1b[20~", 67},
      {"F10", "\x1b[21~", 68},       {"linux F1", "\x1b[[A", 59},   {"linux F2", "\x1b[[B", 60},
      {"linux F3", "\x1b[[C", 61},   {"linux F4", "\x1b[[D", 62},   {"linux F5", "\x1b[[E", 63},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), std::vector<std::string>{Ext(c.scan)}) << c.terminal;
}

// A finished sequence that also began a longer one would force the decoder to wait for the pause.
// ESC[1~ and ESC[11~ part after ESC[1, so the last byte settles either at once.
TEST(KeyDecoderTest, NoSequenceOfTheTableStartsAnother) {
  const char* sequences[] = {"\x1b[A",  "\x1bOP",   "\x1b[1~", "\x1b[11~",
                             "\x1b[2~", "\x1b[21~", "\x1b[[A"};
  for (const char* s : sequences) EXPECT_FALSE(IsPrefixOfSequence(s)) << s + 1;
  EXPECT_TRUE(IsPrefixOfSequence("\x1b[1"));
  EXPECT_TRUE(IsPrefixOfSequence("\x1b[["));
  EXPECT_TRUE(IsPrefixOfSequence("\x1bO"));
}

TEST(KeyDecoderTest, CharactersAreThemselves) {
  EXPECT_EQ(Decode("aZ9 \r\x03\x08"),
            (std::vector<std::string>{"a", "Z", "9", " ", "\r", "\x03", "\b"}));
  EXPECT_EQ(Decode("\x7f"), std::vector<std::string>{"\b"});  // Backspace as terminals send it
  EXPECT_EQ(Decode(std::string(1, '\0')), std::vector<std::string>{Ext(3)});
  EXPECT_EQ(Decode("\x82\xff"), (std::vector<std::string>{"\x82", "\xff"}));
}

// With `true` the decoder collects the bytes of a UTF-8 character before giving a key. When the
// next byte does not continue it, the held byte is given as it came and the new one is decoded
// afresh. One `a` stands in a literal of its own because a hex escape takes in every hex digit
// after it.
TEST(KeyDecoderTest, OnAUtf8TerminalTypedCharactersBecomeTheirCp437Codes) {
  struct Case {
    std::string bytes;
    std::vector<std::string> keys;
  } cases[] = {
      {"\xc3\xa9", {"\x82"}},        // e acute
      {"\xc2\xbd", {"\xab"}},        // one half
      {"\xe2\x96\x91", {"\xb0"}},    // light shade
      {"a\xc3\x9f", {"a", "\xe1"}},  // sharp s
      {"\xe2\x82\xac", {}},          // the euro sign is not in CP437
      {"\xe2\x98\xba", {}},          // a picture of a control code types nothing
      {"\xc3"
       "a",
       {"\xc3", "a"}},  // broken UTF-8 stays as it came
      {"\xff", {"\xff"}},
      {"\xc3\x1b[A", {"\xc3", Ext(72)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(true);
    for (char b : c.bytes) decoder.Feed(static_cast<uint8_t>(b), kStart);
    EXPECT_EQ(Keys(decoder), c.keys) << c.bytes;
  }
  EXPECT_EQ(Decode("\xc3\xa9"), (std::vector<std::string>{"\xc3", "\xa9"}));  // not UTF-8
}

// Upper and lower case give the same scan code, 45 for both x and X.
TEST(KeyDecoderTest, EscapeAndALetterIsThatLetterWithAlt) {
  struct Case {
    std::string bytes;
    int scan;
  } cases[] = {{"\x1bx", 45},
               {"\x1bX", 45},
               {"\x1bn", 49},
               {"\x1bq", 16},
               {"\x1bp", 25},
               {"\x1b"
                "a",
                30},
               {"\x1bl", 38},
               {"\x1bz", 44},
               {"\x1bm", 50},
               {"\x1b"
                "1",
                120},
               {"\x1b"
                "0",
                129},
               {"\x1b=", 131}};
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), std::vector<std::string>{Ext(c.scan)}) << c.bytes;
}

TEST(KeyDecoderTest, LoneEscapeWaitsForThePause) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.NextDeadline());
  decoder.Feed(27, kStart);
  ASSERT_TRUE(decoder.NextDeadline());
  EXPECT_EQ(*decoder.NextDeadline(), kStart + 50ms);
  // The deadline is inclusive: 49 ms is too early, 50 ms releases the key.
  decoder.Expire(kStart + 49ms);
  EXPECT_TRUE(Keys(decoder).empty());
  decoder.Expire(kStart + 50ms);
  EXPECT_EQ(Keys(decoder), std::vector<std::string>{"\x1b"});
  EXPECT_FALSE(decoder.NextDeadline());
}

TEST(KeyDecoderTest, EscapeFollowedByAnotherKey) {
  EXPECT_EQ(Decode("\x1b\r"), (std::vector<std::string>{"\x1b", "\r"}));
  EXPECT_EQ(Decode("\x1b\x1b[A"), (std::vector<std::string>{"\x1b", Ext(72)}));
  KeyDecoder decoder;
  decoder.Feed(27, kStart);
  decoder.Feed(27, kStart + 10ms);
  EXPECT_EQ(Keys(decoder), std::vector<std::string>{"\x1b"});
  // The second escape came at 10 ms, so its own pause ends at 60 ms.
  decoder.Expire(kStart + 60ms);
  EXPECT_EQ(Keys(decoder), std::vector<std::string>{"\x1b"});
}

TEST(KeyDecoderTest, SequencesSplitAcrossReadsStillDecode) {
  KeyDecoder decoder;
  decoder.Feed(27, kStart);
  decoder.Expire(kStart + 20ms);
  decoder.Feed('[', kStart + 30ms);
  decoder.Expire(kStart + 60ms);  // the pause runs from the last byte
  decoder.Feed('2', kStart + 70ms);
  decoder.Feed('1', kStart + 90ms);
  EXPECT_TRUE(Keys(decoder).empty());
  decoder.Feed('~', kStart + 100ms);
  EXPECT_EQ(Keys(decoder), std::vector<std::string>{Ext(68)});
}

// When the pause runs out, an escape and one character count as Alt with that character, while the
// longer beginnings are thrown away.
TEST(KeyDecoderTest, UnfinishedSequencesAfterThePause) {
  struct Case {
    std::string bytes;
    std::vector<std::string> keys;
  } cases[] = {
      {"\x1bO", {Ext(24)}},  // Alt-O
      {"\x1b[", {Ext(26)}},  // Alt-[
      {"\x1b[1", {}},        // half a key: nothing typed
      {"\x1b[[", {}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    for (char b : c.bytes) decoder.Feed(static_cast<uint8_t>(b), kStart);
    EXPECT_TRUE(Keys(decoder).empty());
    decoder.Expire(kStart + 1s);
    EXPECT_EQ(Keys(decoder), c.keys) << c.bytes.substr(1);
  }
}

// An unknown sequence is consumed up to its final byte, so that its parameters are not typed as
// text: after the hundred nines closed by k only j is left. A second bracket or an O takes one
// more byte with it.
TEST(KeyDecoderTest, UnknownSequencesTypeNothing) {
  EXPECT_EQ(Decode("\x1b[1;5Ax"), std::vector<std::string>{"x"});  // Ctrl-Up
  EXPECT_EQ(Decode("\x1b[24~y"), std::vector<std::string>{"y"});   // F12
  EXPECT_EQ(Decode("\x1b[[Zz"), std::vector<std::string>{"z"});
  EXPECT_EQ(Decode("\x1bOxw"), std::vector<std::string>{"w"});
  EXPECT_EQ(Decode("\x1b[200~hi"), (std::vector<std::string>{"h", "i"}));
  EXPECT_EQ(Decode("\x1b[" + std::string(100, '9') + "kj"), std::vector<std::string>{"j"});
  // A control byte inside one ends it and is a key.
  EXPECT_EQ(Decode("\x1b[1\r"), std::vector<std::string>{"\r"});
  EXPECT_EQ(Decode("\x1b[12\x1b[A"), std::vector<std::string>{Ext(72)});
}

}  // namespace
}  // namespace mq::machine
