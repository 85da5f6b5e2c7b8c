// StaticText: a "STATIC" control. Text, font, showing and hiding are the
// WindowBase operations; with SS_NOTIFY in its style the control reports a
// tap to its parent as WM_COMMAND with STN_CLICKED (STN_DBLCLK for a double
// tap), otherwise taps fall through to the window below.
#pragma once

#include "platform/gui/controls/controls.h"
#include "ui/window_base.h"

class StaticText : public WindowBase {
 public:
  using WindowBase::Create;
  // Creates the control as a child of `parent` (WS_CHILD is added to
  // `style`). TRUE when the window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style, LPCWSTR text = u"");
  // Whether taps on the control reach its parent.
  BOOL ReportsTaps() const;
};
