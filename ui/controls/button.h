// Button: a "BUTTON" control (push button, check box, radio button by
// style). Its text and enabling are the WindowBase operations. A tap
// reports BN_CLICKED to the parent; an automatic check box or radio button
// changes its own check state first.
#pragma once

#include "platform/gui/controls/controls.h"
#include "ui/window_base.h"

class Button : public WindowBase {
 public:
  using WindowBase::Create;
  // Creates the control as a child of `parent` (WS_CHILD is added to
  // `style`). TRUE when the window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style, LPCWSTR text = u"");

  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (push buttons: 0).
  int GetCheck() const;
  // Sets the check state without notifying the parent.
  void SetCheck(int state);
};
