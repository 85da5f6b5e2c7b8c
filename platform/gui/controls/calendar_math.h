// Day arithmetic shared by the month calendar and the date picker. Private
// to platform/gui.
#pragma once

#include "platform/base/filetime.h"

namespace gui_internal {

inline bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

inline int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Whether the date fields name a day that exists (years 1601..9999, the
// range the tick conversion covers).
inline bool IsValidDay(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 9999 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysInMonth(st.wYear, st.wMonth);
}

// Fills wDayOfWeek from the date (the fields must be valid).
inline void FillDayOfWeek(SYSTEMTIME& st) {
  FILETIME ft;
  SYSTEMTIME copy = st;
  if (SystemTimeToFileTime(&copy, &ft)) {
    FileTimeToSystemTime(&ft, &copy);
    st.wDayOfWeek = copy.wDayOfWeek;
  }
}

// The day `days` away from st (time fields kept); st unchanged when the
// result would leave the supported range.
inline SYSTEMTIME AddDays(const SYSTEMTIME& st, long long days) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return st;
  const long long ticks = static_cast<long long>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  const long long moved = ticks + days * static_cast<long long>(kTicksPerDay);
  if (moved < 0) return st;
  FILETIME out{static_cast<DWORD>(static_cast<ULONGLONG>(moved) & 0xFFFFFFFFu),
               static_cast<DWORD>(static_cast<ULONGLONG>(moved) >> 32)};
  SYSTEMTIME result;
  if (!FileTimeToSystemTime(&out, &result) || result.wYear > 9999) return st;
  return result;
}

// The same day of another month (clamped to that month's length).
inline SYSTEMTIME AddMonths(const SYSTEMTIME& st, int months) {
  int index = st.wYear * 12 + (st.wMonth - 1) + months;
  SYSTEMTIME out = st;
  const int year = index / 12;
  if (year < 1601 || year > 9999) return st;
  out.wYear = static_cast<WORD>(year);
  out.wMonth = static_cast<WORD>(index % 12 + 1);
  const int last = DaysInMonth(out.wYear, out.wMonth);
  if (out.wDay > last) out.wDay = static_cast<WORD>(last);
  FillDayOfWeek(out);
  return out;
}

inline bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

}  // namespace gui_internal
