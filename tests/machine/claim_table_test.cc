#include "machine/claim_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mq::machine {
namespace {

// Every key comes back from its record as it went in, however odd, and keys that differ give
// records that differ.
TEST(ClaimTableTest, EveryKeyHasARecordOfItsOwn) {
  const std::string keys[] = {"Nora Glassby",
                              "Ada Stone21739",
                              "Ada Stone47884",
                              "",
                              "Ada \"Q\" Stone",
                              "100% sure",
                              "%22",
                              std::string("two\r\nlines\0and a NUL", 20),
                              "trailing blanks  ",
                              std::string(300, 'x'),
                              "\x7f\x01\x1b[0m",
                              "Andr\x82 \xe9t\xe9"};
  std::vector<std::string> records;
  for (const std::string& key : keys) {
    std::string record = ClaimRecord(key);
    EXPECT_EQ(record.find_first_of("\r\n"), std::string::npos) << key;
    std::vector<ClaimLine> table = ParseClaimTable(record + "\r\n");
    ASSERT_EQ(table.size(), 1u) << key;
    EXPECT_EQ(table[0].key, key);
    for (const std::string& other : records) EXPECT_NE(record, other) << key;
    records.push_back(record);
  }
  EXPECT_EQ(ClaimRecord("Nora Glassby"), "\"Nora Glassby\"");
  EXPECT_EQ(ClaimRecord("100% \"sure\"\r"), "\"100%25 %22sure%22%0D\"");
}

TEST(ClaimTableTest, ARecordIsPaddedWithBlanksToTheWidthItIsGiven) {
  EXPECT_EQ(ClaimRecord("Ada", 10), "\"Ada\"     ");
  EXPECT_EQ(ClaimRecord("Ada", 3), "\"Ada\"") << "never cut";
  EXPECT_EQ(ParseClaimTable(ClaimRecord("Ada", 10) + "\r\n")[0].key, "Ada");
}

// Each line is a place in the table, whatever it holds: its offset and width stay, and a line
// that is no record has no key.
TEST(ClaimTableTest, EveryLineIsAPlaceAndOnlyRecordsHaveKeys) {
  const std::string table =
      "\"Nora Glassby\"  \r\n"  // 0: padded
      "\"Ada\"\n"               // 18: a bare LF
      "no quotes\r\n"           // 24
      "\"unclosed\r\n"          // 35
      "\"Ada\" x\r\n"           // 46: more than blanks after the key
      "\"bad %G1 escape\"\r\n"  // 55
      "\"short %2\"\r\n"        // 73
      "\r\n"                    // 85: empty
      "\"Ivy\"";                // 87: no line end
  struct Expected {
    int64_t offset, width;
    std::optional<std::string> key;
  } expected[] = {
      {0, 16, "Nora Glassby"}, {18, 5, "Ada"},        {24, 9, std::nullopt},
      {35, 9, std::nullopt},   {46, 7, std::nullopt}, {55, 16, std::nullopt},
      {73, 10, std::nullopt},  {85, 0, std::nullopt}, {87, 5, "Ivy"},
  };
  std::vector<ClaimLine> lines = ParseClaimTable(table);
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].offset, expected[i].offset);
    EXPECT_EQ(lines[i].width, expected[i].width);
    EXPECT_EQ(lines[i].key, expected[i].key);
  }
  EXPECT_TRUE(ParseClaimTable("").empty());
}

}  // namespace
}  // namespace mq::machine
