// The date and time picker control ("SysDateTimePick32"): a date or a time
// shown in a picture format, edited field by field (tap a field, type
// digits or press up/down), with a month calendar that drops down for
// dates. It can show no date at all.
#pragma once

#include "platform/base/filetime.h"
#include "platform/base/win_types.h"
#include "platform/gui/core/date_time_exchange.h"
#include "platform/gui/core/messages.h"

inline constexpr const char16_t* DATETIMEPICK_CLASSW = u"SysDateTimePick32";

// wParam 0: the drop-down month calendar while it shows, else 0.
inline constexpr UINT DTM_GETMONTHCAL = DTM_FIRST + 8;
// wParam 0, lParam LPCWSTR picture (d dd ddd dddd M MM MMM MMMM y yy yyyy
// h hh H HH m mm s ss t tt, 'quoted text', other characters as they
// stand) or null for the style's format; returns TRUE.
inline constexpr UINT DTM_SETFORMATW = DTM_FIRST + 50;

inline constexpr DWORD DTS_UPDOWN = 0x0001;
inline constexpr DWORD DTS_SHOWNONE = 0x0002;
inline constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
inline constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
inline constexpr DWORD DTS_TIMEFORMAT = 0x0009;

inline constexpr UINT DTN_FIRST = static_cast<UINT>(0U - 760U);
// The user changed the value (NMDATETIMECHANGE).
inline constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;
// The month calendar dropped down / closed (NMHDR).
inline constexpr UINT DTN_DROPDOWN = DTN_FIRST + 6;
inline constexpr UINT DTN_CLOSEUP = DTN_FIRST + 7;

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags = 0;  // GDT_VALID or GDT_NONE
  SYSTEMTIME st;      // the new value when dwFlags is GDT_VALID
};
