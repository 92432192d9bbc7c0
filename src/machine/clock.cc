/*
 * Supplies local time and sleeping from the operating system, along with formatting and arithmetic
 * on date fields. The clock caches its last conversion to local time and redoes it when the second
 * changes, while milliseconds are taken fresh on each reading.
 */
#include "machine/clock.h"

#include <time.h>

#include <cerrno>
#include <cstdio>

namespace mq::machine {

DateTime SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  if (ts.tv_sec != converted_second_) {
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    converted_ = DateTime{local.tm_year + 1900,
                          local.tm_mon + 1,
                          local.tm_mday,
                          local.tm_hour,
                          local.tm_min,
                          local.tm_sec,
                          0};
    converted_second_ = ts.tv_sec;
  }
  DateTime now = converted_;
  now.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return now;
}

void SystemClock::Sleep(int milliseconds) {
  // Runs even for a sleep of zero or less, which then returns without waiting.
  if (before_sleep_) before_sleep_();
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // A signal can cut the sleep short; nanosleep then leaves the remainder in left, so the loop
  // waits out just the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

namespace {

std::string Printed(const char* format, int a, int b, int c) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

}  // namespace

std::string FormatDate(const DateTime& t) {
  return Printed("%02d-%02d-%04d", t.month, t.day, t.year);
}
std::string FormatTime(const DateTime& t) {
  return Printed("%02d:%02d:%02d", t.hour, t.minute, t.second);
}
std::string FormatHourMinute(const DateTime& t) {
  return FormatTime(t).substr(0, 5);
}
int32_t SecondsOfDay(const DateTime& t) {
  return t.hour * 3600 + t.minute * 60 + t.second;
}
// The last minute of the day, 23:59, gives 1439, which fits 16 bits.
int16_t MinutesOfDay(const DateTime& t) {
  return static_cast<int16_t>(t.hour * 60 + t.minute);
}

int UtcOffsetMinutes(const DateTime& local) {
  tm fields{};
  fields.tm_year = local.year - 1900;
  fields.tm_mon = local.month - 1;
  fields.tm_mday = local.day;
  fields.tm_hour = local.hour;
  fields.tm_min = local.minute;
  fields.tm_sec = local.second;
  // Lets mktime work out whether daylight saving time applies at that date.
  fields.tm_isdst = -1;
  // For noon in a zone two hours ahead, mktime gives 10:00 UTC and timegm 12:00 UTC; the 7200
  // seconds between them make 120 minutes.
  time_t when = mktime(&fields);
  if (when == static_cast<time_t>(-1)) return 0;
  // The same fields read as UTC, less the moment they name locally.
  return static_cast<int>((timegm(&fields) - when) / 60);
}

}  // namespace mq::machine
