// How any code reads or sets the date of a date and time picker: the two
// messages and their answers, apart from the control itself
// (controls/date_time_picker.h), so that code which only exchanges dates
// with a picker needs no more than the window manager core.
#pragma once

#include "platform/gui/core/messages.h"

inline constexpr UINT DTM_FIRST = 0x1000;
// wParam 0, lParam SYSTEMTIME*: fills the time; returns GDT_VALID or GDT_NONE.
// With GDT_NONE the structure is left as it was; GDT_ERROR for a null pointer.
inline constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
// wParam GDT_VALID (lParam SYSTEMTIME*) or GDT_NONE (show no date); returns TRUE,
// FALSE for a date or time that does not exist. Sends no notification.
inline constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
inline constexpr LRESULT GDT_ERROR = -1;
inline constexpr LRESULT GDT_VALID = 0;
inline constexpr LRESULT GDT_NONE = 1;
