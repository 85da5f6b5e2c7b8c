/*
 * Converts between automation DATE values, FILETIME ticks and the date text of filters and cards.
 * DATE and ticks pass through a SYSTEMTIME using the platform's conversion calls, and a failure at
 * any step fails the whole conversion. The text parser reads fixed-width fields with two scanners
 * that advance a shared position, then checks the calendar before building the SYSTEMTIME.
 */
#include "platform/pim/pim_dates.h"

#include <cmath>

#include "platform/base/wide_text.h"

namespace pim {
namespace {

// Reads exactly `digits` decimal digits at *pos.
bool TakeNumber(std::u16string_view text, std::size_t* pos, int digits, int* value) {
  // pos never exceeds text.size(), so this subtraction cannot wrap; with 3 characters left and 4
  // digits asked it fails.
  if (text.size() - *pos < static_cast<std::size_t>(digits)) return false;
  int v = 0;
  for (int i = 0; i < digits; ++i) {
    const char16_t c = text[*pos + i];
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  *pos += digits;
  *value = v;
  return true;
}

bool TakeChar(std::u16string_view text, std::size_t* pos, char16_t c) {
  if (*pos >= text.size() || text[*pos] != c) return false;
  ++*pos;
  return true;
}

}  // namespace

bool DateToTicks(DATE date, ULONGLONG* ticks) {
  SYSTEMTIME time;
  FILETIME ft;
  if (!VariantTimeToSystemTime(date, &time) || !SystemTimeToFileTime(&time, &ft)) return false;
  *ticks = FileTimeToTicks(ft);
  return true;
}

bool TicksToDate(ULONGLONG ticks, DATE* date) {
  SYSTEMTIME time;
  const FILETIME ft = TicksToFileTime(ticks);
  return FileTimeToSystemTime(&ft, &time) && SystemTimeToVariantTime(&time, date);
}

bool ParseDateTimeText(std::u16string_view text, SYSTEMTIME* time) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Exactly four year digits and two each for month and day, so "2024-3-05" fails at the month.
  if (!TakeNumber(text, &pos, 4, &year) || !TakeChar(text, &pos, u'-') || !TakeNumber(text, &pos, 2, &month) ||
      !TakeChar(text, &pos, u'-') || !TakeNumber(text, &pos, 2, &day))
    return false;
  // Date-only text keeps hour, minute and second at 0, which is midnight.
  if (pos < text.size()) {
    if (!TakeChar(text, &pos, u' ') && !TakeChar(text, &pos, u'T')) return false;
    if (!TakeNumber(text, &pos, 2, &hour) || !TakeChar(text, &pos, u':') || !TakeNumber(text, &pos, 2, &minute))
      return false;
    // Seconds are optional; anything after the minutes other than ':' and two digits fails.
    if (pos < text.size() && (!TakeChar(text, &pos, u':') || !TakeNumber(text, &pos, 2, &second))) return false;
    if (pos != text.size()) return false;
  }
  // 2023-02-29 fails because that February has 28 days; years before 1601 lie outside FILETIME's
  // range.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59 || year < 1601)
    return false;
  // Assembled in a local and copied out only after every check has passed.
  SYSTEMTIME parsed;
  parsed.wYear = static_cast<WORD>(year);
  parsed.wMonth = static_cast<WORD>(month);
  parsed.wDay = static_cast<WORD>(day);
  parsed.wDayOfWeek = static_cast<WORD>(DayOfWeek(year, month, day));
  parsed.wHour = static_cast<WORD>(hour);
  parsed.wMinute = static_cast<WORD>(minute);
  parsed.wSecond = static_cast<WORD>(second);
  *time = parsed;
  return true;
}

std::u16string FormatDateTimeText(const SYSTEMTIME& time) {
  // Seconds appear only when nonzero, so 09:30:00 prints as "09:30" and parses back to the same
  // time.
  if (time.wSecond != 0)
    return FormatWide(u"%04d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                      time.wSecond);
  return FormatWide(u"%04d-%02d-%02d %02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute);
}

}  // namespace pim
