// The month calendar control ("SysMonthCal32"): one month as a grid of
// days under weekday headers, today marked, arrows to the previous and the
// next month. One day is selected at a time.
#pragma once

#include "platform/base/filetime.h"
#include "platform/base/geometry.h"
#include "platform/gui/core/messages.h"

inline constexpr const char16_t* MONTHCAL_CLASSW = u"SysMonthCal32";

inline constexpr UINT MCM_FIRST = 0x1000;
// wParam 0, lParam SYSTEMTIME*: fills the selected day (time fields 0);
// returns TRUE.
inline constexpr UINT MCM_GETCURSEL = MCM_FIRST + 1;
// wParam 0, lParam const SYSTEMTIME*: selects that day and shows its month;
// returns FALSE (nothing changed) for a date that does not exist. Sends no
// notification.
inline constexpr UINT MCM_SETCURSEL = MCM_FIRST + 2;
// wParam 0, lParam RECT*: the smallest size that shows a whole month
// (left and top 0); returns TRUE.
inline constexpr UINT MCM_GETMINREQRECT = MCM_FIRST + 9;
// wParam 0, lParam const SYSTEMTIME* (null: the machine's date again): the
// day marked as today.
inline constexpr UINT MCM_SETTODAY = MCM_FIRST + 10;
// wParam 0, lParam SYSTEMTIME*: the day marked as today; returns TRUE.
inline constexpr UINT MCM_GETTODAY = MCM_FIRST + 11;

inline constexpr UINT MCN_FIRST = static_cast<UINT>(0U - 750U);
// The selected day changed (a tap on a day or an arrow, the arrow keys).
inline constexpr UINT MCN_SELCHANGE = MCN_FIRST + 1;
// A day was tapped (sent after MCN_SELCHANGE, also when the day was
// already selected).
inline constexpr UINT MCN_SELECT = MCN_FIRST + 4;

// Carried by MCN_SELCHANGE and MCN_SELECT; start and end are the same day.
struct NMSELCHANGE {
  NMHDR nmhdr;
  SYSTEMTIME stSelStart;
  SYSTEMTIME stSelEnd;
};
using NMSELECT = NMSELCHANGE;
