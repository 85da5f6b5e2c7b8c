/*
 * Creates a month calendar child control and reads or sets its selected day and the smallest
 * rectangle that shows a whole month. Each call sends one MCM message and turns a non-zero answer
 * into TRUE; a null out pointer fails without sending.
 */
#include "ui/controls/month_calendar.h"

#include "platform/gui/core/window.h"

BOOL MonthCalendar::Create(HWND parent, UINT id, const RECT& rect, DWORD style) {
  return WindowBase::Create(MONTHCAL_CLASSW, u"", style | WS_CHILD, rect, parent, id);
}

BOOL MonthCalendar::GetSelection(SYSTEMTIME* out) const {
  if (out == nullptr) return FALSE;
  return Send(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(out)) != 0 ? TRUE : FALSE;
}

BOOL MonthCalendar::SetSelection(const SYSTEMTIME& day) {
  return Send(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day)) != 0 ? TRUE : FALSE;
}

BOOL MonthCalendar::GetMinimumRect(RECT* out) const {
  if (out == nullptr) return FALSE;
  return Send(MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(out)) != 0 ? TRUE : FALSE;
}
