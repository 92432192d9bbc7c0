/*
 * Pins the door's text forms for one moment whose single-digit hour, minute and second show the
 * padding with zeros.
 */
#include "machine/clock.h"

#include <gtest/gtest.h>

namespace mq::machine {
namespace {

TEST(ClockTest, FormatsDateAndTimeAsTheDoorWritesThem) {
  DateTime t{2026, 12, 21, 7, 5, 9, 0};
  EXPECT_EQ(FormatDate(t), "12-21-2026");
  EXPECT_EQ(FormatTime(t), "07:05:09");
  EXPECT_EQ(FormatHourMinute(t), "07:05");
  EXPECT_EQ(SecondsOfDay(t), 7 * 3600 + 5 * 60 + 9);
}

}  // namespace
}  // namespace mq::machine
