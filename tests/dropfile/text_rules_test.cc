/*
 * Checks the test that decides whether a drop file's bytes are text. WhyNotText returns nothing
 * for text, or else a phrase naming the first unacceptable byte and its offset. One table lists
 * contents that must be refused, the other contents that must pass.
 */
#include "dropfile/text_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mq::dropfile {
namespace {

TEST(WhyNotTextTest, EmptyFilesAndControlBytesAreNotText) {
  struct Case {
    std::string bytes;
    // Ctrl-Z, byte 26, is accepted only as a run at the very end; with nothing before it the file
    // counts as empty. The split literal below keeps the digits of 38400 out of the hex escape.
    std::optional<std::string> why;
  } cases[] = {
      {"", "is empty"},
      {"\x1a", "is empty"},
      {"\x1a\x1a", "is empty"},
      {std::string("\0", 1), "is not text (byte 0 at offset 0)"},
      {std::string("COM1:\r\n38400\r\n\0\0\0", 17), "is not text (byte 0 at offset 14)"},
      {"COM1:\r\n\x01\x02", "is not text (byte 1 at offset 7)"},
      {"COM1:\r\n\x1b[0m\r\n", "is not text (byte 27 at offset 7)"},
      {"COM1:\r\n\x0c", "is not text (byte 12 at offset 7)"},
      {"COM1:\r\n\x1a\r\n", "is not text (byte 26 at offset 7)"},  // text after the end
      {"COM1:\x1a"
       "38400\r\n",
       "is not text (byte 26 at offset 5)"},
      {"\x7f\x45\x4c\x46\x02\x01\x01", "is not text (byte 2 at offset 4)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WhyNotText(c.bytes), c.why) << ::testing::PrintToString(c.bytes);
  }
}

// Every form that boards write: CR LF or LF lines, no final line end, a final Ctrl-Z, TABs,
// CP437 letters, lines of blanks only.
TEST(WhyNotTextTest, TextAsBoardsWriteItIsText) {
  // A lone CR, a single blank and byte 0x7F are accepted as well.
  const std::string texts[] = {
      "COM1:\r\n38400\r\n",
      "COM1:\n38400\n",
      "COM1:\r\n38400",
      "COM1:\r\n38400\r\n\x1a",
      "COM1:\r\n38400\r\n\x1a\x1a\x1a",
      "COM1:\tX\r\n",
      "J\x94rg M\x81ller\r\n\xb0\xb1\xb2\xdb\r\n",
      "\r\n",
      " ",
      "COM1:\rLINE\r",
      "\x7f",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(WhyNotText(text), std::nullopt) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace mq::dropfile
