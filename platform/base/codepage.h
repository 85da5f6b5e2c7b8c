// Conversion between UTF-16 and the ANSI code page, and UTF-8 for the host.
//
// The ANSI code page is a setting of the machine (default 1252): it can be
// set with SetAnsiCodePage, or with ORVAN_ANSI_CODEPAGE before first use.
// Supported code pages: 1252 (Western), 28591 (ISO 8859-1), 20127 (US-ASCII)
// and 65001 (UTF-8).
#pragma once

#include <string>
#include <string_view>

#include "platform/base/win_types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

UINT GetACP();
// Returns false (and changes nothing) for an unsupported code page.
bool SetAnsiCodePage(UINT code_page);

// As the platform calls: src_len -1 converts up to and including the NUL.
// dst_len 0 returns the size needed. Returns the units written, or 0 with
// ERROR_INSUFFICIENT_BUFFER / ERROR_INVALID_PARAMETER.
// A character the code page lacks becomes its best-fit letter (a Latin letter
// without its accent) unless WC_NO_BEST_FIT_CHARS, else default_char ('?').
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR src, int src_len, LPSTR dst, int dst_len,
                        LPCSTR default_char, BOOL* used_default);
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR src, int src_len, LPWSTR dst, int dst_len);

std::string WideToAnsi(std::u16string_view text, UINT code_page = CP_ACP);
std::u16string AnsiToWide(std::string_view text, UINT code_page = CP_ACP);
std::string WideToUtf8(std::u16string_view text);
std::u16string Utf8ToWide(std::string_view text);
