/*
 * Pins down DateTime behaviour in several areas: duration text in words, parsing of typed
 * durations, calendar conversion and arithmetic, automation dates, locale texts and the raw 64-bit
 * tick count. Helpers build spans straight from a tick count and points in time from calendar
 * fields. Many tests feed the formatter's output back into the parser, so the two must stay in
 * step.
 */
#include "store/date_time.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/codepage.h"
#include "tests/support/system_time.h"

namespace {

constexpr ULONGLONG kMinute = DateTime::kTicksPerMinute;
constexpr ULONGLONG kHour = DateTime::kTicksPerHour;
constexpr ULONGLONG kDay = DateTime::kTicksPerDay;

// Splits a 64-bit tick count into the low and high DWORDs, in the order the two-argument
// constructor takes them.
DateTime Span(ULONGLONG ticks) { return DateTime(static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)); }

// Fails the test if SetFromCalendar rejects the fields, so a bad helper call cannot pass silently
// as an unchanged value.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  SYSTEMTIME st = testing_support::MakeSystemTime(year, month, day, hour, minute, second);
  DateTime d;
  EXPECT_EQ(d.SetFromCalendar(st), 1);
  return d;
}

// Formats through the WString overload and copies the buffer out, so each case compares whole
// strings.
std::u16string Duration(ULONGLONG ticks) {
  WString text;
  Span(ticks).DurationText(text);
  return text.GetBuffer();
}

// Anything under a minute shows as 0 minutes. Units take singular or plural forms. Once days,
// hours and minutes all appear, short words are used and a zero hour still shows, as in 1 dy 0 hrs
// 30 mn.
TEST(DateTimeTest, DurationTexts) {
  struct Case {
    ULONGLONG ticks;
    const char16_t* text;
  } cases[] = {
      {0, u"0 minutes"},
      {59 * DateTime::kTicksPerSecond, u"0 minutes"},
      {60 * DateTime::kTicksPerSecond, u"1 minute"},
      {5 * kMinute, u"5 minutes"},
      {90 * kMinute, u"1 hour 30 min"},
      {kHour + kMinute, u"1 hour 1 minute"},
      {2 * kHour, u"2 hours"},
      {kHour, u"1 hour"},
      {kDay, u"1 day"},
      {kDay + 30 * kMinute, u"1 dy 0 hrs 30 mn"},
      {2 * kDay + kHour, u"2 days 1 hour"},
      {2 * kDay + 2 * kHour + 2 * kMinute, u"2 dys 2 hrs 2 mn"},
      {3 * kDay + 5 * kHour, u"3 days 5 hrs"},
      // From a month on every whole day is kept.
      {31 * kDay, u"31 days"},
      {45 * kDay + 3 * kHour, u"45 days 3 hrs"},
      {400 * kDay + kHour + kMinute, u"400 dys 1 hour 1 mn"},
  };
  // The UTF-8 copy of the expected text names the failing case in the gtest message.
  for (const Case& c : cases) EXPECT_EQ(Duration(c.ticks), std::u16string(c.text)) << WideToUtf8(c.text);
}

TEST(DateTimeTest, DurationTextIntoABufferIsCut) {
  WCHAR small[6];
  // A buffer of 6 includes the terminator, so only 5 characters fit. The return value is the count
  // written, not the full length of the text.
  EXPECT_EQ(Span(90 * kMinute).DurationText(small, 6), 5);
  EXPECT_EQ(std::u16string(small), u"1 hou");
}

// A bare number counts as minutes. A fraction whose first digit is 0 is dropped, so 1.05 hours is
// one hour. Fractions are cut down to whole smaller units: 1.5 weeks is 7 days plus 3.5 days, cut
// to 3, giving 10 days. Leading words such as about are skipped.
TEST(DateTimeTest, ParseDuration) {
  struct Case {
    const char16_t* text;
    ULONGLONG ticks;
  } cases[] = {
      {u".5 days", 12 * kHour},
      {u"1.5 hours", kHour + 30 * kMinute},
      {u"1.05 hours", kHour},
      {u"90", 90 * kMinute},
      {u"2 weeks", 14 * kDay},
      {u"1.5 weeks", 10 * kDay},
      {u"1 dy 0 hrs 30 mn", kDay + 30 * kMinute},
      {u"5 minutes", 5 * kMinute},
      {u"5 mn", 5 * kMinute},
      {u"2 hrs", 2 * kHour},
      {u"45 s", 45 * DateTime::kTicksPerSecond},
      {u"about 3h", 3 * kHour},
      {u"2.9 minutes", 2 * kMinute},  // a minute fraction is dropped
  };
  for (const Case& c : cases) {
    WString text(c.text);
    DateTime value;
    EXPECT_EQ(value.ParseDuration(text), 1) << WideToUtf8(c.text);
    EXPECT_EQ(value.Ticks(), c.ticks) << WideToUtf8(c.text);
  }
}

// Fractions are read digit for digit as exact decimals: a fraction that
// makes a whole number of the smaller unit lands on it, never one short of
// it (as summing digits in floating point made of 2.875 days).
TEST(DateTimeTest, ParseDurationTakesTypedFractionsExactly) {
  struct Case {
    const char16_t* text;
    ULONGLONG ticks;
  } cases[] = {
      // days: the fraction in whole hours
      {u"2.875 days", 2 * kDay + 21 * kHour},
      {u"0.125 days", 3 * kHour},
      {u"1.375 d", kDay + 9 * kHour},
      {u"3.625 days", 3 * kDay + 15 * kHour},
      {u"0.99 days", 23 * kHour},  // 23.76 hours: rounded down
      // hours: the fraction in whole minutes
      {u"1.15 hours", kHour + 9 * kMinute},
      {u"2.35 hours", 2 * kHour + 21 * kMinute},
      {u"0.7 hours", 42 * kMinute},
      {u"4.55 h", 4 * kHour + 33 * kMinute},
      {u"1.1 hours", kHour + 6 * kMinute},
      {u"0.95 hrs", 57 * kMinute},
      {u"1.9999 hours", kHour + 59 * kMinute},  // 119.994 minutes: rounded down
      // weeks: the fraction in whole days
      {u"1.2857142857142857143 weeks", 9 * kDay},  // just over 2/7 of a week: 2 days
      {u"1.2857142857142857142 weeks", 8 * kDay},  // just under it: 1 day
      {u"0.5 weeks", 3 * kDay},
      {u"2.9 weeks", 20 * kDay},
      // minutes and seconds drop any fraction
      {u"7.99 minutes", 7 * kMinute},
      {u"30.5 s", 30 * DateTime::kTicksPerSecond},
      // a first fraction digit of 0 drops the fraction
      {u"3.09 days", 3 * kDay},
  };
  for (const Case& c : cases) {
    WString text(c.text);
    DateTime value;
    EXPECT_EQ(value.ParseDuration(text), 1) << WideToUtf8(c.text);
    // On a miss, the ticks that were parsed are shown again as duration text, so the message shows
    // which smaller unit was lost.
    EXPECT_EQ(value.Ticks(), c.ticks) << WideToUtf8(c.text) << " read as " << WideToUtf8(Duration(value.Ticks()));
  }
}

// ParseDuration adds to the ticks already held rather than replacing them: 1 hour plus 30 min
// gives 1 hour 30 minutes.
TEST(DateTimeTest, ParseDurationAddsToTheValueAndUppercasesTheText) {
  WString text(u"30 min");
  DateTime value = Span(kHour);
  EXPECT_EQ(value.ParseDuration(text), 1);
  EXPECT_EQ(value.Ticks(), kHour + 30 * kMinute);

  WString hours(u"about 2 hours");
  DateTime d;
  d.ParseDuration(hours);
  // The caller's text is changed in place. The unit word comes back uppercased while the leading
  // word keeps its case.
  EXPECT_EQ(std::u16string(hours.GetBuffer()), u"about 2 HOURS");
}

// Without a number, the result is 0, the ticks stay as they were and the text is not uppercased. A
// never-assigned WString gives 0 as well.
TEST(DateTimeTest, ParseDurationWithoutNumberChangesNothing) {
  for (const char16_t* t : {u"none", u""}) {
    WString text(t);
    DateTime value = Span(kHour);
    EXPECT_EQ(value.ParseDuration(text), 0);
    EXPECT_EQ(value.Ticks(), kHour);
    EXPECT_EQ(std::u16string(text.GetBuffer()), std::u16string(t));
  }
  WString never;
  DateTime value;
  EXPECT_EQ(value.ParseDuration(never), 0);
}

// 150 leading blanks are skipped. The length check shows the text is neither cut nor padded by the
// parse.
TEST(DateTimeTest, ParseDurationKeepsLongTexts) {
  std::u16string long_text(150, u' ');
  long_text += u"2 hours";
  WString text(long_text.c_str());
  DateTime value;
  EXPECT_EQ(value.ParseDuration(text), 1);
  EXPECT_EQ(value.Ticks(), 2 * kHour);
  EXPECT_EQ(text.Length(), static_cast<int>(long_text.size()));
}

// Covers each form of the formatter, including singular units, short words and counts past a
// month: 44640 minutes is 31 days and 525600 is 365. Every text must parse back to exactly the
// ticks it came from.
TEST(DateTimeTest, EveryFormattedDurationReadsBack) {
  for (ULONGLONG minutes : {0ULL, 1ULL, 59ULL, 60ULL, 61ULL, 119ULL, 1440ULL, 1441ULL, 1500ULL, 2941ULL, 44640ULL,
                            50000ULL, 525600ULL}) {
    const ULONGLONG ticks = minutes * kMinute;
    WString text;
    Span(ticks).DurationText(text);
    DateTime back;
    EXPECT_EQ(back.ParseDuration(text), 1);
    EXPECT_EQ(back.Ticks(), ticks) << minutes << " minutes as " << WideToUtf8(text.GetBuffer());
  }
}

TEST(DateTimeTest, ParseDurationSurvivesHugeNumbers) {
  WString text(u"99999999999999999999 weeks 1e400 days");
  DateTime value;
  EXPECT_EQ(value.ParseDuration(text), 1);
  // The weeks clamp to the largest day count; "1e400" is the number 1
  // before the next unit letter, so one day more. The sum wraps as every
  // tick count does.
  EXPECT_EQ(value.Ticks(), 0x7FFFFFFFULL * kDay + 1 * kDay);
}

// The chain crosses a month boundary both ways. 27 days forward lands on the first of the next
// month. From 10:30, minus 11 hours gives 23:30 the day before. Adding 29 minutes gives 23:59, 60
// seconds gives midnight, and one more minute gives 0:01.
TEST(DateTimeTest, CalendarRoundTripAndArithmetic) {
  DateTime d = At(2024, 3, 5, 10, 30);
  SYSTEMTIME st;
  d.ToCalendar(&st);
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 5);
  EXPECT_EQ(st.wHour, 10);
  EXPECT_EQ(st.wMinute, 30);
  EXPECT_EQ(st.wDayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(d.GetMonth(), 3);

  d.AddDays(27);
  EXPECT_EQ(d, At(2024, 4, 1, 10, 30));
  d.AddHours(-11);
  d.AddMinutes(29);
  d.AddSeconds(60);
  d.AddOneMinute();
  EXPECT_EQ(d, At(2024, 4, 1, 0, 1));
  d.SubtractSpan(Span(kMinute));
  EXPECT_EQ(d, At(2024, 4, 1));
  EXPECT_LT(At(2024, 3, 31), d);
  EXPECT_GE(d, At(2024, 4, 1));

  // A leap day in a year without one is rejected. SetFromCalendar returns 0 and keeps the previous
  // value.
  SYSTEMTIME bad{};
  bad.wYear = 2023;
  bad.wMonth = 2;
  bad.wDay = 29;
  EXPECT_EQ(d.SetFromCalendar(bad), 0);
  EXPECT_EQ(d, At(2024, 4, 1));
}

TEST(DateTimeTest, SameDayIgnoresTheTime) {
  const DateTime morning = At(2024, 3, 5, 0, 0);
  // The 0:00 and 23:59 times on the same day match. The second check shows that midnight of the
  // following day does not.
  EXPECT_EQ(morning.SameDay(At(2024, 3, 5, 23, 59).GetFileTime()), 1);
  EXPECT_EQ(At(2024, 3, 5, 10).SameDay(At(2024, 3, 6, 0, 0).GetFileTime()), 0);
}

// The whole value is replaced by the hours and minutes of the control's time. The control's date
// and seconds are dropped, and so is the date d held before, leaving a span of 2 hours 15 minutes.
TEST(DateTimeTest, HoursMinutesFromATimeControl) {
  SYSTEMTIME st{};
  st.wYear = 2020;
  st.wMonth = 1;
  st.wDay = 9;
  st.wHour = 2;
  st.wMinute = 15;
  st.wSecond = 40;
  DateTime d = At(2024, 1, 1);
  d.SetHoursMinutes(st);
  EXPECT_EQ(d.Ticks(), 2 * kHour + 15 * kMinute);
}

TEST(DateTimeTest, AutomationDates) {
  DateTime d = At(2024, 3, 5, 6, 0);
  // The fraction .25 is the quarter day of the 6:00 time, and the whole part counts days.
  EXPECT_DOUBLE_EQ(d.ToAutomationDate(), 45356.25);
  DateTime e;
  e.SetFromAutomationDate(45356.25);
  EXPECT_EQ(e, d);

  DateTime kept = At(2024, 1, 1);
  kept.SetFromAutomationDate(29000.0);  // 1979: left unchanged
  EXPECT_EQ(kept, At(2024, 1, 1));
  kept.SetFromAutomationDate(29221.0);  // 1 January 1980 is taken
  EXPECT_EQ(kept, At(1980, 1, 1));
  kept.SetFromAutomationDate(2958465.0);  // 9999: left unchanged
  EXPECT_EQ(kept, At(1980, 1, 1));
}

// The expected strings hold only for a system locale with month-first short dates, English names
// and a 12-hour clock. The buffer is sized for the longest of the texts.
TEST(DateTimeTest, TextsInTheSystemLocale) {
  const DateTime d = At(2024, 3, 5, 14, 7);
  WCHAR buf[DateTime::kLongTextChars];
  d.ShortDateText(buf);
  EXPECT_EQ(std::u16string(buf), u"3/5/24");
  d.LongDateText(buf);
  EXPECT_EQ(std::u16string(buf), u"Tuesday, March 05, 2024");
  d.TimeText(buf);
  EXPECT_EQ(std::u16string(buf), u"2:07 PM");
  d.DateTimeText(buf);
  EXPECT_EQ(std::u16string(buf), u"3/5/24 2:07 PM");
  d.WeekdayText(buf);
  EXPECT_EQ(std::u16string(buf), u"Tuesday");
  d.ShortWeekdayText(buf);
  EXPECT_EQ(std::u16string(buf), u"Tue");
  d.MonthText(buf);
  EXPECT_EQ(std::u16string(buf), u"March");
  d.ShortMonthText(buf);
  EXPECT_EQ(std::u16string(buf), u"Mar");
}

TEST(DateTimeTest, TicksAndBytes) {
  DateTime d(0x89ABCDEF, 0x01234567);
  DWORD low = 0, high = 0;
  // GetTicks returns the two halves exactly as the constructor took them.
  d.GetTicks(&low, &high);
  EXPECT_EQ(low, 0x89ABCDEFu);
  EXPECT_EQ(high, 0x01234567u);
  BYTE bytes[8];
  d.WriteBytes(bytes);
  // The bytes are written low DWORD first, each half least significant byte first.
  const BYTE expected[8] = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], expected[i]);
  d.Clear();
  EXPECT_EQ(d.Ticks(), 0u);
}

}  // namespace
