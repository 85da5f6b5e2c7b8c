// DateTimePicker: a "SysDateTimePick32" control showing a date or a time in
// a picture format. With DTS_SHOWNONE it can also hold no date at all.
#pragma once

#include "platform/gui/controls/date_time_picker.h"
#include "ui/window_base.h"

class DateTimePicker : public WindowBase {
 public:
  using WindowBase::Create;
  // Creates the control as a child of `parent` (WS_CHILD is added to
  // `style`). TRUE when the window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style);

  // The picture the value is shown in ("hh:mm tt"; null: the style's own).
  BOOL SetFormat(LPCWSTR picture);
  // GDT_VALID with the value in *out; GDT_NONE (out unchanged) when the
  // control holds no date; GDT_ERROR for a null pointer.
  LRESULT GetTime(SYSTEMTIME* out) const;
  // Sets the value without notifying the parent; FALSE (nothing changed)
  // for a date or time that does not exist.
  BOOL SetTime(const SYSTEMTIME& value);
  // The no-date state; FALSE (nothing changed) for a picker created
  // without DTS_SHOWNONE.
  BOOL SetNone();
};
