#include "store/date_time.h"

#include <string>
#include <string_view>

#include "platform/base/locale_text.h"
#include "platform/base/wide_text.h"

namespace {

bool IsDigitOrPoint(WCHAR c) { return (c >= u'0' && c <= u'9') || c == u'.'; }

int Deliver(const std::u16string& text, LPWSTR out, int out_chars) {
  if (out == nullptr || out_chars <= 0) return 0;
  const size_t n = text.size() < static_cast<size_t>(out_chars - 1) ? text.size() : static_cast<size_t>(out_chars - 1);
  text.copy(out, n);
  out[n] = 0;
  return static_cast<int>(n);
}

// A decimal number as typed: its whole part (saturated at the largest
// count the tick arithmetic takes) and the digits after its point, kept as
// typed so that the fraction is taken exactly.
struct TypedNumber {
  LONG whole = 0;
  std::u16string_view fraction;  // the digits after the point

  // The first digit after the point is not 0: the fraction counts.
  bool HasFraction() const { return !fraction.empty() && fraction.front() != u'0'; }
  // The whole number of `parts` the fraction makes when a unit is cut into
  // that many (0.875 of a day in hours: 21; 0.15 of an hour in minutes: 9),
  // rounded down. Multiplies the decimal digits by `parts` from the last one
  // on, as on paper: what carries out past the point is the result, however
  // many digits were typed.
  LONG FractionIn(unsigned parts) const {
    unsigned carry = 0;
    for (auto digit = fraction.rbegin(); digit != fraction.rend(); ++digit)
      carry = (static_cast<unsigned>(*digit - u'0') * parts + carry) / 10;
    return static_cast<LONG>(carry);
  }
};

// Reads a decimal number ("12", "1.5", ".5") at text[*at]; moves *at past
// it. A lone point reads as zero. The view in the result points into `text`.
TypedNumber ReadDecimal(const std::u16string& text, size_t* at) {
  TypedNumber number;
  size_t i = *at;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const LONG digit = text[i] - u'0';
    number.whole = number.whole > (0x7FFFFFFF - digit) / 10 ? 0x7FFFFFFF : number.whole * 10 + digit;
  }
  if (i < text.size() && text[i] == u'.') {
    const size_t first = ++i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    number.fraction = std::u16string_view(text).substr(first, i - first);
  }
  *at = i;
  return number;
}

}  // namespace

int DateTime::SetFromCalendar(const SYSTEMTIME& date) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&date, &ft)) return 0;
  SetTicks(ft.dwLowDateTime, ft.dwHighDateTime);
  return 1;
}

void DateTime::SetNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  SetFromCalendar(now);
}

double DateTime::ToAutomationDate() const {
  SYSTEMTIME st;
  ToCalendar(&st);
  double date = 0;
  return SystemTimeToVariantTime(&st, &date) ? date : 0.0;
}

void DateTime::SetFromAutomationDate(double date) {
  SYSTEMTIME st;
  if (!VariantTimeToSystemTime(date, &st)) return;
  if (st.wYear < 1980 || st.wYear > 2107) return;
  SetFromCalendar(st);
}

void DateTime::ToCalendar(SYSTEMTIME* out) const {
  if (out == nullptr) return;
  const FILETIME ft = GetFileTime();
  if (!FileTimeToSystemTime(&ft, out)) *out = SYSTEMTIME{};
}

void DateTime::GetTicks(DWORD* low, DWORD* high) const {
  if (low != nullptr) *low = low_;
  if (high != nullptr) *high = high_;
}

void DateTime::WriteBytes(BYTE* out) const {
  if (out == nullptr) return;
  const ULONGLONG t = Ticks();
  for (int i = 0; i < 8; ++i) out[i] = static_cast<BYTE>(t >> (8 * i));
}

int DateTime::GetMonth() const {
  SYSTEMTIME st;
  ToCalendar(&st);
  return st.wMonth;
}

void DateTime::SetHoursMinutes(const SYSTEMTIME& time) {
  SetFromTicks(time.wHour * kTicksPerHour + time.wMinute * kTicksPerMinute);
}

int DateTime::SameDay(const FILETIME& other) const {
  SYSTEMTIME a, b;
  ToCalendar(&a);
  DateTime(other).ToCalendar(&b);
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay ? 1 : 0;
}

int DateTime::FormatDatePicture(LPCWSTR picture, DWORD flags, LPWSTR out, int out_chars) const {
  SYSTEMTIME st;
  ToCalendar(&st);
  return Deliver(FormatDate(st, picture, flags), out, out_chars);
}

int DateTime::ShortDateText(LPWSTR out, int out_chars) const {
  return FormatDatePicture(nullptr, DATE_SHORTDATE, out, out_chars);
}
int DateTime::LongDateText(LPWSTR out, int out_chars) const {
  return FormatDatePicture(nullptr, DATE_LONGDATE, out, out_chars);
}
int DateTime::WeekdayText(LPWSTR out, int out_chars) const { return FormatDatePicture(u"dddd", 0, out, out_chars); }
int DateTime::ShortWeekdayText(LPWSTR out, int out_chars) const {
  return FormatDatePicture(u"ddd", 0, out, out_chars);
}
int DateTime::MonthText(LPWSTR out, int out_chars) const { return FormatDatePicture(u"MMMM", 0, out, out_chars); }
int DateTime::ShortMonthText(LPWSTR out, int out_chars) const {
  return FormatDatePicture(u"MMM", 0, out, out_chars);
}

int DateTime::TimeText(LPWSTR out, int out_chars) const {
  SYSTEMTIME st;
  ToCalendar(&st);
  return Deliver(FormatTime(st, nullptr, TIME_NOSECONDS), out, out_chars);
}

int DateTime::DateTimeText(LPWSTR out, int out_chars) const {
  SYSTEMTIME st;
  ToCalendar(&st);
  return Deliver(FormatDate(st, nullptr, DATE_SHORTDATE) + u" " + FormatTime(st, nullptr, TIME_NOSECONDS), out,
                 out_chars);
}

int DateTime::DurationText(LPWSTR out, int out_chars) const {
  // Whole days come straight from the tick count, so durations of a month
  // and more keep every day.
  const ULONGLONG ticks = Ticks();
  const ULONGLONG days = ticks / kTicksPerDay;
  const int d = days > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(days);
  const int h = static_cast<int>((ticks % kTicksPerDay) / kTicksPerHour);
  const int m = static_cast<int>((ticks % kTicksPerHour) / kTicksPerMinute);
  std::u16string text;
  if (d > 0 && h > 0 && m > 0) {
    text = FormatWide(u"%d %s %d %s %d %s", d, d == 1 ? u"dy" : u"dys", h, h == 1 ? u"hour" : u"hrs", m, u"mn");
  } else if (d > 0 && m > 0) {
    text = FormatWide(u"%d %s 0 hrs %d %s", d, d == 1 ? u"dy" : u"dys", m, u"mn");
  } else if (d > 0 && h > 0) {
    text = FormatWide(u"%d %s %d %s", d, d == 1 ? u"day" : u"days", h, h == 1 ? u"hour" : u"hrs");
  } else if (d > 0) {
    text = FormatWide(u"%d %s", d, d == 1 ? u"day" : u"days");
  } else if (h > 0 && m > 0) {
    text = FormatWide(u"%d %s %d %s", h, h == 1 ? u"hour" : u"hrs", m, m == 1 ? u"minute" : u"min");
  } else if (h > 0) {
    text = FormatWide(u"%d %s", h, h == 1 ? u"hour" : u"hours");
  } else if (m > 0) {
    text = FormatWide(u"%d %s", m, m == 1 ? u"minute" : u"minutes");
  } else {
    text = FormatWide(u"%d minutes", 0);
  }
  return Deliver(text, out, out_chars);
}

void DateTime::DurationText(WString& out) const {
  WCHAR buffer[kShortTextChars];
  const int n = DurationText(buffer, kShortTextChars);
  out.Assign(buffer, n);
}

int DateTime::ParseDuration(WString& text) {
  if (text.IsEmpty()) return 0;
  std::u16string copy(text.GetBuffer());
  size_t at = 0;
  while (at < copy.size() && !IsDigitOrPoint(copy[at])) ++at;
  if (at == copy.size()) return 0;
  for (size_t i = at; i < copy.size(); ++i) copy[i] = CharUpperOne(copy[i]);

  // From here on a number is read (a lone point reads as zero).
  while (at < copy.size()) {
    const TypedNumber number = ReadDecimal(copy, &at);
    const LONG i = number.whole;
    const bool has_fraction = number.HasFraction();

    size_t letter = at;
    while (letter < copy.size() && copy[letter] != u'M' && copy[letter] != u'H' && copy[letter] != u'D' &&
           copy[letter] != u'W' && copy[letter] != u'S') {
      ++letter;
    }
    if (letter == copy.size()) {
      if (i != 0) AddMinutes(i);
      break;
    }
    switch (copy[letter]) {
      case u'D':
        if (i != 0) AddDays(i);
        if (has_fraction) AddHours(number.FractionIn(24));
        break;
      case u'H':
        if (i != 0) AddHours(i);
        if (has_fraction) AddMinutes(number.FractionIn(60));
        break;
      case u'W':
        if (i != 0) AddDays(i > 0x7FFFFFFF / 7 ? 0x7FFFFFFF : i * 7);
        if (has_fraction) AddDays(number.FractionIn(7));
        break;
      case u'M':
        if (i != 0) AddMinutes(i);
        break;
      case u'S':
        if (i != 0) AddSeconds(i);
        break;
      default:
        break;
    }
    at = letter;
    while (at < copy.size() && !IsDigitOrPoint(copy[at])) ++at;
  }
  text.Assign(copy.c_str(), -1);
  return 1;
}
