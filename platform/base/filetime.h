// FILETIME, SYSTEMTIME and automation dates.
//
// A FILETIME is a count of 100-nanosecond ticks since 1 January 1601 in the
// proleptic Gregorian calendar. The handheld keeps local times in it without
// any time-zone conversion, and so does every function here.
#pragma once

#include "platform/base/win_types.h"

struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
};

struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;      // 1..12
  WORD wDayOfWeek = 0;  // 0 = Sunday
  WORD wDay = 0;        // 1..31
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

inline constexpr ULONGLONG kTicksPerSecond = 10'000'000ULL;
inline constexpr ULONGLONG kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr ULONGLONG kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr ULONGLONG kTicksPerDay = 24 * kTicksPerHour;

inline ULONGLONG FileTimeToTicks(const FILETIME& ft) {
  return (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME TicksToFileTime(ULONGLONG ticks) {
  return FILETIME{DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
}

// Returns FALSE (and leaves *st alone) for a tick count beyond year 30827.
BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st);
// Ignores wDayOfWeek. Returns FALSE for a field out of range (month 0, day 32,
// 30 February, hour 24, year before 1601).
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft);

// Automation dates: days since 30 December 1899, the fraction being the time
// of day (for negative values the fraction still counts forward from midnight).
// Both return FALSE outside years 100..9999.
BOOL SystemTimeToVariantTime(const SYSTEMTIME* st, double* date);
BOOL VariantTimeToSystemTime(double date, SYSTEMTIME* st);

// The machine's current local date and time.
void GetLocalTime(SYSTEMTIME* st);

// Day of week (0 = Sunday) of a Gregorian date.
int DayOfWeek(int year, int month, int day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
