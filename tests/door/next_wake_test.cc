/*
 * Checks how long the door may sleep before something is due. NextWake starts from a moment,
 * AtSecond and In add candidates, and Milliseconds gives the shortest wait, cut off at the next
 * half minute.
 */
#include "door/next_wake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mq::door {
namespace {

constexpr int32_t kMidnight = 86400;

// Each row: the moment (milliseconds of the day), the seconds and delays given, the sleep.
TEST(NextWakeTest, SleepsUntilTheEarliestMomentAndNeverPastTheNextHalfMinute) {
  struct Row {
    const char* name;
    int32_t now_ms;
    std::vector<int32_t> seconds;
    int32_t in_ms;  // -1: none
    int32_t sleep_ms;
  };
  // At 12500 the next half minute is 30000, so the cap is 17500; second 14 starts at 14000 and
  // gives 1500, while second 12 has already begun and is dropped. A delay of 0 still gives a sleep
  // of 1.
  const Row rows[] = {
      {"nothing due: the half minute", 1000, {}, -1, 29000},
      {"the half minute itself", 29999, {}, -1, 1},
      {"from a half minute to the next", 30000, {}, -1, 30000},
      {"a second before it", 12500, {20}, -1, 7500},
      {"the earliest of two", 12500, {25, 14}, -1, 1500},
      {"a second after it counts for nothing", 12500, {31, 40}, -1, 17500},
      {"a second begun or past counts for nothing", 12500, {12, 3}, -1, 17500},
      {"a delay before it all", 12500, {14}, 200, 200},
      {"a delay already due", 12500, {}, 0, 1},
      {"no delay", 12500, {14}, -1, 1500},
      {"midnight is a half minute", (kMidnight - 10) * 1000 + 250, {kMidnight + 40}, -1, 9750},
      {"a second before midnight", (kMidnight - 10) * 1000, {kMidnight - 1}, -1, 9000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NextWake wake(row.now_ms);
    for (int32_t second : row.seconds) wake.AtSecond(second);
    wake.In(row.in_ms);
    EXPECT_EQ(wake.Milliseconds(), row.sleep_ms);
  }
}

TEST(NextWakeTest, NextSecondIsTheNextWholeOne) {
  NextWake wake(4321);
  // Second 4 is running, so second 5 counts: 5000 - 4321 = 679.
  wake.NextSecond();
  EXPECT_EQ(wake.Milliseconds(), 679);
}

}  // namespace
}  // namespace mq::door
