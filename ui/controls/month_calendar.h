// MonthCalendar: a "SysMonthCal32" control showing one month with one
// selected day.
#pragma once

#include "platform/gui/controls/month_calendar.h"
#include "ui/window_base.h"

class MonthCalendar : public WindowBase {
 public:
  using WindowBase::Create;
  // Creates the control as a child of `parent` (WS_CHILD is added to
  // `style`). TRUE when the window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style);

  // The selected day, time fields 0; FALSE when it cannot be read.
  BOOL GetSelection(SYSTEMTIME* out) const;
  // Selects the day and shows its month (the time fields are ignored); sends
  // no notification. FALSE, nothing changed, for a date that does not exist.
  BOOL SetSelection(const SYSTEMTIME& day);
  // The smallest size that shows a whole month (left and top 0).
  BOOL GetMinimumRect(RECT* out) const;
};
