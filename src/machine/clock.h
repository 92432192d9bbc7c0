#pragma once
// Local date and time as an input: the door reads the clock and sleeps only through this interface,
// so unit tests run on a fake clock whose sleep advances time.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace mq::machine {

struct DateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
  virtual void Sleep(int milliseconds) = 0;
};

// The real local clock. `before_sleep` runs before every sleep (the sysop's screen is shown then).
class SystemClock final : public Clock {
 public:
  explicit SystemClock(std::function<void()> before_sleep = {})
      : before_sleep_(std::move(before_sleep)) {}
  DateTime Now() override;
  void Sleep(int milliseconds) override;

 private:
  std::function<void()> before_sleep_;
  // The local date and time of the last second read: converting costs more than reading the clock,
  // and the clock is read on every pass of the input loop.
  time_t converted_second_ = -1;
  DateTime converted_{};
};

std::string FormatDate(const DateTime& t);        // mm-dd-yyyy
std::string FormatTime(const DateTime& t);        // hh:mm:ss
std::string FormatHourMinute(const DateTime& t);  // hh:mm
int32_t SecondsOfDay(const DateTime& t);          // hour*3600 + minute*60 + second
int16_t MinutesOfDay(const DateTime& t);          // hour*60 + minute
// How far the local time zone is ahead of UTC at that local date and time, in minutes.
int UtcOffsetMinutes(const DateTime& local);

}  // namespace mq::machine
