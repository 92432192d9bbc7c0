#include "door/timeout_check.h"

#include <gtest/gtest.h>

#include "fakes/door_harness.h"

namespace mq::door {
namespace {

using fakes::DoorHarness;

constexpr int32_t kTen = 10 * 3600;  // 10:00:00, the harness's start

// Each row: the call and the idle seconds at a pass at 10:00:00.000; the sleep until TimeoutCheck
// acts next (30000 when only the half minute is due).
TEST(TimeoutCheckTest, WakesForTheIdleLimitTheRefreshWindowsAndTimeUsedUp) {
  struct Row {
    const char* name;
    bool remote;
    int32_t idle;
    int16_t kbd_timeout = 300;
    int16_t time_left = 60;
    int32_t sleep_ms;
  };
  const Row rows[] = {
      {"fresh key: the half minute", true, 0, 300, 60, 30000},
      {"the first window comes", true, 40, 300, 60, 10000},
      {"inside the first window", true, 52, 300, 60, 1000},
      {"its last second", true, 54, 300, 60, 1000},
      {"past the first window", true, 55, 300, 60, 30000},
      {"the second window comes", true, 100, 300, 60, 10000},
      {"inside the second window", true, 112, 300, 60, 1000},
      {"past both", true, 115, 300, 60, 30000},
      {"the idle limit comes", true, 290, 300, 60, 11000},
      {"a short idle limit", true, 80, 90, 60, 11000},
      {"below a minute counts as 300", true, 290, 30, 60, 11000},
      {"a local call has no windows", false, 40, 300, 60, 30000},
      {"time used up: the next second", true, 0, 300, 1, 1000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DoorHarness h;
    if (row.remote) {
      h.RemoteCall();
    } else {
      h.ctx.call.LocalMode = 1;
      h.ctx.call.BaudText = "LOCAL";
    }
    h.ctx.KbdTimeout = row.kbd_timeout;
    h.ctx.call.TimeLeft = row.time_left;
    NextWake wake(kTen * 1000);
    TimeoutWakes(h.ctx, kTen - row.idle, kTen, wake);
    EXPECT_EQ(wake.Milliseconds(), row.sleep_ms);
  }
}

// After midnight the idle time is negative and nothing of the last day's key falls due.
TEST(TimeoutCheckTest, AKeyBeforeMidnightWakesNothingAfterIt) {
  DoorHarness h;
  h.RemoteCall();
  NextWake wake(5000);
  TimeoutWakes(h.ctx, 86399, 5, wake);
  EXPECT_EQ(wake.Milliseconds(), 25000);
}

}  // namespace
}  // namespace mq::door
