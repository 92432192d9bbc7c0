#include "machine/cp437_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/cp437_letters.h"

namespace mq::machine {
namespace {

using namespace std::string_literals;

TEST(Cp437Utf8Test, HighBytesBecomeTheirGlyphsAndTheRestStays) {
  struct Case {
    // A std::string, so the row holding a NUL byte keeps its full length; the s literals build it
    // for the same reason.
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"CAF\x90", "CAF\xC3\x89"},                                // É
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},  // ╔═╗
      {"\xDB\xB0", "\xE2\x96\x88\xE2\x96\x91"},                  // █░
      {"\x1b[1;5f\r\n\a\b", "\x1b[1;5f\r\n\a\b"},                // controls stay controls
      {"\x7f"s + "\0"s, "\x7f"s + "\0"s},
      {"\xE1\xFF", "\xC3\x9F "},  // ß, and 255 shows as a blank
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8OfCp437(c.cp437), c.utf8) << c.cp437;
}

TEST(Cp437Utf8Test, OnlyWellFormedSequencesAreCharacters) {
  struct Case {
    std::string text;
    char32_t ch;  // 0: none
    size_t length;
  } cases[] = {
      {"\xC3\x89", U'\u00C9', 2},
      {"\xE2\x94\x80rest", U'\u2500', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"A", 0, 0},
      {"\x89", 0, 0},  // a stray continuation
      {"\xC3", 0, 0},
      {"\xE2\x94", 0, 0},  // cut short
      {"\xC3"
       "A",
       0, 0},
      {"\xC0\x80", 0, 0},  // overlong
      {"\xE0\x80\x80", 0, 0},
      {"\xED\xA0\x80", 0, 0},  // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},
      {"\xF5\x80\x80\x80", 0, 0},
  };
  for (const Case& c : cases) {
    std::optional<Utf8Char> got = Utf8CharAt(c.text);
    EXPECT_EQ(got.has_value(), c.ch != 0) << c.text;
    // A row where only one side has a character has already failed above; the guard keeps an empty
    // optional from being read.
    if (got && c.ch != 0) {
      EXPECT_EQ(got->ch, c.ch) << c.text;
      EXPECT_EQ(got->length, c.length) << c.text;
    }
  }
}

TEST(Cp437Utf8Test, Utf8TextBecomesCp437WithAStandInOrTheMissingCharacter) {
  EXPECT_EQ(Cp437OfUtf8("Caf\xC3\xA9 M\xC3\xBCnchen \xE2\x96\x88"), "Caf\x82 M\x81nchen \xDB");
  EXPECT_EQ(Cp437OfUtf8("REYKJAV\xC3\x8DK"), "REYKJAV?K") << "CP437 has no capital I acute";
  // The literal is split because a hex escape takes every hex digit that follows: \xFF with b
  // right after it would be read as one escape.
  EXPECT_EQ(Cp437OfUtf8("a\xFF"
                        "b",
                        '_'),
            "a_b");
  char32_t missing = 0;
  EXPECT_EQ(Cp437OfUtf8("REYKJAV\xC3\x8DK", '?', &missing), std::nullopt);
  EXPECT_EQ(missing, U'\u00CD');
  // A byte that is not valid UTF-8 has no character to name, so U+FFFD is reported for it.
  EXPECT_EQ(Cp437OfUtf8("x\x80", '?', &missing), std::nullopt);
  EXPECT_EQ(missing, U'\uFFFD');
  EXPECT_EQ(Cp437OfUtf8("\xC3\x89T\xC3\x89", '?', &missing), "\x90T\x90");
}

// What the door reads of a UTF-8 terminal's keys, the bytes arriving in the reads given.
std::string Keys(const std::vector<std::string>& reads) {
  Utf8KeyDecoder decoder;
  std::string keys;
  for (const std::string& read : reads) {
    for (char c : read) {
      // Feed gives a negative code for a byte that yields no key yet or none at all, so the two
      // bytes C3 A9 add the single key 82.
      int code = decoder.Feed(static_cast<uint8_t>(c));
      if (code >= 0) keys += static_cast<char>(code);
    }
  }
  return keys;
}

TEST(Cp437Utf8Test, KeysOfAUtf8TerminalArriveAsCp437) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::string keys;
  } cases[] = {
      {"ASCII and controls", {"ab\r\x1b[A\x7f"}, "ab\r\x1b[A\x7f"},
      {"accented letters", {"caf\xC3\xA9 Z\xC3\x9C"}, "caf\x82 Z\x9A"},
      {"split between reads", {"\xC3", "\xA9", "\xE2\x94", "\x80"}, "\x82\xC4"},
      {"no CP437 form", {"\xE2\x82\xAC=\xF0\x9F\x98\x80."}, "=."},      // € and an emoji
      {"glyphs of control codes", {"\xE2\x98\xBA\xE2\x8C\x82x"}, "x"},  // ☺ and ⌂
      {"capital CP437 lacks", {"REYKJAV\xC3\x8DK"}, "REYKJAV\xA1K"},    // Í as í
      {"stray and cut bytes",
       {"\x80"
        "a\xC3"
        "b\xE2\x94"
        "\r"},
       "ab\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(Keys(c.reads), c.keys) << c.name;
}

// A capital CP437 has only in small arrives as the small letter, which the case-blind judgement
// takes for the capital; a letter CP437 has in neither case is still no key.
TEST(Cp437Utf8Test, CapitalsCp437LacksArriveAsTheirSmallLetters) {
  struct Case {
    const char* capital;  // UTF-8
    std::string key;      // CP437
  } cases[] = {
      {"\xC3\x80", "\x85"},  // À à
      {"\xC3\x81", "\xA0"},  // Á á
      {"\xC3\x82", "\x83"},  // Â â
      {"\xC3\x88", "\x8A"},  // È è
      {"\xC3\x8A", "\x88"},  // Ê ê
      {"\xC3\x8B", "\x89"},  // Ë ë
      {"\xC3\x8C", "\x8D"},  // Ì ì
      {"\xC3\x8D", "\xA1"},  // Í í
      {"\xC3\x8E", "\x8C"},  // Î î
      {"\xC3\x8F", "\x8B"},  // Ï ï
      {"\xC3\x92", "\x95"},  // Ò ò
      {"\xC3\x93", "\xA2"},  // Ó ó
      {"\xC3\x94", "\x93"},  // Ô ô
      {"\xC3\x99", "\x97"},  // Ù ù
      {"\xC3\x9A", "\xA3"},  // Ú ú
      {"\xC3\x9B", "\x96"},  // Û û
      {"\xC5\xB8", "\x98"},  // Ÿ ÿ
      {"\xCE\x91", "\xE0"},  // Α α
      {"\xCE\x94", "\xEB"},  // Δ δ
      {"\xCE\x95", "\xEE"},  // Ε ε
      {"\xCE\xA0", "\xE3"},  // Π π
      {"\xCE\xA4", "\xE7"},  // Τ τ
      {"\xC3\x89", "\x90"},  // É: CP437 has the capital itself
      {"\xC3\x83\xC3\x95\xC3\x98\xC3\x9D\xC3\x90\xC3\x9E\xC4\x80", ""},  // Ã Õ Ø Ý Ð Þ Ā
  };
  for (const Case& c : cases) EXPECT_EQ(Keys({c.capital}), c.key) << c.capital;
}

TEST(Cp437LettersTest, HighLettersAndTheirCapitals) {
  // Ç ü é Ü ƒ á Ñ º α ß Σ µ Ω δ φ ε
  for (uint8_t letter : {0x80, 0x81, 0x82, 0x9A, 0x9F, 0xA0, 0xA5, 0xA7, 0xE0, 0xE1, 0xE4, 0xE6,
                         0xEA, 0xEB, 0xED, 0xEE})
    EXPECT_TRUE(IsCp437HighLetter(letter)) << int{letter};
  // ¢ £ ¥ ₧ ¿ ½ « ░ │ ─ ╬ █ ∞ ∩ ≡ ± ° ■ and the blank at 255
  for (uint8_t sign : {0x9B, 0x9C, 0x9D, 0x9E, 0xA8, 0xAB, 0xAE, 0xB0, 0xB3, 0xC4, 0xCE, 0xDB, 0xEC,
                       0xEF, 0xF0, 0xF1, 0xF8, 0xFE, 0xFF})
    EXPECT_FALSE(IsCp437HighLetter(sign)) << int{sign};
  // Capitals lie at no fixed distance in CP437: the letter at 82 goes to 90, but the one at 81
  // goes to 9A.
  EXPECT_EQ(Cp437UpperCase("caf\x82 z\x81rich espa\xA4"
                           "a \x87"
                           "a \x91 \x94 \x84 \x86 \xE5 \xED"),
            "CAF\x90 Z\x9ARICH ESPA\xA5"
            "A \x80"
            "A \x92 \x99 \x8E \x8F \xE4 \xE8");
  EXPECT_EQ(Cp437UpperCase("\x83\x85\x88\xE1\xA0"), "\x83\x85\x88\xE1\xA0")
      << "no capital in CP437: as they are";
  EXPECT_EQ(Cp437UpperCase("\x90\x9A\xA5 ABC 123"), "\x90\x9A\xA5 ABC 123");
}

}  // namespace
}  // namespace mq::machine
