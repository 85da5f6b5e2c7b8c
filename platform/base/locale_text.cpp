/*
 * Formats dates and times from pictures in a fixed English form and compares wide texts.
 * GetDateFormatW and GetTimeFormatW take the given SYSTEMTIME, or the current local time when it
 * is null. They check its fields, choose a picture, expand it with ExpandDate or ExpandTime, and
 * pass the text to Deliver, which applies the size-query and buffer rules. The locale argument is
 * always ignored. FormatDate and FormatTime wrap them with a fixed 256-unit buffer.
 */
#include "platform/base/locale_text.h"

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/wide_text.h"

namespace {

constexpr const char16_t* kDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                          u"Thursday", u"Friday", u"Saturday"};
constexpr const char16_t* kDayAbbrev[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr const char16_t* kMonthNames[12] = {u"January", u"February", u"March",     u"April",
                                             u"May",     u"June",     u"July",      u"August",
                                             u"September", u"October", u"November", u"December"};
constexpr const char16_t* kMonthAbbrev[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                              u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// Pads with leading zeros only. A longer number is never cut, so 2024 with min_digits 2 stays
// "2024".
void AppendNumber(std::u16string& out, int value, int min_digits) {
  std::u16string digits = Widen(std::to_string(value));
  while (static_cast<int>(digits.size()) < min_digits) digits.insert(digits.begin(), u'0');
  out += digits;
}

// Copies a quoted literal starting after the opening quote; '' inside quotes
// is one quote. Returns the index after the closing quote.
size_t CopyQuoted(std::u16string_view pic, size_t i, std::u16string& out) {
  // If the closing quote is missing, the rest of the picture is copied and the picture's end is
  // returned.
  while (i < pic.size()) {
    if (pic[i] == u'\'') {
      if (i + 1 < pic.size() && pic[i + 1] == u'\'') {
        out.push_back(u'\'');
        i += 2;
        continue;
      }
      return i + 1;
    }
    out.push_back(pic[i++]);
  }
  return i;
}

// Counts how many times the character at i repeats, so "MMMM" gives 4 and the caller skips the
// whole run.
size_t RunLength(std::u16string_view pic, size_t i) {
  size_t n = 1;
  while (i + n < pic.size() && pic[i + n] == pic[i]) ++n;
  return n;
}

// Checks only the month and day. The year may be any value, including 0.
bool ValidDate(const SYSTEMTIME& st) {
  return st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 && st.wDay <= DaysInMonth(st.wYear, st.wMonth);
}

// Each run of a letter is one field. For 5 March 2024 (a Tuesday), "dddd, MMMM dd, yyyy" gives
// "Tuesday, March 05, 2024" and "M/d/yy" gives "3/5/24".
std::u16string ExpandDate(const SYSTEMTIME& st, std::u16string_view pic) {
  std::u16string out;
  const int dow = DayOfWeek(st.wYear, st.wMonth, st.wDay);
  for (size_t i = 0; i < pic.size();) {
    const char16_t c = pic[i];
    if (c == u'\'') {
      i = CopyQuoted(pic, i + 1, out);
      continue;
    }
    const size_t n = RunLength(pic, i);
    switch (c) {
      case u'd':
        if (n == 1) AppendNumber(out, st.wDay, 1);
        else if (n == 2) AppendNumber(out, st.wDay, 2);
        else if (n == 3) out += kDayAbbrev[dow];
        else out += kDayNames[dow];
        break;
      case u'M':
        if (n == 1) AppendNumber(out, st.wMonth, 1);
        else if (n == 2) AppendNumber(out, st.wMonth, 2);
        else if (n == 3) out += kMonthAbbrev[st.wMonth - 1];
        else out += kMonthNames[st.wMonth - 1];
        break;
      // One or two y's give the year modulo 100. Longer runs, even "yyy", give it padded to four
      // digits.
      case u'y':
        if (n <= 2) AppendNumber(out, st.wYear % 100, n == 1 ? 1 : 2);
        else AppendNumber(out, st.wYear, 4);
        break;
      // Any run of g's, of any length, adds "A.D." once.
      case u'g':
        out += u"A.D.";
        break;
      default:
        // Any other character is copied as many times as it repeats, so separators like "/" and ",
        // " pass through.
        out.append(n, c);
        break;
    }
    i += n;
  }
  return out;
}

// With 13:05:09, "h:mm:ss tt" gives "1:05:09 PM". With TIME_FORCE24HOURFORMAT, h behaves like H
// and gives "13:05:09 PM".
std::u16string ExpandTime(const SYSTEMTIME& st, std::u16string_view pic, DWORD flags) {
  std::u16string out;
  const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
  for (size_t i = 0; i < pic.size();) {
    const char16_t c = pic[i];
    if (c == u'\'') {
      i = CopyQuoted(pic, i + 1, out);
      continue;
    }
    const size_t n = RunLength(pic, i);
    switch (c) {
      case u'h':
        if (force24) AppendNumber(out, st.wHour, n >= 2 ? 2 : 1);
        else AppendNumber(out, st.wHour % 12 == 0 ? 12 : st.wHour % 12, n >= 2 ? 2 : 1);
        break;
      case u'H':
        AppendNumber(out, st.wHour, n >= 2 ? 2 : 1);
        break;
      case u'm':
        AppendNumber(out, st.wMinute, n >= 2 ? 2 : 1);
        break;
      case u's':
        AppendNumber(out, st.wSecond, n >= 2 ? 2 : 1);
        break;
      case u't':
        if ((flags & TIME_NOTIMEMARKER) == 0) {
          const char16_t* marker = st.wHour < 12 ? u"AM" : u"PM";
          // A single t gives only the first letter, "A" or "P".
          out += n == 1 ? std::u16string(1, marker[0]) : std::u16string(marker);
        }
        break;
      default:
        out.append(n, c);
        break;
    }
    i += n;
  }
  // A removed time marker leaves no trailing blank behind.
  while ((flags & TIME_NOTIMEMARKER) != 0 && !out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

// A cch of 0 is a size query, even with a null buffer. Otherwise the text and its NUL must fit, so
// "3/5/24" needs cch of at least 7.
int Deliver(const std::u16string& text, LPWSTR buffer, int cch) {
  const int needed = static_cast<int>(text.size()) + 1;
  if (cch == 0) return needed;
  if (buffer == nullptr || cch < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cch < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return needed;
}

}  // namespace

int GetDateFormatW(LCID /*locale*/, DWORD flags, const SYSTEMTIME* date, LPCWSTR picture, LPWSTR buffer, int cch) {
  SYSTEMTIME st;
  if (date == nullptr) GetLocalTime(&st);
  else st = *date;
  if (!ValidDate(st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // An explicit picture overrides the flags. Otherwise DATE_LONGDATE picks the long format, and
  // any other flags give the short one.
  std::u16string_view pic = picture != nullptr                ? std::u16string_view(picture)
                            : (flags & DATE_LONGDATE) != 0    ? std::u16string_view(kLongDateFormat)
                                                              : std::u16string_view(kShortDateFormat);
  return Deliver(ExpandDate(st, pic), buffer, cch);
}

int GetTimeFormatW(LCID /*locale*/, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR buffer, int cch) {
  SYSTEMTIME st;
  if (time == nullptr) GetLocalTime(&st);
  else st = *time;
  if (st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string pic;
  if (picture != nullptr) {
    pic = picture;
  } else if ((flags & TIME_NOMINUTESORSECONDS) != 0) {
    // TIME_NOMINUTESORSECONDS is checked first, so it wins over TIME_NOSECONDS.
    pic = u"h tt";
  } else {
    pic = (flags & TIME_NOSECONDS) != 0 ? kTimeFormatNoSeconds : kTimeFormat;
  }
  return Deliver(ExpandTime(st, pic, flags), buffer, cch);
}

// Results longer than 255 units fail in Deliver and come back as an empty string.
std::u16string FormatDate(const SYSTEMTIME& date, LPCWSTR picture, DWORD flags) {
  char16_t buf[256];
  return GetDateFormatW(LOCALE_SYSTEM_DEFAULT, flags, &date, picture, buf, 256) > 0 ? std::u16string(buf)
                                                                                      : std::u16string();
}

std::u16string FormatTime(const SYSTEMTIME& time, LPCWSTR picture, DWORD flags) {
  char16_t buf[256];
  return GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, flags, &time, picture, buf, 256) > 0 ? std::u16string(buf)
                                                                                      : std::u16string();
}

int CompareStringW(LCID /*locale*/, DWORD flags, LPCWSTR a, int a_len, LPCWSTR b, int b_len) {
  if (a == nullptr || b == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view x = a_len < 0 ? std::u16string_view(a) : std::u16string_view(a, static_cast<size_t>(a_len));
  std::u16string_view y = b_len < 0 ? std::u16string_view(b) : std::u16string_view(b, static_cast<size_t>(b_len));
  // Without NORM_IGNORECASE the order is plain UTF-16 code-unit order, so "B" sorts before "a".
  const int c = (flags & NORM_IGNORECASE) != 0 ? CompareWideNoCase(x, y) : x.compare(y);
  return c < 0 ? CSTR_LESS_THAN : c == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN;
}
