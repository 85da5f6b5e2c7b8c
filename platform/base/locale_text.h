// Date and time texts in the system default locale (0x0800: English, United
// States), formatted the way the platform formatted them.
#pragma once

#include <string>

#include "platform/base/filetime.h"

using LCID = DWORD;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

inline constexpr DWORD DATE_SHORTDATE = 0x00000001;
inline constexpr DWORD DATE_LONGDATE = 0x00000002;
inline constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
inline constexpr DWORD TIME_NOSECONDS = 0x00000002;
inline constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
inline constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;

// The locale's formats.
inline constexpr char16_t kShortDateFormat[] = u"M/d/yy";
inline constexpr char16_t kLongDateFormat[] = u"dddd, MMMM dd, yyyy";
inline constexpr char16_t kTimeFormat[] = u"h:mm:ss tt";
inline constexpr char16_t kTimeFormatNoSeconds[] = u"h:mm tt";

// Formats a date with a picture (d dd ddd dddd M MM MMM MMMM y yy yyyy gg,
// text in single quotes copied as it stands) or, with a null picture, with
// the short or long date format that the flags name. Returns the units
// written including the NUL, the size needed when cch is 0, or 0 on failure
// (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER).
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR picture, LPWSTR buffer, int cch);
// The same for times: h hh H HH m mm s ss t tt.
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR buffer, int cch);

// Convenience forms returning the text (empty on failure).
std::u16string FormatDate(const SYSTEMTIME& date, LPCWSTR picture, DWORD flags = 0);
std::u16string FormatTime(const SYSTEMTIME& time, LPCWSTR picture, DWORD flags = 0);

inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;
inline constexpr DWORD NORM_IGNORECASE = 0x00000001;
// Compares two texts (length -1: up to the NUL); returns a CSTR_ value, or 0
// for a null text.
int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int a_len, LPCWSTR b, int b_len);
