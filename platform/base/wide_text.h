// Small UTF-16 text helpers the platform offered as C library calls.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

// Length in code units of a NUL-terminated text; 0 for null.
int lstrlenW(LPCWSTR text);
// Upper and lower case of one UTF-16 code unit (Unicode simple case mapping
// for the Basic Multilingual Plane, independent of the host's locale).
WCHAR CharUpperOne(WCHAR c);
WCHAR CharLowerOne(WCHAR c);
void CharUpperInPlace(std::u16string& text);
// Whether `text` contains `wanted`, unit for unit (an empty `wanted` is in
// every text). Tests sixteen positions at a time: for searching long texts.
bool ContainsText(std::u16string_view text, std::u16string_view wanted);
// Ordinal comparisons; <0, 0, >0. Null sorts before any text.
int CompareWide(LPCWSTR a, LPCWSTR b);
int CompareWideNoCase(LPCWSTR a, LPCWSTR b);
int CompareWideNoCase(std::u16string_view a, std::u16string_view b);

// printf-style formatting into UTF-16 with the conversions the system uses:
// %d %i %u %x %X %c %s (UTF-16 text) %S (narrow text) %% with flags '-' and
// '0', a width, a precision for texts and the 'l' / 'h' prefixes (LONG is
// 32-bit, so both read an int). A null %s prints "(null)".
std::u16string FormatWideV(LPCWSTR format, va_list args);
std::u16string FormatWide(LPCWSTR format, ...);
// Writes at most 1024 units including the NUL, as the platform's wsprintf.
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);

// Case-insensitive equality for ASCII-keyed names (registry keys, classes).
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// Narrow ASCII text to UTF-16 (for literals built at run time).
std::u16string Widen(std::string_view ascii);
