#include "dropfile/text_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mq::dropfile {
namespace {

// A text drop file is lines: every line a board writes is a short field, so a file whose first
// line holds more than 4096 bytes (a path's longest) has no line structure. NUL is no character
// of any field; a Ctrl-Z ends a DOS text, so one with text after it is refused rather than read
// as a file cut short.
TEST(WhyNotTextTest, EmptyFilesNulBytesAndFilesWithoutLinesAreNotText) {
  std::string no_line_end(4097, 'A');
  std::string glyphs_only;  // every byte but NUL, the line ends and Ctrl-Z
  for (int i = 0; i < 5000; ++i) {
    int c = 1 + i % 255;
    glyphs_only += static_cast<char>(c == '\n' || c == '\r' || c == 26 ? 3 : c);
  }
  struct Case {
    std::string bytes;
    std::optional<std::string> why;
  } cases[] = {
      {"", "is empty"},
      {"\x1a", "is empty"},
      {"\x1a\x1a", "is empty"},
      {std::string("\0", 1), "is not text (byte 0 at offset 0)"},
      {std::string("COM1:\r\n38400\r\n\0\0\0", 17), "is not text (byte 0 at offset 14)"},
      {"COM1:\r\n\x1a\r\n", "is not text (byte 26 at offset 7)"},  // text after the end
      {"COM1:\x1a"
       "38400\r\n",
       "is not text (byte 26 at offset 5)"},
      {no_line_end, "has no line structure (no line end in its first 4096 bytes)"},
      {no_line_end + "\r\n38400\r\n",
       "has no line structure (no line end in its first 4096 bytes)"},
      {glyphs_only, "has no line structure (no line end in its first 4096 bytes)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WhyNotText(c.bytes), c.why) << ::testing::PrintToString(c.bytes.substr(0, 40));
  }
}

// Every form that boards write: CR LF or LF lines, no final line end, a final Ctrl-Z, TABs,
// CP437 letters and the glyphs of the control bytes (a heart is byte 3), lines of blanks only,
// a first line of 4096 bytes, and long lines after it.
TEST(WhyNotTextTest, TextAsBoardsWriteItIsText) {
  const std::string texts[] = {
      "COM1:\r\n38400\r\n",
      "COM1:\n38400\n",
      "COM1:\r\n38400",
      "COM1:\r\n38400\r\n\x1a",
      "COM1:\r\n38400\r\n\x1a\x1a\x1a",
      "COM1:\tX\r\n",
      "J\x94rg M\x81ller\r\n\xb0\xb1\xb2\xdb\r\n",
      "COM1:\r\nGlassy\x03\r\n",
      "COM1:\r\n\x01\x02\x0c\x1b[0m\x7f\r\n",
      "\r\n",
      " ",
      "COM1:\rLINE\r",
      "\x7f",
      std::string(4096, 'A'),
      std::string(4096, 'A') + "\r\n",
      "COM1:\r\n" + std::string(100000, '\xfe') + "\r\n",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(WhyNotText(text), std::nullopt) << ::testing::PrintToString(text.substr(0, 40));
  }
}

}  // namespace
}  // namespace mq::dropfile
