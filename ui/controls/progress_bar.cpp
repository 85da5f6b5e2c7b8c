/*
 * Wraps the progress control's messages for ProgressBar, each method one send with its answer cast
 * back.
 */
#include "ui/controls/progress_bar.h"

#include "platform/gui/core/window.h"

BOOL ProgressBar::Create(HWND parent, UINT id, const RECT& rect, DWORD style) {
  return WindowBase::Create(PROGRESS_CLASSW, u"", style | WS_CHILD, rect, parent, id);
}

void ProgressBar::SetRange(int low, int high) {
  // INT_PTR sign-extends a negative low, so PBM_SETRANGE32 gets both bounds as signed 32-bit
  // values.
  Send(PBM_SETRANGE32, static_cast<WPARAM>(static_cast<INT_PTR>(low)), static_cast<LPARAM>(high));
}

void ProgressBar::GetRange(int* low, int* high) const {
  PBRANGE range;
  // The control fills one PBRANGE with both bounds at once.
  Send(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
  if (low != nullptr) *low = range.iLow;
  if (high != nullptr) *high = range.iHigh;
}

int ProgressBar::SetPosition(int position) {
  return static_cast<int>(Send(PBM_SETPOS, static_cast<WPARAM>(static_cast<INT_PTR>(position))));
}

int ProgressBar::GetPosition() const { return static_cast<int>(Send(PBM_GETPOS)); }
