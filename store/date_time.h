// DateTime: one 64-bit count of 100-nanosecond ticks in the FILETIME layout.
//
// A point in time is a local date and time counted from 1 January 1601 with
// no time-zone conversion anywhere; a duration is a tick count from 0. The
// class converts between ticks, calendar dates, picker controls and
// automation dates, formats texts in the system locale, and reads durations
// back from free text.
#pragma once

#include "platform/base/filetime.h"
#include "platform/base/win_types.h"
#include "store/wstring.h"

class DateTime {
 public:
  static constexpr ULONGLONG kTicksPerSecond = 10'000'000ULL;
  static constexpr ULONGLONG kTicksPerMinute = 600'000'000ULL;
  static constexpr ULONGLONG kTicksPerHour = 36'000'000'000ULL;
  static constexpr ULONGLONG kTicksPerDay = 864'000'000'000ULL;
  // Buffer sizes (in characters, with the NUL) the text calls fill at most.
  static constexpr int kShortTextChars = 60;
  static constexpr int kLongTextChars = 120;

  DateTime() = default;
  DateTime(DWORD low, DWORD high) { SetTicks(low, high); }
  explicit DateTime(const FILETIME& ft) { SetTicks(ft.dwLowDateTime, ft.dwHighDateTime); }

  void Clear() { low_ = high_ = 0; }
  void SetTicks(DWORD low, DWORD high) {
    low_ = low;
    high_ = high;
  }
  // Returns 0 (value unchanged) for an invalid calendar date.
  int SetFromCalendar(const SYSTEMTIME& date);
  void SetNow();
  // Takes the date and time a date or time picker shows; returns 0 and
  // leaves the value unchanged when the picker shows no date.
  int SetFromPicker(HWND picker);
  // Shows the value in a date or time picker; valid 0 shows no date.
  void PutToPicker(HWND picker, int valid) const;
  double ToAutomationDate() const;
  // Changes the value only when the result's year lies in 1980..2107.
  void SetFromAutomationDate(double date);
  void ToCalendar(SYSTEMTIME* out) const;
  void GetTicks(DWORD* low, DWORD* high) const;
  FILETIME GetFileTime() const { return FILETIME{low_, high_}; }
  ULONGLONG Ticks() const { return (ULONGLONG(high_) << 32) | low_; }
  // The tick count as 8 little-endian bytes.
  void WriteBytes(BYTE* out) const;
  int GetMonth() const;

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.Ticks() == b.Ticks(); }
  friend bool operator!=(const DateTime& a, const DateTime& b) { return a.Ticks() != b.Ticks(); }
  friend bool operator<(const DateTime& a, const DateTime& b) { return a.Ticks() < b.Ticks(); }
  friend bool operator>(const DateTime& a, const DateTime& b) { return a.Ticks() > b.Ticks(); }
  friend bool operator<=(const DateTime& a, const DateTime& b) { return a.Ticks() <= b.Ticks(); }
  friend bool operator>=(const DateTime& a, const DateTime& b) { return a.Ticks() >= b.Ticks(); }

  // 64-bit tick arithmetic (wrapping, as unsigned counts do).
  void AddSpan(const DateTime& span) { SetFromTicks(Ticks() + span.Ticks()); }
  void AddSpan(DWORD low, DWORD high) { AddSpan(DateTime(low, high)); }
  void SubtractSpan(const DateTime& span) { SetFromTicks(Ticks() - span.Ticks()); }
  void SubtractSpan(DWORD low, DWORD high) { SubtractSpan(DateTime(low, high)); }
  void AddDays(LONG days) { AddUnits(days, kTicksPerDay); }
  void AddHours(LONG hours) { AddUnits(hours, kTicksPerHour); }
  void AddMinutes(LONG minutes) { AddUnits(minutes, kTicksPerMinute); }
  void AddSeconds(LONG seconds) { AddUnits(seconds, kTicksPerSecond); }
  void AddOneMinute() { AddUnits(1, kTicksPerMinute); }
  // Replaces the value with the calendar form's hour and minute as a duration.
  void SetHoursMinutes(const SYSTEMTIME& time);
  // 1 when both values fall on the same calendar day.
  int SameDay(const FILETIME& other) const;

  // Texts in the system locale; each fills `out` (out_chars units) and
  // returns the length. Short date, long date, time without seconds, short
  // date + blank + time, and the pictures "dddd", "ddd", "MMMM", "MMM".
  int ShortDateText(LPWSTR out, int out_chars = kShortTextChars) const;
  int LongDateText(LPWSTR out, int out_chars = kLongTextChars) const;
  int TimeText(LPWSTR out, int out_chars = kShortTextChars) const;
  int DateTimeText(LPWSTR out, int out_chars = kLongTextChars) const;
  int WeekdayText(LPWSTR out, int out_chars = kShortTextChars) const;
  int ShortWeekdayText(LPWSTR out, int out_chars = kShortTextChars) const;
  int MonthText(LPWSTR out, int out_chars = kShortTextChars) const;
  int ShortMonthText(LPWSTR out, int out_chars = kShortTextChars) const;

  // The value as a duration text: "1 hour 30 min", "2 days", "0 minutes"...
  int DurationText(LPWSTR out, int out_chars = kShortTextChars) const;
  void DurationText(WString& out) const;
  // Adds the duration read from the text to the value; returns 1 when a
  // number was read, else 0 (value unchanged). The text is upper-cased from
  // its first digit or point on.
  int ParseDuration(WString& text);

 private:
  void SetFromTicks(ULONGLONG ticks) {
    low_ = static_cast<DWORD>(ticks);
    high_ = static_cast<DWORD>(ticks >> 32);
  }
  void AddUnits(LONG count, ULONGLONG unit) {
    SetFromTicks(Ticks() + static_cast<ULONGLONG>(static_cast<LONGLONG>(count)) * unit);
  }
  int FormatDatePicture(LPCWSTR picture, DWORD flags, LPWSTR out, int out_chars) const;

  DWORD low_ = 0;
  DWORD high_ = 0;
};
