#include "machine/clock.h"

#include <gtest/gtest.h>
#include <time.h>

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

namespace mq::machine {
namespace {

// The clock reads the system's local time, to the second, however often it is asked.
TEST(ClockTest, SystemClockGivesTheLocalTime) {
  SystemClock clock;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const time_t before = time(nullptr);
    const DateTime first = clock.Now();
    const DateTime again = clock.Now();
    if (time(nullptr) != before) continue;  // the second changed meanwhile: look once more
    tm local{};
    localtime_r(&before, &local);
    for (const DateTime& now : {first, again}) {
      EXPECT_EQ(FormatDate(now),
                FormatDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}));
      EXPECT_EQ(SecondsOfDay(now), local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
      EXPECT_GE(now.millisecond, 0);
      EXPECT_LT(now.millisecond, 1000);
    }
    return;
  }
}

}  // namespace
}  // namespace mq::machine
