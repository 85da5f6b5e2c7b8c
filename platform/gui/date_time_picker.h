// Messages of the date and time picker control.
#pragma once

#include "platform/base/win_types.h"

inline constexpr UINT DTM_FIRST = 0x1000;
// wParam 0, lParam SYSTEMTIME*: fills the time; returns GDT_VALID or GDT_NONE.
inline constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
// wParam GDT_VALID (lParam SYSTEMTIME*) or GDT_NONE (show no date); returns TRUE.
inline constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
inline constexpr UINT DTM_SETFORMATW = DTM_FIRST + 50;

inline constexpr LRESULT GDT_ERROR = -1;
inline constexpr LRESULT GDT_VALID = 0;
inline constexpr LRESULT GDT_NONE = 1;

inline constexpr DWORD DTS_UPDOWN = 0x0001;
inline constexpr DWORD DTS_SHOWNONE = 0x0002;
inline constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
inline constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
inline constexpr DWORD DTS_TIMEFORMAT = 0x0009;
