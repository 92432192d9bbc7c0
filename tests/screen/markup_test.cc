#include "screen/markup.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/display.h"
#include "screen/display_text.h"

namespace mq::screen {
namespace {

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
      {0, 0, "\x1b[0;30;", "40m"},   {1, 1, "\x1b[0;34;", "44m"},  {2, 2, "\x1b[0;32;", "42m"},
      {3, 3, "\x1b[0;36;", "46m"},   {4, 4, "\x1b[0;31;", "41m"},  {5, 5, "\x1b[0;35;", "45m"},
      {6, 6, "\x1b[0;33;", "43m"},   {7, 7, "\x1b[0;37;", "47m"},  {8, 0, "\x1b[1;30;", "40m"},
      {9, 0, "\x1b[1;34;", "40m"},   {10, 0, "\x1b[1;32;", "40m"}, {11, 0, "\x1b[1;36;", "40m"},
      {12, 0, "\x1b[1;31;", "40m"},  {13, 0, "\x1b[1;35;", "40m"}, {14, 0, "\x1b[1;33;", "40m"},
      {15, 0, "\x1b[1;37;", "40m"},  {16, 8, "\x1b[1;37;", "40m"}, {-1, -1, "\x1b[1;37;", "40m"},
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
  ColorEscape(call, 4, 1, fore_piece, back_piece);
  EXPECT_EQ(fore_piece + back_piece, "\x1b[1;37;40m");
}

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
    int16_t fore, blink, markup;
    bool literal;
    std::string coloured, plain;
  };
  const Case cases[] = {
      {"plain grey", "ABC", 7, 0, 0, false, "\x1b[0;37;40mABC", "ABC"},
      {"bright blink", "ABC", 14, 1, 0, false, "\x1b[1;33;40m\x1b[5;33;40mABC", "ABC"},
      {"dark blink", "ABC", 4, 1, 0, false, "\x1b[5;31;40mABC", "ABC"},
      {"press enter", " Press (%}ENTER}) to Continue ", 12, 0, 1, false,
       "\x1b[1;31;40m Press (\x1b[0m\x1b[1;37;40m\x1b[5;37;40mENTER\x1b[0m\x1b[1;31;40m) to "
       "Continue ",
       " Press (ENTER) to Continue "},
      {"dark prefix", "a*^red^b", 7, 0, 1, false,
       "\x1b[0;37;40ma\x1b[0m\x1b[0;31;40mred\x1b[0m\x1b[0;37;40mb", "aredb"},
      {"dark blinking prefix", "%*~blue~", 7, 0, 1, false,
       "\x1b[0;37;40m\x1b[0m\x1b[5;34;40mblue\x1b[0m\x1b[0;37;40m", "blue"},
      {"prefix the other way round", "*%~blue~", 7, 0, 1, false,
       "\x1b[0;37;40m\x1b[0m\x1b[5;34;40mblue\x1b[0m\x1b[0;37;40m", "blue"},
      {"lone marker", "50 @ off", 7, 0, 1, false, "\x1b[0;37;40m50 @ off", "50 @ off"},
      {"inner pair returns to Fore", "{a @b@ c{", 7, 0, 1, false,
       "\x1b[0;37;40m\x1b[0m\x1b[1;33;40ma \x1b[0m\x1b[1;36;40mb\x1b[0m\x1b[0;37;40m "
       "c\x1b[0m\x1b[0;37;40m",
       "a b c"},
      {"rest blinks again", "x{y{z", 14, 1, 1, false,
       "\x1b[1;33;40m\x1b[5;33;40mx\x1b[0m\x1b[1;33;40my\x1b[0m\x1b[1;33;40m\x1b[5;33;40mz", "xyz"},
      {"markers without markup", "%}A}", 7, 0, 0, false, "\x1b[0;37;40m%}A}", "%}A}"},
      {"literal echo keeps the pairs", "%}A}", 7, 0, 1, true, "\x1b[0;37;40m%}A}", "A}"},
      {"empty", "", 7, 0, 1, false, "\x1b[0;37;40m", ""},
  };
  const dropfile::CallRecord call = ColourCaller();
  for (const Case& c : cases) {
    const DisplayCopies copies =
        ComposeCopies(call, c.text, c.fore, 0, c.blink, c.markup, c.literal);
    EXPECT_EQ(copies.coloured, c.coloured) << c.name;
    EXPECT_EQ(copies.plain, c.plain) << c.name;
  }
}

TEST(ComposeCopiesTest, ColoursOnTheCallsBackground) {
  const DisplayCopies copies = ComposeCopies(ColourCaller(), "`go`", 7, 1, 0, 1, false);
  EXPECT_EQ(copies.coloured, "\x1b[0;37;44m\x1b[0m\x1b[1;32;44mgo\x1b[0m\x1b[0;37;44m");
}

}  // namespace
}  // namespace mq::screen
