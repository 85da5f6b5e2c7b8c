// What the month calendar, the date and time picker and the system class
// registration share. Private to platform/gui.
#pragma once

#include "platform/gui/core/messages.h"

namespace gui_internal {

// wParam HWND: the window that gets the calendar's notifications instead
// of its parent (the picker whose drop-down the calendar is).
inline constexpr UINT kCalendarNotifyTarget = 0x1000 + 0x3F0;

LRESULT MonthCalendarProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT DateTimePickerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// Registers both classes (called with the other system classes).
void RegisterPickerClasses();

}  // namespace gui_internal
