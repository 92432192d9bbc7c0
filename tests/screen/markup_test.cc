/*
 * Checks how marked-up text becomes two strings, a coloured one with escape sequences and a plain
 * one without them. ColorEscape supplies the two halves of a colour sequence, while StripStart and
 * StripMarkup deal with the prefixes * and %, which stand before a colour marker. ComposeCopies is
 * tested on whole texts, with the call record deciding whether colour is used.
 */
#include "screen/markup.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/colours.h"
#include "screen/display.h"
#include "screen/display_text.h"

namespace mq::screen {
namespace {

// Both flags are set to -1, so ColorEscape gives real colours; a test for the other case clears
// ColorMode afterwards.
dropfile::CallRecord ColourCaller() {
  dropfile::CallRecord call;
  call.AnsiTerminal = -1;
  call.ColorMode = -1;
  return call;
}

TEST(ColorEscapeTest, GivesTheSequencePiecesOfEveryColour) {
  struct Case {
    int16_t fore, back;
    std::string fore_piece, back_piece;
  };
  const Case cases[] = {
      {kBlack, kBlack, "\x1b[0;30;", "40m"},
      {kBlue, kBlue, "\x1b[0;34;", "44m"},
      {kGreen, kGreen, "\x1b[0;32;", "42m"},
      {kCyan, kCyan, "\x1b[0;36;", "46m"},
      {kRed, kRed, "\x1b[0;31;", "41m"},
      {kMagenta, kMagenta, "\x1b[0;35;", "45m"},
      {kBrown, kBrown, "\x1b[0;33;", "43m"},
      {kLightGray, kLightGray, "\x1b[0;37;", "47m"},
      {kDarkGray, kBlack, "\x1b[1;30;", "40m"},
      {kLightBlue, kBlack, "\x1b[1;34;", "40m"},
      {kLightGreen, kBlack, "\x1b[1;32;", "40m"},
      {kLightCyan, kBlack, "\x1b[1;36;", "40m"},
      {kLightRed, kBlack, "\x1b[1;31;", "40m"},
      {kLightMagenta, kBlack, "\x1b[1;35;", "40m"},
      {kYellow, kBlack, "\x1b[1;33;", "40m"},
      {kBrightWhite, kBlack, "\x1b[1;37;", "40m"},
      {16, 8, "\x1b[1;37;", "40m"},
      {-1, -1, "\x1b[1;37;", "40m"},
      {99, 32, "\x1b[1;37;", "40m"},
  };
  const dropfile::CallRecord call = ColourCaller();
  for (const Case& c : cases) {
    std::string fore_piece, back_piece;
    ColorEscape(call, c.fore, c.back, fore_piece, back_piece);
    EXPECT_EQ(fore_piece, c.fore_piece) << c.fore;
    EXPECT_EQ(back_piece, c.back_piece) << c.back;
  }
}

TEST(ColorEscapeTest, WithoutColourIsAlwaysBrightWhiteOnBlack) {
  dropfile::CallRecord call = ColourCaller();
  call.ColorMode = 0;
  std::string fore_piece, back_piece;
  ColorEscape(call, kRed, kBlue, fore_piece, back_piece);
  EXPECT_EQ(fore_piece + back_piece, "\x1b[1;37;40m");
}

// A prefix goes only together with an opening marker after it, so "100%" and "5 * 3" stay whole,
// and the closing marker is left: "%}ENTER}" gives "ENTER}". The start is 1-based: in "x*{" the
// prefix is found from position 2 but not from 3. One call does not remove all repeats, as
// "*{*{*{" still leaves "*{".
TEST(StripMarkupTest, RemovesPrefixesWithTheMarkerAfterThem) {
  struct Case {
    std::string plain;
    int16_t start;
    std::string expected;
  };
  const Case cases[] = {
      {"%*{x{", 1, "x{"},    {"*%@y@", 1, "y@"}, {"a*^red^", 1, "ared^"}, {"100%", 1, "100%"},
      {"5 * 3", 1, "5 * 3"}, {"%*{%{", 1, ""},   {"a%", 1, "a%"},         {"%", 1, "%"},
      {"*", 1, "*"},         {"*{", 0, ""},      {"x*{", 2, "x"},         {"x*{", 3, "x*{"},
      {"*{*{*{", 1, "*{"},   {"**{", 1, "*"},    {"%%{", 1, "%"},         {"%}ENTER}", 1, "ENTER}"},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    std::string plain = c.plain;
    StripMarkup(plain, c.start);
    EXPECT_EQ(plain, c.expected) << c.plain << " from " << c.start;
  }
}

// With no prefix the result is 0, with one kind it is 1, and with both it is the 1-based position
// of the first, 3 for "ab%c*". In the long text that position would be 40001, more than an int16_t
// can hold, and the result is 1.
TEST(StripStartTest, StartsAtTheFirstPrefixOnlyWhenBothKindsOccur) {
  EXPECT_EQ(StripStart("plain"), 0);
  EXPECT_EQ(StripStart("ab*c"), 1);
  EXPECT_EQ(StripStart("ab%c"), 1);
  EXPECT_EQ(StripStart("ab%c*"), 3);
  EXPECT_EQ(StripStart(std::string(40000, 'x') + "*%"), 1);
}

// The coloured and the plain copy of a text as Display builds them.
TEST(ComposeCopiesTest, ColoursTextsAndMarkupPairs) {
  struct Case {
    std::string name, text;
    int16_t fore;
    DisplayOptions options;
    // Passed as the last argument of ComposeCopies: markers then stay in the coloured copy,
    // although the plain copy still loses a prefix and the marker after it.
    bool literal;
    std::string coloured, plain;
  };
  // A marker colours text only when a second one closes the pair, so the lone @ in "50 @ off" is
  // kept. Prefix * selects the dark shade and % adds blinking, in either order. After a pair the
  // colour goes back to Fore, not to an enclosing pair: in "{a @b@ c{" the a is yellow, b is cyan
  // and c is grey. A blinking Fore repeats both of its sequences after the pair, so in "x{y{z" x
  // and z blink but y does not.
  const Case cases[] = {
      {"plain grey", "ABC", kLightGray, DisplayOptions{}, false, "\x1b[0;37;40mABC", "ABC"},
      {"bright blink", "ABC", kYellow, DisplayOptions{.Blink = 1}, false,
       "\x1b[1;33;40m\x1b[5;33;40mABC", "ABC"},
      {"dark blink", "ABC", kRed, DisplayOptions{.Blink = 1}, false, "\x1b[5;31;40mABC", "ABC"},
      {"press enter", " Press (%}ENTER}) to Continue ", kLightRed, DisplayOptions{.Markup = 1},
       false,
       "\x1b[1;31;40m Press (\x1b[0m\x1b[1;37;40m\x1b[5;37;40mENTER\x1b[0m\x1b[1;31;40m) to "
       "Continue ",
       " Press (ENTER) to Continue "},
      {"dark prefix", "a*^red^b", kLightGray, DisplayOptions{.Markup = 1}, false,
       "\x1b[0;37;40ma\x1b[0m\x1b[0;31;40mred\x1b[0m\x1b[0;37;40mb", "aredb"},
      {"dark blinking prefix", "%*~blue~", kLightGray, DisplayOptions{.Markup = 1}, false,
       "\x1b[0;37;40m\x1b[0m\x1b[5;34;40mblue\x1b[0m\x1b[0;37;40m", "blue"},
      {"prefix the other way round", "*%~blue~", kLightGray, DisplayOptions{.Markup = 1}, false,
       "\x1b[0;37;40m\x1b[0m\x1b[5;34;40mblue\x1b[0m\x1b[0;37;40m", "blue"},
      {"lone marker", "50 @ off", kLightGray, DisplayOptions{.Markup = 1}, false,
       "\x1b[0;37;40m50 @ off", "50 @ off"},
      {"inner pair returns to Fore", "{a @b@ c{", kLightGray, DisplayOptions{.Markup = 1}, false,
       "\x1b[0;37;40m\x1b[0m\x1b[1;33;40ma \x1b[0m\x1b[1;36;40mb\x1b[0m\x1b[0;37;40m "
       "c\x1b[0m\x1b[0;37;40m",
       "a b c"},
      {"rest blinks again", "x{y{z", kYellow, DisplayOptions{.Blink = 1, .Markup = 1}, false,
       "\x1b[1;33;40m\x1b[5;33;40mx\x1b[0m\x1b[1;33;40my\x1b[0m\x1b[1;33;40m\x1b[5;33;40mz", "xyz"},
      {"markers without markup", "%}A}", kLightGray, DisplayOptions{}, false, "\x1b[0;37;40m%}A}",
       "%}A}"},
      {"literal echo keeps the pairs", "%}A}", kLightGray, DisplayOptions{.Markup = 1}, true,
       "\x1b[0;37;40m%}A}", "A}"},
      {"empty", "", kLightGray, DisplayOptions{.Markup = 1}, false, "\x1b[0;37;40m", ""},
  };
  const dropfile::CallRecord call = ColourCaller();
  for (const Case& c : cases) {
    const DisplayCopies copies = ComposeCopies(call, c.text, c.fore, c.options, c.literal);
    EXPECT_EQ(copies.coloured, c.coloured) << c.name;
    EXPECT_EQ(copies.plain, c.plain) << c.name;
  }
}

// The background from the options applies inside the pair too: 44 appears in all three colour
// sequences.
TEST(ComposeCopiesTest, ColoursOnTheCallsBackground) {
  const DisplayCopies copies =
      ComposeCopies(ColourCaller(), "`go`", kLightGray, {.Back = kBlue, .Markup = 1}, false);
  EXPECT_EQ(copies.coloured, "\x1b[0;37;44m\x1b[0m\x1b[1;32;44mgo\x1b[0m\x1b[0;37;44m");
}

}  // namespace
}  // namespace mq::screen
