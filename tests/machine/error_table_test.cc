/*
 * Checks a table that turns runtime error numbers into message texts; 8 and 0, which have no text
 * of their own here, share one fallback.
 */
#include "machine/error_table.h"

#include <gtest/gtest.h>

namespace mq::machine {
namespace {

TEST(ErrorTableTest, TextsByNumber) {
  struct Case {
    int number;
    const char* text;
  } cases[] = {
      {5, "Illegal Function Call"}, {6, "Overflow"},           {53, "File not found"},
      {62, "Input Past End"},       {63, "Bad record number"}, {75, "Path/File access error"},
      {76, "Path not found"},       {8, "Undefined error"},    {0, "Undefined error"}};
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.number), c.text) << c.number;
}

}  // namespace
}  // namespace mq::machine
