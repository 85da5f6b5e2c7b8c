// ProgressBar: a "msctls_progress32" control showing a position within a
// range.
#pragma once

#include "platform/gui/controls/controls.h"
#include "ui/window_base.h"

class ProgressBar : public WindowBase {
 public:
  using WindowBase::Create;
  // Creates the control as a child of `parent` (WS_CHILD is added to
  // `style`). TRUE when the window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style);

  // The range low..high (the control starts with 0..100).
  void SetRange(int low, int high);
  void GetRange(int* low, int* high) const;
  // Moves the bar to `position` (kept inside the range); returns the
  // previous position.
  int SetPosition(int position);
  int GetPosition() const;
};
