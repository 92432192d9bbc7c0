#include "door/door_exit.h"

#include <gtest/gtest.h>

#include "door/input_field.h"
#include "door/timeout_check.h"

namespace mq::door {
namespace {

TEST(ErrorLogTest, LineLayout) {
  machine::DateTime t{2026, 12, 21, 17, 10, 0, 0};
  EXPECT_EQ(ErrorLogLine(53, 50, t),
            "Quillwork: ERROR #  53  in Line 50  ON 12-21-2026 AT 17:10:00");
  EXPECT_EQ(ErrorLogLine(6, -1, t), "Quillwork: ERROR #  6  in Line-1  ON 12-21-2026 AT 17:10:00");
}

// The line after the error line: the readable cause, indented, on one line.
TEST(ErrorLogTest, CauseLine) {
  struct Case {
    int16_t number;
    const char* detail;
    const char* expected;
  } cases[] = {
      {53, "configuration file MARBLEQ.CFG not found",
       "  configuration file MARBLEQ.CFG not found"},
      {7, "", "  Out of Memory"},
      {75, "cannot open /srv/odd\r\nname\x1b[2J", "  cannot open /srv/odd  name [2J"},
      // A path as the file system holds it: its bytes from 128 on are written as they are.
      {53, "drop file not found: /srv/caf\xC3\xA9/D\x8ER.SYS",
       "  drop file not found: /srv/caf\xC3\xA9/D\x8ER.SYS"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorLogCause(c.number, c.detail), c.expected) << c.detail;
}

TEST(KeyboardTimeoutTest, MinutesAndHundredths) {
  EXPECT_EQ(KeyboardTimeoutText(300), "Keyboard timeout after 5.0 minutes . . .");
  // The argument is in seconds, and the remainder is shown in whole hundredths of a minute without
  // padding: 30 * 100 / 60 = 50 here, and 1 * 100 / 60 = 1 for 61 seconds.
  EXPECT_EQ(KeyboardTimeoutText(90), "Keyboard timeout after 1.50 minutes . . .");
  EXPECT_EQ(KeyboardTimeoutText(61), "Keyboard timeout after 1.1 minutes . . .");
}

TEST(KeyCodeTest, FirstTwoBytesLittleEndian) {
  EXPECT_EQ(KeyCodeOf("H"), 72);
  // The length is given because a plain literal would end at the zero byte. The second byte counts
  // 256 times: 72 * 256 = 18432.
  EXPECT_EQ(KeyCodeOf(std::string("\0H", 2)), 18432);
  EXPECT_EQ(KeyCodeOf(""), 0);
  EXPECT_EQ(KeyCodeOf(std::string("\0-", 2)), 11520);
}

}  // namespace
}  // namespace mq::door
