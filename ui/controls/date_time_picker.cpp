#include "ui/controls/date_time_picker.h"

#include "platform/gui/core/window.h"

BOOL DateTimePicker::Create(HWND parent, UINT id, const RECT& rect, DWORD style) {
  return WindowBase::Create(DATETIMEPICK_CLASSW, u"", style | WS_CHILD, rect, parent, id);
}

BOOL DateTimePicker::SetFormat(LPCWSTR picture) {
  return Send(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(picture)) != 0 ? TRUE : FALSE;
}

LRESULT DateTimePicker::GetTime(SYSTEMTIME* out) const {
  if (out == nullptr) return GDT_ERROR;
  return Send(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(out));
}

BOOL DateTimePicker::SetTime(const SYSTEMTIME& value) {
  return Send(DTM_SETSYSTEMTIME, static_cast<WPARAM>(GDT_VALID), reinterpret_cast<LPARAM>(&value)) != 0 ? TRUE : FALSE;
}

BOOL DateTimePicker::SetNone() {
  // Only a picker that shows the no-date box may hold no date; any other
  // must keep a value for its owner to read.
  if ((GetStyle() & DTS_SHOWNONE) == 0) return FALSE;
  return Send(DTM_SETSYSTEMTIME, static_cast<WPARAM>(GDT_NONE), 0) != 0 ? TRUE : FALSE;
}
