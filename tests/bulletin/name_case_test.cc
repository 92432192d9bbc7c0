/*
 * Checks how NameCase rewrites a caller's name in place, in ordinary and edge cases.
 */
#include "bulletin/name_case.h"

#include <gtest/gtest.h>

namespace mq::bulletin {
namespace {

// A letter after a blank, apostrophe, hyphen or digit is a capital, hence O'Neil and R2D2. II, III
// and IV keep their capitals only at the very end, so a trailing blank turns III into Iii.
TEST(NameCaseTest, CapitalisesWordsAndKeepsRomanSuffixes) {
  struct Row {
    std::string name, expected;
  } rows[] = {
      {"JOHN SMITH", "John Smith"},
      {"mary o'neil-jones", "Mary O'Neil-Jones"},
      {"MCDONALD", "Mcdonald"},
      {"JOHN SMITH III", "John Smith III"},
      {"JOHN SMITH IV", "John Smith IV"},
      {"john smith ii", "John Smith II"},
      {"BOB IV", "Bob Iv"},  // only one blank
      {"JOHN SMITH VI", "John Smith Vi"},
      {"JOHN SMITH JR", "John Smith Jr"},
      {"JOHN SMITH III ", "John Smith Iii "},
      {"R2D2", "R2D2"},
      {"", ""},
      {"jOHN o'BRIEN-SMITH III", "John O'Brien-Smith III"},
  };
  for (const Row& row : rows) {
    std::string name = row.name;
    NameCase(name);
    EXPECT_EQ(name, row.expected) << row.name;
  }
}

}  // namespace
}  // namespace mq::bulletin
