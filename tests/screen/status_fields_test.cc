/*
 * Checks the minute counters and the texts that the sysop's bottom rows are built from, without a
 * screen. UpdateTimeCounters fills a call record from its start values and a given clock time; the
 * formatters turn single numbers into text or a placed field, and the help rows are measured by
 * their last used column.
 */
#include "screen/status_fields.h"

#include <gtest/gtest.h>

#include "machine/failure.h"

namespace mq::screen {
namespace {

// The date is fixed, so a time past midnight has to be recognised from the minutes of the day.
machine::DateTime At(int hour, int minute) {
  return {2026, 12, 22, hour, minute, 0, 0};
}

TEST(TimeCountersTest, FollowTheClockAcrossMidnight) {
  struct Case {
    const char* name;
    int16_t door_start, logon, left_at_entry, adjust;
    machine::DateTime now;
    int16_t clock, in_door, used, left;
  };
  // 00:05 is minute 5, below the door start of 1430, so the clock reads 5 + 1440 = 1445; 15
  // minutes in the door leave 20 - 15 = 5. TimeAdjust is subtracted, so a negative one gives time,
  // and the result stops at 0.
  const Case cases[] = {
      {"after midnight", 1430, 1420, 20, 0, At(0, 5), 1445, 15, 25, 5},
      {"minutes taken", 1430, 1420, 20, 5, At(0, 5), 1445, 15, 25, 0},
      {"minutes given", 1430, 1420, 20, -5, At(0, 5), 1445, 15, 25, 10},
      {"same day", 600, 590, 60, 0, At(10, 30), 630, 30, 40, 30},
      {"logged on before midnight, door after", 0, 1430, 60, 0, At(0, 5), 5, 5, 15, 55},
      {"time used up", 600, 600, 10, 0, At(11, 0), 660, 60, 60, 0},
  };
  for (const Case& c : cases) {
    dropfile::CallRecord call;
    call.DoorStartMinutes = c.door_start;
    call.LogonMinutes = c.logon;
    call.TimeLeftAtEntry = c.left_at_entry;
    call.TimeAdjust = c.adjust;
    UpdateTimeCounters(call, c.now);
    EXPECT_EQ(call.ClockMinutes, c.clock) << c.name;
    EXPECT_EQ(call.MinutesInDoor, c.in_door) << c.name;
    EXPECT_EQ(call.MinutesUsed, c.used) << c.name;
    EXPECT_EQ(call.TimeLeft, c.left) << c.name;
  }
}

TEST(TimeCountersTest, TimeLeftBeyondSixteenBitsIsAnOverflow) {
  dropfile::CallRecord call;
  // No minutes have passed at 10:00, so the sum is 32767 + 5 = 32772, above the int16_t limit of
  // 32767.
  call.TimeLeftAtEntry = 32767;
  call.TimeAdjust = -5;
  call.DoorStartMinutes = 600;
  try {
    UpdateTimeCounters(call, At(10, 0));
    FAIL() << "no failure";
  } catch (const machine::Failure& failure) {
    EXPECT_EQ(failure.error_number(), machine::err::kOverflow);
  }
}

TEST(StatusFieldsTest, FormatsTimesOnAsTheStatusLineShowsIt) {
  const std::pair<int16_t, std::string> cases[] = {
      {0, " 0 "},        {7, " 7 "},        {-3, " -3 "},      {10, "10"},      {99, "99"},
      {100, "100"},      {999, "999"},      {1000, "1,000"},   {1005, "1,005"}, {9999, "9,999"},
      {10000, "10,000"}, {12345, "12,345"}, {32767, "32,767"},
  };
  for (const auto& [times_on, text] : cases) EXPECT_EQ(TimesOnText(times_on), text) << times_on;
}

TEST(StatusFieldsTest, PlacesMinuteCountsAtColumn71OrAbove999At70) {
  // Both widths end in column 73: three characters from 71 or four from 70.
  const std::pair<int16_t, Field> cases[] = {
      {5, {71, "  5", kBarAttr}},     {0, {71, "  0", kBarAttr}},     {999, {71, "999", kBarAttr}},
      {1000, {70, "1000", kBarAttr}}, {2879, {70, "2879", kBarAttr}}, {-5, {71, " -5", kBarAttr}},
  };
  for (const auto& [minutes, field] : cases) EXPECT_EQ(MinutesField(minutes), field) << minutes;
}

TEST(StatusFieldsTest, NodeHasABlankAfterItBelowTen) {
  EXPECT_EQ(NodeText(1), "1 ");
  EXPECT_EQ(NodeText(0), "0 ");
  EXPECT_EQ(NodeText(10), "10");
  EXPECT_EQ(NodeText(123), "123");
}

int RowLength(const Fields& fields) {
  int end = 0;
  // Columns count from 1, so a text of 3 at column 71 ends at 73.
  for (const Field& f : fields) end = std::max(end, f.col + static_cast<int>(f.text.size()) - 1);
  return end;
}

TEST(StatusFieldsTest, BothHelpLinesAre79CharactersWithAOneDigitNode) {
  for (int16_t kind : {1, 2, 3, 0, 6}) {
    dropfile::CallRecord call;
    call.NodeNumber = 3;
    call.DropFileKind = kind;
    EXPECT_EQ(RowLength(HelpRow24(call)), 79) << kind;
    EXPECT_EQ(RowLength(HelpRow25(call)), 79) << kind;
  }
}

}  // namespace
}  // namespace mq::screen
