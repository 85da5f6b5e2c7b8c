/*
 * Wraps the BUTTON class: Create adds WS_CHILD and defers to WindowBase::Create, and the check
 * accessors send BM_GETCHECK and BM_SETCHECK.
 */
#include "ui/controls/button.h"

#include "platform/gui/core/window.h"

BOOL Button::Create(HWND parent, UINT id, const RECT& rect, DWORD style, LPCWSTR text) {
  return WindowBase::Create(WC_BUTTON, text, style | WS_CHILD, rect, parent, id);
}

int Button::GetCheck() const { return static_cast<int>(Send(BM_GETCHECK)); }
void Button::SetCheck(int state) { Send(BM_SETCHECK, static_cast<WPARAM>(state)); }
