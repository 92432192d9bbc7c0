#include "door/next_wake.h"

namespace mq::door {
namespace {

constexpr int32_t kHalfMinuteMs = 30000;

}  // namespace

NextWake::NextWake(int32_t now_ms)
    : now_ms_(now_ms), wait_ms_((now_ms / kHalfMinuteMs + 1) * kHalfMinuteMs - now_ms) {}

void NextWake::AtSecond(int32_t second_of_day) {
  // A second past midnight (86400 and on) lies beyond the half minute at midnight.
  const int64_t until = int64_t{second_of_day} * 1000 - now_ms_;
  if (until > 0 && until < wait_ms_) wait_ms_ = static_cast<int32_t>(until);
}

void NextWake::In(int32_t milliseconds) {
  if (milliseconds >= 0 && milliseconds < wait_ms_) wait_ms_ = milliseconds;
}

}  // namespace mq::door
