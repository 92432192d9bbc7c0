#include "machine/clock.h"

#include <time.h>

#include <cerrno>
#include <cstdio>

namespace mq::machine {

DateTime SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return DateTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(ts.tv_nsec / 1000000)};
}

void SystemClock::Sleep(int milliseconds) {
  if (before_sleep_) before_sleep_();
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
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
int16_t MinutesOfDay(const DateTime& t) {
  return static_cast<int16_t>(t.hour * 60 + t.minute);
}

}  // namespace mq::machine
