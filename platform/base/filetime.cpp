#include "platform/base/filetime.h"

#include <cmath>
#include <ctime>

namespace {

// Days from 1601-01-01 to the given date (proleptic Gregorian). Uses the
// civil-from-days arithmetic with 400-year eras, which needs no tables.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days_since_0000_03_01 = era * 146097 + static_cast<std::int64_t>(doe);
  // 1601-01-01 is day 584694 counted from 0000-03-01.
  return days_since_0000_03_01 - 584694;
}

void CivilFromDays(std::int64_t days_since_1601, std::int64_t* y, unsigned* m, unsigned* d) {
  const std::int64_t z = days_since_1601 + 584694;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<std::int64_t>(yoe) + era * 400 + (*m <= 2);
}

// 1899-12-30, the automation epoch, in days since 1601-01-01.
constexpr std::int64_t kAutomationEpochDays = 109205;

// The first tick of 30828-01-01 (day 10674942 after 1601-01-01): later tick
// counts lie past the calendar's last year.
constexpr ULONGLONG kFirstTickPastRange = 10674942ULL * kTicksPerDay;

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DayOfWeek(int year, int month, int day) {
  // 1601-01-01 was a Monday.
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return static_cast<int>(((days % 7) + 7 + 1) % 7);
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
  if (ft == nullptr || st == nullptr) return FALSE;
  const ULONGLONG ticks = FileTimeToTicks(*ft);
  if (ticks >= kFirstTickPastRange) return FALSE;
  const std::int64_t days = static_cast<std::int64_t>(ticks / kTicksPerDay);
  ULONGLONG rest = ticks % kTicksPerDay;
  std::int64_t y = 0;
  unsigned m = 0, d = 0;
  CivilFromDays(days, &y, &m, &d);
  SYSTEMTIME out;
  out.wYear = static_cast<WORD>(y);
  out.wMonth = static_cast<WORD>(m);
  out.wDay = static_cast<WORD>(d);
  out.wDayOfWeek = static_cast<WORD>((days + 1) % 7);
  out.wHour = static_cast<WORD>(rest / kTicksPerHour);
  rest %= kTicksPerHour;
  out.wMinute = static_cast<WORD>(rest / kTicksPerMinute);
  rest %= kTicksPerMinute;
  out.wSecond = static_cast<WORD>(rest / kTicksPerSecond);
  rest %= kTicksPerSecond;
  out.wMilliseconds = static_cast<WORD>(rest / 10'000);
  *st = out;
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
  if (st == nullptr || ft == nullptr) return FALSE;
  if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
      st->wSecond > 59 || st->wMilliseconds > 999) {
    return FALSE;
  }
  const std::int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
  const ULONGLONG ticks = static_cast<ULONGLONG>(days) * kTicksPerDay + st->wHour * kTicksPerHour +
                          st->wMinute * kTicksPerMinute + st->wSecond * kTicksPerSecond +
                          st->wMilliseconds * 10'000ULL;
  *ft = TicksToFileTime(ticks);
  return TRUE;
}

BOOL SystemTimeToVariantTime(const SYSTEMTIME* st, double* date) {
  if (st == nullptr || date == nullptr || st->wYear < 100 || st->wYear > 9999) return FALSE;
  if (st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth))
    return FALSE;
  const std::int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) - kAutomationEpochDays;
  const double fraction = (st->wHour * 3600.0 + st->wMinute * 60.0 + st->wSecond) / 86400.0;
  // Before the epoch the integer part counts backwards but the fraction still
  // adds time of day: -1.25 is 29 December 1899, 06:00.
  *date = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
  return TRUE;
}

BOOL VariantTimeToSystemTime(double date, SYSTEMTIME* st) {
  if (st == nullptr || !std::isfinite(date)) return FALSE;
  // Years 100..9999 in automation days; -657434.5 is noon on 1 January 100.
  if (date <= -657435.0 || date >= 2958466.0) return FALSE;
  double whole = std::trunc(date);
  double fraction = std::fabs(date - whole);
  // Round to the nearest second so 0.5 / 86400 steps do not lose a second.
  std::int64_t seconds = std::llround(fraction * 86400.0);
  if (seconds >= 86400) {
    // Rounded up to the next midnight. The fraction counts forward from the
    // day's midnight on both sides of the epoch, so the next day is one more.
    seconds -= 86400;
    whole += 1;
  }
  std::int64_t y = 0;
  unsigned m = 0, d = 0;
  const std::int64_t days = static_cast<std::int64_t>(whole) + kAutomationEpochDays;
  CivilFromDays(days, &y, &m, &d);
  if (y > 9999) return FALSE;  // rounded past the last second of 9999
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  st->wDayOfWeek = static_cast<WORD>(((days + 1) % 7 + 7) % 7);
  st->wHour = static_cast<WORD>(seconds / 3600);
  st->wMinute = static_cast<WORD>((seconds / 60) % 60);
  st->wSecond = static_cast<WORD>(seconds % 60);
  st->wMilliseconds = 0;
  return TRUE;
}

void GetLocalTime(SYSTEMTIME* st) {
  if (st == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  st->wYear = static_cast<WORD>(local.tm_year + 1900);
  st->wMonth = static_cast<WORD>(local.tm_mon + 1);
  st->wDay = static_cast<WORD>(local.tm_mday);
  st->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  st->wHour = static_cast<WORD>(local.tm_hour);
  st->wMinute = static_cast<WORD>(local.tm_min);
  st->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
  st->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1'000'000);
}
