/*
 * Turns RFC 3339 texts and local clock readings into seconds on one scale, so that they can be
 * compared. Rfc3339Seconds moves one position through the text: Digits, Take and Offset advance it
 * past what they accept, and the first mismatch ends the parse with nullopt. Date and time ranges
 * are checked once the whole text has been read, and DaysFromCivil then supplies the day count,
 * which LocalSeconds uses as well.
 */
#include "dropfile/rfc3339_time.h"

#include <string>

namespace mq::dropfile {
namespace {

bool IsLeapYear(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int64_t year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  year -= month <= 2 ? 1 : 0;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t year_of_era = year - era * 400;
  // With March as month 0 and January as 10, the formula gives the days before the month: 0 for
  // March, 31 for April, 306 for January.
  int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // A 400-year era has 146097 days. 1970-01-01 falls in era 4, year 369, day 306: 584388 + 135080
  // - 719468 = 0.
  return era * 146097 + day_of_era - 719468;
}

// Reads `count` digits at `at` and moves past them; nullopt when they are not all digits.
std::optional<int> Digits(std::string_view text, size_t& at, size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  at += count;
  return value;
}

bool Take(std::string_view text, size_t& at, std::string_view choices) {
  if (at >= text.size() || choices.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

// The offset at the end: Z, or +hh:mm / -hh:mm, in seconds east of UTC.
std::optional<int> Offset(std::string_view text, size_t& at) {
  if (Take(text, at, "Zz")) return 0;
  if (at >= text.size()) return std::nullopt;
  int sign = text[at] == '-' ? -1 : 1;
  if (!Take(text, at, "+-")) return std::nullopt;
  std::optional<int> hours = Digits(text, at, 2);
  if (!hours || !Take(text, at, ":")) return std::nullopt;
  std::optional<int> minutes = Digits(text, at, 2);
  if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  return sign * (*hours * 3600 + *minutes * 60);
}

}  // namespace

std::optional<int64_t> Rfc3339Seconds(std::string_view text) {
  size_t at = 0;
  std::optional<int> year = Digits(text, at, 4);
  if (!year || !Take(text, at, "-")) return std::nullopt;
  std::optional<int> month = Digits(text, at, 2);
  if (!month || !Take(text, at, "-")) return std::nullopt;
  std::optional<int> day = Digits(text, at, 2);
  if (!day || !Take(text, at, "Tt ")) return std::nullopt;
  std::optional<int> hour = Digits(text, at, 2);
  if (!hour || !Take(text, at, ":")) return std::nullopt;
  std::optional<int> minute = Digits(text, at, 2);
  if (!minute || !Take(text, at, ":")) return std::nullopt;
  std::optional<int> second = Digits(text, at, 2);
  if (!second) return std::nullopt;
  if (Take(text, at, ".")) {
    size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    // A point needs at least one digit after it. The fraction is skipped, so 00.5 counts as 00.
    if (at == start) return std::nullopt;
  }
  std::optional<int> offset = Offset(text, at);
  if (!offset || at != text.size()) return std::nullopt;
  // The month is tested before DaysInMonth uses it as an index. Second 60 is let through for a
  // leap second and counts as second 0 of the next minute.
  if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  int64_t seconds =
      DaysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second;
  // East of UTC the local time is ahead: 11:30:00+01:00 becomes 10:30:00 UTC.
  return seconds - *offset;
}

int64_t LocalSeconds(const machine::DateTime& local, int utc_offset_minutes) {
  return DaysFromCivil(local.year, local.month, local.day) * 86400 + machine::SecondsOfDay(local) -
         int64_t{utc_offset_minutes} * 60;
}

}  // namespace mq::dropfile
