/*
 * Checks how comma and line separated items are read from bytes in memory, how number texts become
 * values, and that what ItemWriter writes reads back the same. Most reader tests are tables: Items
 * reads a row's bytes in the order its kinds give, and the row then compares the items and the
 * state the reader is left in. The caller chooses text or number for each item, since the bytes do
 * not tell the two apart.
 */
#include "game/item_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/item_writer.h"
#include "machine/failure.h"

namespace mq::game {
namespace {

// Reads one item per letter of `kinds`: T a text, N a number.
std::vector<std::string> Items(ItemReader& reader, std::string_view kinds) {
  std::vector<std::string> items;
  for (char kind : kinds) {
    items.emplace_back(kind == 'N' ? reader.ReadNumberText() : reader.ReadText());
  }
  return items;
}

// The kind decides where an unquoted item ends: "12 34" is one text when read as T, but two
// numbers when read as N. A comma at a line end separates only once, so "a,\r\nb" has no empty
// item between a and b, while ",,x" has two before x.
TEST(ItemReaderTest, ReadsItemsByTheRules) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string kinds;
    std::vector<std::string> items;
  } rows[] = {
      {"quoted text holds commas", "\"Paris, France\",Paris\r\n", "TT", {"Paris, France", "Paris"}},
      {"unquoted text", "What is 2+2?,4\r\n", "TT", {"What is 2+2?", "4"}},
      {"numbers end at blanks", "12 34,5\r\n", "NNN", {"12", "34", "5"}},
      {"number with blanks before its comma", "5 , 6\r\n", "NN", {"5", "6"}},
      {"number forms", "-1.5e3,x\r\n", "NT", {"-1.5e3", "x"}},
      {"items spread over lines", "\"a\"\r\n\"b\"\r\n\r\nc\r\n", "TTT", {"a", "b", "c"}},
      {"a comma at a line end", "a,\r\nb\r\n", "TT", {"a", "b"}},
      {"LF-only lines", "a,b\nc,d\n", "TTTT", {"a", "b", "c", "d"}},
      {"bare CR lines", "a\rb\r", "TT", {"a", "b"}},
      {"no final line end", "q,a", "TT", {"q", "a"}},
      {"after a closing quote up to the comma", "\"abc\" junk,next\r\n", "TT", {"abc", "next"}},
      {"after a closing quote up to the line end", "\"abc\"junk\r\nnext", "TT", {"abc", "next"}},
      {"blanks around unquoted texts", "   x ,  y  \r\n", "TT", {"x", "y"}},
      {"tabs are blanks", "\tx\t,\ty\r\n", "TT", {"x", "y"}},
      {"quoted text keeps its blanks", "\"  x  \"\r\n", "T", {"  x  "}},
      {"empty items", ",,x\r\n", "TTT", {"", "", "x"}},
      {"empty quoted text", "\"\"\r\n\"\"\r\n", "TT", {"", ""}},
      {"quoted text over a line end", "\"a\r\nb\",c\r\n", "TT", {"a\r\nb", "c"}},
      {"text that looks like a number", "12 34\r\n", "T", {"12 34"}},
  };
  for (const Row& row : rows) {
    ItemReader reader(row.bytes);
    EXPECT_EQ(Items(reader, row.kinds), row.items) << row.name;
    // Comparing the items alone would not notice bytes left over after the last one.
    EXPECT_TRUE(reader.AtEnd()) << row.name;
    EXPECT_FALSE(reader.quote_left_open()) << row.name;
  }
}

TEST(ItemReaderTest, TheTextEndsAtBlankLinesAndCtrlZ) {
  // The last row splits its literal because a hex escape takes in following hex digits: "\x1aa"
  // would be a single escape, not Ctrl-Z and an a.
  struct Row {
    std::string bytes;
    std::string kinds;
    std::vector<std::string> items;
  } rows[] = {
      {"", "", {}},
      {"\r\n\r\n   \r\n", "", {}},
      {"a\r\n\r\n  \r\n\n", "T", {"a"}},
      {"a,b\r\n\x1a more,items\r\n", "TT", {"a", "b"}},
      {"\x1a"
       "a,b",
       "",
       {}},
  };
  for (const Row& row : rows) {
    ItemReader reader(row.bytes);
    EXPECT_EQ(Items(reader, row.kinds), row.items);
    EXPECT_TRUE(reader.AtEnd());
  }
}

TEST(ItemReaderTest, ReadingPastTheEndIsInputPastEnd) {
  ItemReader reader(" \r\n", "MARBLEQ.DAT");
  // Both passes use the same reader, so a failed ReadText must leave it at the end for
  // ReadNumberText to fail the same way.
  for (int kind = 0; kind < 2; ++kind) {
    try {
      if (kind == 0) reader.ReadText();
      if (kind == 1) reader.ReadNumberText();
      FAIL() << "no failure";
    } catch (const machine::Failure& failure) {
      EXPECT_EQ(failure.error_number(), machine::err::kInputPastEnd);
      EXPECT_STREQ(failure.what(), "Input past end of MARBLEQ.DAT");
    }
  }
}

TEST(ItemReaderTest, AnUnclosedQuoteRunsToTheEnd) {
  ItemReader reader("x,\"abc\r\ndef");
  EXPECT_EQ(reader.ReadText(), "x");
  EXPECT_EQ(reader.ReadText(), "abc\r\ndef");
  EXPECT_TRUE(reader.quote_left_open());
  EXPECT_TRUE(reader.AtEnd());
}

// With more text to follow, an item that reaches the end of the bytes may go on past it: the
// reader says so. An item that ends before it, and the end at a Ctrl-Z, do not.
TEST(ItemReaderTest, APieceWithMoreToFollowTellsWhenTheReadingMetItsEnd) {
  // A closing quote does not finish an item, since junk up to the comma or line end still belongs
  // to it; so "\"abc\"" runs out at the end of the bytes. Likewise "12 " may yet get its comma,
  // while "12 ," already has it.
  struct Row {
    const char* bytes;
    std::string kinds;
    bool ran_out;
  } rows[] = {
      {"\"abc\"\r\n\"de", "T", false},
      {"\"abc\"\r\n\"de", "TT", true},
      {"abc,def", "T", false},
      {"abc,def", "TT", true},
      {"abc\r\n", "T", false},
      {"\"abc\"", "T", true},
      {"12 ", "N", true},
      {"12 ,", "N", false},
      {"x\x1a more", "T", false},
  };
  for (const Row& row : rows) {
    ItemReader reader(row.bytes, "", true);
    Items(reader, row.kinds);
    EXPECT_EQ(reader.ran_out(), row.ran_out) << row.bytes << " " << row.kinds;
  }
  // The same bytes and kinds ran out above; only the last argument differs, and with false the end
  // of the bytes is a proper end of the item.
  ItemReader whole("abc,def", "", false);
  Items(whole, "TT");
  EXPECT_FALSE(whole.ran_out()) << "no more follows";
}

TEST(ItemReaderTest, ItemsAreReadAgainFromAPlace) {
  ItemReader reader("\"a\",b\r\n\"c\"\r\n");
  EXPECT_EQ(reader.ReadText(), "a");
  // The place is taken between two items of one line, so the second reading must start in the
  // middle of a line and cross into the next.
  size_t after_a = reader.position();
  EXPECT_EQ(Items(reader, "TT"), (std::vector<std::string>{"b", "c"}));
  reader.Rewind(after_a);
  EXPECT_EQ(Items(reader, "TT"), (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(reader.AtEnd());
}

// The whole text must be the number: blanks, quotes and trailing letters give no value, and
// neither do hex, inf and nan, which strtod would take. "1e999" is well formed but too large for a
// double, so it gives none either.
TEST(DecimalValueTest, AcceptsSignDigitsFractionAndExponentOnly) {
  struct Row {
    const char* text;
    std::optional<double> value;
  } rows[] = {
      {"5", 5},       {"-12", -12}, {"+3.5", 3.5}, {".5", 0.5},  {"2.", 2},     {"1E3", 1000},
      {"1e-2", 0.01}, {"007", 7},   {"", {}},      {"abc", {}},  {"1e", {}},    {"--1", {}},
      {"1.2.3", {}},  {" 5", {}},   {"5 ", {}},    {"0x10", {}}, {"inf", {}},   {"nan", {}},
      {"1e999", {}},  {".", {}},    {"+", {}},     {"e5", {}},   {"\"5\"", {}}, {"5x", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(DecimalValue(row.text), row.value) << row.text;
}

TEST(WholeValueTest, OnlyExactWholeNumbers) {
  EXPECT_EQ(WholeValue(5.0), 5);
  EXPECT_EQ(WholeValue(-3.0), -3);
  EXPECT_EQ(WholeValue(0.0), 0);
  EXPECT_EQ(WholeValue(5.5), std::nullopt);
  // 1e300 has no fraction but fits no integer type, so it must be refused before a conversion.
  EXPECT_EQ(WholeValue(1e300), std::nullopt);
}

TEST(ItemWriterTest, WritesQuotedTextsAndBareNumbersOnLinesOfTheirOwn) {
  std::string out;
  ItemWriter writer(out);
  writer.WriteText("Jo Doe");
  writer.WriteText("12-21-2026");
  writer.WriteNumber(2);
  writer.WriteNumber(10);
  writer.WriteNumber(0);
  writer.WriteNumber(-3);
  writer.WriteText("");
  writer.WriteText("a, b");
  EXPECT_EQ(out, "\"Jo Doe\"\r\n\"12-21-2026\"\r\n2\r\n10\r\n0\r\n-3\r\n\"\"\r\n\"a, b\"\r\n");

  // The quotes let the empty text and the comma in "a, b" survive the way back.
  ItemReader reader(out);
  EXPECT_EQ(Items(reader, "TTNNNNTT"),
            (std::vector<std::string>{"Jo Doe", "12-21-2026", "2", "10", "0", "-3", "", "a, b"}));
  EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
}  // namespace mq::game
