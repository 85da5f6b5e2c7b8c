/*
 * Tests the calendar layer: conversion between SYSTEMTIME and FILETIME ticks of 100 ns counted
 * from 1 January 1601, the tick helpers, leap years, month lengths and weekdays. It also covers
 * the local clock, and automation dates, which are doubles counting days from 30 December 1899.
 * Known values are checked in both directions, and three 400-year cycles are walked day by day.
 * Invalid fields and out-of-range ticks or doubles must be refused.
 */
#include "platform/base/filetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include "tests/support/system_time.h"

namespace {

SYSTEMTIME MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
  return testing_support::MakeSystemTime(year, month, day, hour, minute, second, ms);
}

// Leaves out wDayOfWeek, which the callers check on their own.
void ExpectSameFields(const SYSTEMTIME& got, const SYSTEMTIME& want) {
  EXPECT_EQ(got.wYear, want.wYear);
  EXPECT_EQ(got.wMonth, want.wMonth);
  EXPECT_EQ(got.wDay, want.wDay);
  EXPECT_EQ(got.wHour, want.wHour);
  EXPECT_EQ(got.wMinute, want.wMinute);
  EXPECT_EQ(got.wSecond, want.wSecond);
  EXPECT_EQ(got.wMilliseconds, want.wMilliseconds);
}

struct KnownDate {
  SYSTEMTIME time;
  ULONGLONG ticks;
  int day_of_week;  // 0 = Sunday
};

// One millisecond is 10,000 ticks, as the second row shows. The 1970 row is 134,774 days after
// 1601, times 86,400 seconds, times 10^7 ticks per second. The last row is the latest accepted
// moment.
const KnownDate kKnownDates[] = {
    {MakeTime(1601, 1, 1), 0, 1},
    {MakeTime(1601, 1, 1, 0, 0, 0, 1), 10'000, 1},
    {MakeTime(1601, 1, 2), kTicksPerDay, 2},
    {MakeTime(1900, 2, 28), 94404960000000000ULL, 3},
    {MakeTime(1900, 3, 1), 94405824000000000ULL, 4},  // 1900 has no 29 February
    {MakeTime(1970, 1, 1), 116444736000000000ULL, 4},
    {MakeTime(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ULL, 2},
    {MakeTime(2000, 12, 31, 23, 59, 59, 999), 126227807999990000ULL, 0},
    {MakeTime(9999, 12, 31, 23, 59, 59, 999), 2650467743999990000ULL, 5},
    {MakeTime(30827, 12, 31, 23, 59, 59, 999), 9223149887999990000ULL, 5},
};

TEST(FileTime, KnownDatesConvertBothWays) {
  for (const KnownDate& c : kKnownDates) {
    SCOPED_TRACE(testing::Message() << c.time.wYear << "-" << c.time.wMonth << "-" << c.time.wDay);
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
    EXPECT_EQ(FileTimeToTicks(ft), c.ticks);

    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    ExpectSameFields(back, c.time);
    EXPECT_EQ(back.wDayOfWeek, c.day_of_week);
    // DayOfWeek is checked from the fields alone, apart from the conversion.
    EXPECT_EQ(DayOfWeek(c.time.wYear, c.time.wMonth, c.time.wDay), c.day_of_week);
  }
}

TEST(FileTime, TicksSplitIntoLowAndHighHalves) {
  const FILETIME ft = TicksToFileTime(116444736000000000ULL);
  // 116444736000000000 is 0x019DB1DED53E8000, so the low 32 bits go into dwLowDateTime and the
  // rest into dwHighDateTime.
  EXPECT_EQ(ft.dwLowDateTime, 0xD53E8000u);
  EXPECT_EQ(ft.dwHighDateTime, 0x019DB1DEu);
  EXPECT_EQ(FileTimeToTicks(ft), 116444736000000000ULL);
}

// Walks day by day through several 400-year cycles: every day converts to a
// calendar date and back to the same tick count, the dates follow each other
// without gaps, and the weekday advances by one.
TEST(FileTime, EveryDayRoundTripsAndFollowsThePreviousOne) {
  // The walk starts from the day before day 0, so the first pass checks that 1 January 1601
  // follows it.
  SYSTEMTIME previous = MakeTime(1600, 12, 31);
  previous.wDayOfWeek = 0;  // 31 December 1600 was a Sunday
  // 146097 days make one 400-year cycle, so the walk covers 1601 through 2800. Each day is taken
  // at 13:07 so the time fields are not all zero.
  for (ULONGLONG day = 0; day < 3 * 146097ULL; ++day) {
    const ULONGLONG ticks = day * kTicksPerDay + 13 * kTicksPerHour + 7 * kTicksPerMinute;
    const FILETIME ft = TicksToFileTime(ticks);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << day;
    FILETIME back;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back)) << day;
    ASSERT_EQ(FileTimeToTicks(back), ticks) << day;
    ASSERT_EQ(st.wDayOfWeek, (previous.wDayOfWeek + 1) % 7) << day;
    const bool next_in_month = st.wYear == previous.wYear && st.wMonth == previous.wMonth &&
                               st.wDay == previous.wDay + 1;
    // Otherwise the day must be the 1st right after the last day of the previous month, either in
    // the same year or, after December, in the next year.
    const bool first_of_month = st.wDay == 1 && previous.wDay == DaysInMonth(previous.wYear, previous.wMonth) &&
                                ((st.wMonth == previous.wMonth + 1 && st.wYear == previous.wYear) ||
                                 (st.wMonth == 1 && previous.wMonth == 12 && st.wYear == previous.wYear + 1));
    ASSERT_TRUE(next_in_month || first_of_month) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    previous = st;
  }
}

TEST(FileTime, InvalidCalendarFieldsAreRejected) {
  // The cases include 29 February in a century year not divisible by 400, an hour of 24, 1000 ms,
  // and years just outside 1601 to 30827.
  const SYSTEMTIME cases[] = {
      MakeTime(2000, 2, 30),  MakeTime(2001, 2, 29),  MakeTime(1900, 2, 29), MakeTime(2004, 13, 1),
      MakeTime(2004, 0, 1),   MakeTime(2004, 4, 31),  MakeTime(2004, 1, 0),  MakeTime(2004, 1, 32),
      MakeTime(2004, 1, 1, 24), MakeTime(2004, 1, 1, 0, 60), MakeTime(2004, 1, 1, 0, 0, 60),
      MakeTime(2004, 1, 1, 0, 0, 0, 1000), MakeTime(1600, 12, 31), MakeTime(30828, 1, 1),
  };
  for (const SYSTEMTIME& st : cases) {
    SCOPED_TRACE(testing::Message() << st.wYear << "-" << st.wMonth << "-" << st.wDay << " " << st.wHour << ":"
                                    << st.wMinute << ":" << st.wSecond << "." << st.wMilliseconds);
    FILETIME ft{0x1234, 0x5678};
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
  }
  FILETIME ft;
  EXPECT_FALSE(SystemTimeToFileTime(nullptr, &ft));
}

TEST(FileTime, LeapDaysAreAccepted) {
  // 1604 and 2004 are divisible by 4, and 2000 and 2400 by 400, so each has a 29 February.
  for (int year : {1604, 1616, 2000, 2004, 2400}) {
    const SYSTEMTIME st = MakeTime(year, 2, 29);
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft)) << year;
  }
}

TEST(FileTime, WeekdayFieldIsIgnoredOnInput) {
  SYSTEMTIME st = MakeTime(1970, 1, 1);
  st.wDayOfWeek = 6;  // wrong on purpose
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  EXPECT_EQ(FileTimeToTicks(ft), 116444736000000000ULL);
}

TEST(FileTime, TickCountsBeyondYear30827AreRejected) {
  // This is the last row of the known dates plus one millisecond: 9223149887999990000 + 10000.
  const ULONGLONG first_of_30828 = 9223149888000000000ULL;
  const ULONGLONG cases[] = {first_of_30828, first_of_30828 + kTicksPerDay, 0x7FFFFFFFFFFFFFFFULL,
                             0x8000000000000000ULL, ~0ULL};
  for (ULONGLONG ticks : cases) {
    const FILETIME ft = TicksToFileTime(ticks);
    SYSTEMTIME st = MakeTime(1999, 9, 9);
    // The cases with the top bit set must fail as well. st keeps its 1999 year, which shows
    // nothing is written on failure.
    EXPECT_FALSE(FileTimeToSystemTime(&ft, &st)) << ticks;
    EXPECT_EQ(st.wYear, 1999) << "left alone on failure";
  }
  // One tick earlier still converts and lands in year 30827.
  const FILETIME last = TicksToFileTime(first_of_30828 - 1);
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&last, &st));
  EXPECT_EQ(st.wYear, 30827);
}

TEST(FileTime, LeapYearsAndMonthLengths) {
  struct Case {
    int year;
    bool leap;
  };
  for (const Case& c : {Case{1600, true}, Case{1700, false}, Case{1900, false}, Case{2000, true},
                        Case{2023, false}, Case{2024, true}, Case{2100, false}}) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(DaysInMonth(2023, m), lengths[m - 1]) << m;
  // Months outside 1 to 12 give 0 days rather than failing.
  EXPECT_EQ(DaysInMonth(2023, 0), 0);
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(FileTime, DayOfWeekOfKnownDates) {
  struct Case {
    int y, m, d, dow;
  };
  for (const Case& c : {Case{1601, 1, 1, 1}, Case{1899, 12, 30, 6}, Case{1970, 1, 1, 4}, Case{2000, 2, 29, 2},
                        Case{2005, 3, 7, 1}, Case{2024, 12, 25, 3}, Case{30827, 12, 31, 5}}) {
    EXPECT_EQ(DayOfWeek(c.y, c.m, c.d), c.dow) << c.y << "-" << c.m << "-" << c.d;
  }
}

// GetLocalTime reads the machine's clock, so no fixed clock applies: the
// zone is pinned (five hours east of UTC, no summer time) and the result
// must lie between two readings of the clock taken around the call.
TEST(FileTime, LocalTimeIsTheClockInTheMachinesZone) {
  // The previous zone is restored before any assertion, so a failing check cannot leave this zone
  // set for later tests.
  const char* saved = std::getenv("TZ");
  const std::string saved_zone = saved != nullptr ? saved : "";
  setenv("TZ", "XYZ-5", 1);
  tzset();
  constexpr ULONGLONG kUnixEpochTicks = 116444736000000000ULL;
  constexpr ULONGLONG kZoneTicks = 5 * kTicksPerHour;
  // Reads the real-time clock as ticks: seconds since 1970 times 10^7, plus nanoseconds divided by
  // 100, plus the 1970 offset from the known dates.
  const auto ticks_now = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return kUnixEpochTicks + static_cast<ULONGLONG>(ts.tv_sec) * 10'000'000ULL +
           static_cast<ULONGLONG>(ts.tv_nsec) / 100;
  };
  const ULONGLONG before = ticks_now();
  SYSTEMTIME now;
  GetLocalTime(&now);
  const ULONGLONG after = ticks_now();
  if (saved != nullptr) {
    setenv("TZ", saved_zone.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();

  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&now, &ft));
  // GetLocalTime must fill a weekday that agrees with its date.
  EXPECT_EQ(now.wDayOfWeek, DayOfWeek(now.wYear, now.wMonth, now.wDay));
  const ULONGLONG local = FileTimeToTicks(ft);
  // Milliseconds are the finest unit: the reading before may be up to one
  // millisecond later than what GetLocalTime rounded down to.
  EXPECT_GE(local + 10'000, before + kZoneTicks);
  EXPECT_LE(local, after + kZoneTicks);
}

// --- Automation dates ------------------------------------------------------

struct AutomationCase {
  SYSTEMTIME time;
  double date;
};

// A negative date keeps its whole part as the day and counts its fraction forward from that day's
// midnight. So -1.25 is 29 December 06:00 and -2.75 is 28 December 18:00. The rows at years 100
// and 9999 are the ends of the accepted range.
const AutomationCase kAutomationDates[] = {
    {MakeTime(1899, 12, 30), 0.0},
    {MakeTime(1899, 12, 30, 12), 0.5},
    {MakeTime(1899, 12, 31), 1.0},
    {MakeTime(1900, 1, 1), 2.0},
    {MakeTime(1900, 1, 1, 6), 2.25},
    {MakeTime(1899, 12, 29), -1.0},
    {MakeTime(1899, 12, 29, 6), -1.25},  // the fraction counts forward from midnight
    {MakeTime(1899, 12, 28, 18), -2.75},
    {MakeTime(2000, 1, 1), 36526.0},
    {MakeTime(2005, 3, 7, 18), 38418.75},
    {MakeTime(100, 1, 1), -657434.0},
    {MakeTime(100, 1, 1, 12), -657434.5},
    {MakeTime(9999, 12, 31), 2958465.0},
    {MakeTime(9999, 12, 31, 18), 2958465.75},
};

TEST(AutomationDate, KnownDatesConvertBothWays) {
  for (const AutomationCase& c : kAutomationDates) {
    SCOPED_TRACE(testing::Message() << c.date);
    // The output starts at 12345, so the check only passes if the call wrote the result.
    double date = 12345.0;
    ASSERT_TRUE(SystemTimeToVariantTime(&c.time, &date));
    EXPECT_DOUBLE_EQ(date, c.date);

    SYSTEMTIME back;
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back));
    ExpectSameFields(back, c.time);
    EXPECT_EQ(back.wDayOfWeek, DayOfWeek(c.time.wYear, c.time.wMonth, c.time.wDay));
  }
}

// Every few seconds of a day after and of a day before the epoch survive the
// trip through a double.
TEST(AutomationDate, SecondsSurviveTheRoundTrip) {
  // Every seventh second is checked, on one day after the epoch and on one before it, where
  // fractions count the other way round.
  for (const SYSTEMTIME& day : {MakeTime(2003, 7, 15), MakeTime(1850, 3, 3)}) {
    for (int s = 0; s < 86400; s += 7) {
      SYSTEMTIME st = day;
      st.wHour = static_cast<WORD>(s / 3600);
      st.wMinute = static_cast<WORD>(s / 60 % 60);
      st.wSecond = static_cast<WORD>(s % 60);
      double date = 0;
      ASSERT_TRUE(SystemTimeToVariantTime(&st, &date));
      SYSTEMTIME back;
      ASSERT_TRUE(VariantTimeToSystemTime(date, &back));
      ASSERT_EQ(back.wYear, st.wYear) << s;
      ASSERT_EQ(back.wMonth, st.wMonth) << s;
      ASSERT_EQ(back.wDay, st.wDay) << s;
      ASSERT_EQ(back.wHour, st.wHour) << s;
      ASSERT_EQ(back.wMinute, st.wMinute) << s;
      ASSERT_EQ(back.wSecond, st.wSecond) << s;
    }
  }
}

// A time a hair before midnight rounds up to the next day's midnight, which
// for dates before the epoch is the day closer to it.
TEST(AutomationDate, RoundingUpToMidnightMovesToTheNextDay) {
  struct Case {
    double date;
    SYSTEMTIME want;
  };
  const double hair = 1e-7;  // well below half a second
  // Each value is a whole day minus a hair. For -1.0 - (1.0 - hair), the day is -1, 29 December,
  // at 23:59:59.99 and a bit. That rounds to midnight of the 30th, the day closer to the epoch.
  for (const Case& c : {Case{1.0 - hair, MakeTime(1899, 12, 31)}, Case{2.0 - hair, MakeTime(1900, 1, 1)},
                        Case{-1.0 - (1.0 - hair), MakeTime(1899, 12, 30)},
                        Case{-2.0 - (1.0 - hair), MakeTime(1899, 12, 29)}}) {
    SYSTEMTIME st;
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st)) << c.date;
    ExpectSameFields(st, c.want);
  }
}

TEST(AutomationDate, YearsOutsideTheRangeAreRejected) {
  double date = 0;
  // Years 99, 10000 and 0 are outside 100 to 9999, and the last two dates do not exist.
  for (const SYSTEMTIME& st : {MakeTime(99, 12, 31), MakeTime(10000, 1, 1), MakeTime(0, 1, 1),
                               MakeTime(2001, 2, 29), MakeTime(2001, 13, 1)}) {
    EXPECT_FALSE(SystemTimeToVariantTime(&st, &date)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
  }
  SYSTEMTIME st;
  // -657435.0 is the day before 1 January 100, and 2958466.0 is midnight of 1 January 10000. A
  // value a hair below 2958466.0 is still refused, as it would round up to that midnight. NaN and
  // both infinities are refused.
  for (double bad : {-657435.0, -700000.0, 2958466.0, 3e6, 2958466.0 - 1e-9,
                     std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(VariantTimeToSystemTime(bad, &st)) << bad;
  }
}

}  // namespace
