/*
 * Creates the static control and reads whether its style holds SS_NOTIFY, the bit that makes it
 * report taps.
 */
#include "ui/controls/static_text.h"

#include "platform/gui/core/window.h"

BOOL StaticText::Create(HWND parent, UINT id, const RECT& rect, DWORD style, LPCWSTR text) {
  return WindowBase::Create(WC_STATIC, text, style | WS_CHILD, rect, parent, id);
}

BOOL StaticText::ReportsTaps() const { return (GetStyle() & SS_NOTIFY) != 0 ? TRUE : FALSE; }
