/*
 * Checks date, time and string comparison under the system default locale. FormatDate and
 * FormatTime are tried with the locale formats and with pictures: day and month names, quoted
 * literals, 12- and 24-hour fields, and era and time markers. GetDateFormatW, GetTimeFormatW and
 * CompareStringW are driven through size queries, short buffers, invalid input and null times.
 * Each failure is checked for both its zero return and its last-error code.
 */
#include "platform/base/locale_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "tests/support/system_time.h"

namespace {

// The optional fields default to zero, so At(y, m, d) is midnight of that day.
SYSTEMTIME At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return testing_support::MakeSystemTime(year, month, day, hour, minute, second);
}

// Monday 7 March 2005, 14:05:09.
const SYSTEMTIME kMonday = At(2005, 3, 7, 14, 5, 9);

// One table row: FormatDate or FormatTime is called with the picture and flags and must return the
// text.
struct PictureCase {
  const char16_t* picture;  // null: the format the flags name
  DWORD flags;
  const char16_t* text;
};

TEST(DateFormat, PicturesAndTheLocaleFormats) {
  // Every row formats kMonday. No flags gives the same short date as DATE_SHORTDATE. Quoted text
  // is copied as it stands, even letters like yyyy, and '' inside quotes gives one apostrophe.
  const PictureCase cases[] = {
      {nullptr, DATE_SHORTDATE, u"3/7/05"},
      {nullptr, 0, u"3/7/05"},
      {nullptr, DATE_LONGDATE, u"Monday, March 07, 2005"},
      {kShortDateFormat, 0, u"3/7/05"},
      {kLongDateFormat, 0, u"Monday, March 07, 2005"},
      {u"dddd", 0, u"Monday"},
      {u"ddd", 0, u"Mon"},
      {u"MMMM", 0, u"March"},
      {u"MMM", 0, u"Mar"},
      {u"ddd, MMM d yyyy gg", 0, u"Mon, Mar 7 2005 A.D."},
      {u"dd/MM/yyyy", 0, u"07/03/2005"},
      {u"d.M.y", 0, u"7.3.5"},
      {u"'Day' d 'of' MMMM", 0, u"Day 7 of March"},
      {u"'yyyy MMMM' yyyy", 0, u"yyyy MMMM 2005"},
      {u"d 'o''clock'", 0, u"7 o'clock"},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
    EXPECT_EQ(FormatDate(kMonday, c.picture, c.flags), c.text);
  }
}

TEST(DateFormat, DayAndMonthNames) {
  const char16_t* days[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                             u"Thursday", u"Friday", u"Saturday"};
  const char16_t* short_days[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  for (int i = 0; i < 7; ++i) {
    const SYSTEMTIME st = At(2005, 3, 6 + i);  // 6 March 2005 was a Sunday
    EXPECT_EQ(FormatDate(st, u"dddd"), days[i]);
    EXPECT_EQ(FormatDate(st, u"ddd"), short_days[i]);
  }
  const char16_t* months[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                u"July",    u"August",   u"September", u"October", u"November", u"December"};
  const char16_t* short_months[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                      u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(FormatDate(At(2006, m, 15), u"MMMM"), months[m - 1]);
    EXPECT_EQ(FormatDate(At(2006, m, 15), u"MMM"), short_months[m - 1]);
  }
}

// The short format's year keeps two digits, so 2000 gives 00, while the long format pads the day,
// giving October 01.
TEST(DateFormat, TwoDigitYearsKeepTheirLeadingZero) {
  EXPECT_EQ(FormatDate(At(2000, 1, 2), kShortDateFormat), u"1/2/00");
  EXPECT_EQ(FormatDate(At(1999, 12, 31), kShortDateFormat), u"12/31/99");
  EXPECT_EQ(FormatDate(At(2009, 10, 1), kLongDateFormat), u"Thursday, October 01, 2009");
}

TEST(TimeFormat, PicturesAndTheLocaleFormats) {
  const PictureCase cases[] = {
      {nullptr, 0, u"2:05:09 PM"},
      {nullptr, TIME_NOSECONDS, u"2:05 PM"},
      {nullptr, TIME_NOMINUTESORSECONDS, u"2 PM"},
      {nullptr, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, u"14:05:09"},
      {kTimeFormat, 0, u"2:05:09 PM"},
      {kTimeFormatNoSeconds, 0, u"2:05 PM"},
      {u"hh:mm tt", 0, u"02:05 PM"},
      {u"HH:mm:ss", 0, u"14:05:09"},
      {u"H:m:s t", 0, u"14:5:9 P"},
      {u"h 'o''clock' tt", 0, u"2 o'clock PM"},
      {u"'hh' hh", 0, u"hh 02"},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
    EXPECT_EQ(FormatTime(kMonday, c.picture, c.flags), c.text);
  }
}

TEST(TimeFormat, MidnightAndNoonAreTwelve) {
  struct Case {
    int hour, minute;
    const char16_t* text;
  };
  // The 12-hour clock shows hour 0 as 12 AM, hour 12 as 12 PM and hour 13 as 1 PM.
  for (const Case& c : {Case{0, 0, u"12:00 AM"}, Case{0, 30, u"12:30 AM"}, Case{1, 0, u"1:00 AM"},
                        Case{11, 59, u"11:59 AM"}, Case{12, 0, u"12:00 PM"}, Case{12, 1, u"12:01 PM"},
                        Case{13, 0, u"1:00 PM"}, Case{23, 59, u"11:59 PM"}}) {
    EXPECT_EQ(FormatTime(At(2005, 3, 7, c.hour, c.minute), kTimeFormatNoSeconds), c.text)
        << c.hour << ":" << c.minute;
  }
  EXPECT_EQ(FormatTime(At(2005, 3, 7, 0, 0, 0), kTimeFormat), u"12:00:00 AM");
  EXPECT_EQ(FormatTime(At(2005, 3, 7, 0, 0, 0), u"hh:mm tt"), u"12:00 AM");
}

TEST(LocaleFormat, SizeQueryAndShortBuffers) {
  // "3/7/05" needs 7 units with its NUL.
  EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, &kMonday, nullptr, nullptr, 0), 7);
  WCHAR buf[16];
  // The # fill shows that nothing is written past the reported length.
  std::fill(std::begin(buf), std::end(buf), u'#');
  SetLastError(0);
  // Six units is one short of the 7 needed, so the call returns 0 with ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, &kMonday, nullptr, buf, 6), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, &kMonday, nullptr, buf, 7), 7);
  EXPECT_EQ(std::u16string(buf), u"3/7/05");
  EXPECT_EQ(buf[7], u'#');
  // An empty picture yields just the NUL: the return is 1 and the first unit is 0.
  EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kMonday, u"", buf, 16), 1);
  EXPECT_EQ(buf[0], 0);

  // "2:05:09 PM" needs 11.
  EXPECT_EQ(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kMonday, nullptr, nullptr, 0), 11);
  SetLastError(0);
  EXPECT_EQ(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kMonday, nullptr, buf, 10), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kMonday, nullptr, buf, 11), 11);
  EXPECT_EQ(std::u16string(buf), u"2:05:09 PM");
}

TEST(LocaleFormat, InvalidDatesAndTimesAreRejected) {
  WCHAR buf[64];
  // Each date is impossible: 29 February in a non-leap year, months 0 and 13, 31 April and day 0.
  for (const SYSTEMTIME& st : {At(2005, 2, 29), At(2005, 13, 1), At(2005, 0, 1), At(2005, 4, 31), At(2005, 1, 0)}) {
    SetLastError(0);
    EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &st, nullptr, buf, 64), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // Hour 24, minute 60 and second 60 are each out of range.
  for (const SYSTEMTIME& st : {At(2005, 3, 7, 24), At(2005, 3, 7, 1, 60), At(2005, 3, 7, 1, 0, 60)}) {
    SetLastError(0);
    EXPECT_EQ(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &st, nullptr, buf, 64), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  SetLastError(0);
  // A null buffer with a nonzero size is refused rather than taken as a size query.
  EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kMonday, nullptr, nullptr, 5), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// No fixed clock reaches a null date: the text must be the date of the
// clock read just before or just after (they differ only across midnight).
TEST(LocaleFormat, NullDateAndTimeMeanNow) {
  WCHAR date[64];
  WCHAR time[64];
  SYSTEMTIME before;
  GetLocalTime(&before);
  // 11 is the ten units of yyyy-MM-dd plus the NUL; 3 is the two-digit hour plus the NUL.
  ASSERT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, u"yyyy-MM-dd", date, 64), 11);
  ASSERT_EQ(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, u"HH", time, 64), 3);
  SYSTEMTIME after;
  GetLocalTime(&after);
  const std::u16string date_text = date;
  EXPECT_TRUE(date_text == FormatDate(before, u"yyyy-MM-dd") || date_text == FormatDate(after, u"yyyy-MM-dd"))
      << testing::PrintToString(date_text);
  const std::u16string hour = time;
  EXPECT_TRUE(hour == FormatTime(before, u"HH") || hour == FormatTime(after, u"HH")) << testing::PrintToString(hour);
}

// --- CompareStringW ----------------------------------------------------------

TEST(CompareString, OrdinalAndCaseInsensitive) {
  struct Case {
    const char16_t* a;
    int a_len;
    const char16_t* b;
    int b_len;
    DWORD flags;
    int result;
  };
  // Without flags, lower-case abc sorts after ABC, and NORM_IGNORECASE folds accented letters too.
  // A length of -1 reads up to the NUL, while an explicit length compares only that prefix, so
  // abcdef with 3 equals abc.
  const Case cases[] = {
      {u"abc", -1, u"abd", -1, 0, CSTR_LESS_THAN},
      {u"abd", -1, u"abc", -1, 0, CSTR_GREATER_THAN},
      {u"abc", -1, u"abc", -1, 0, CSTR_EQUAL},
      {u"abc", -1, u"ABC", -1, 0, CSTR_GREATER_THAN},
      {u"abc", -1, u"ABC", -1, NORM_IGNORECASE, CSTR_EQUAL},
      {u"\u00E9t\u00E9", -1, u"\u00C9T\u00C9", -1, NORM_IGNORECASE, CSTR_EQUAL},
      {u"ab", -1, u"abc", -1, 0, CSTR_LESS_THAN},
      {u"abcdef", 3, u"abc", -1, 0, CSTR_EQUAL},
      {u"abcdef", 3, u"ABCxyz", 3, NORM_IGNORECASE, CSTR_EQUAL},
      {u"", -1, u"", 0, 0, CSTR_EQUAL},
      {u"", -1, u"a", -1, NORM_IGNORECASE, CSTR_LESS_THAN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareStringW(LOCALE_SYSTEM_DEFAULT, c.flags, c.a, c.a_len, c.b, c.b_len), c.result)
        << testing::PrintToString(std::u16string(c.a)) << " vs " << testing::PrintToString(std::u16string(c.b));
  }
  SetLastError(0);
  // A null first string gives 0, which is none of the CSTR_ results, together with
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(CompareStringW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, -1, u"a", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
