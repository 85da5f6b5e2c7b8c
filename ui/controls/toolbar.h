// Toolbar: a "ToolbarWindow32" control. Buttons are addressed by their
// command id; a tap on a button sends the parent WM_COMMAND with it (a
// drop-down button sends TBN_DROPDOWN instead).
#pragma once

#include "platform/gui/controls/commctrl.h"
#include "ui/window_base.h"

class Toolbar : public WindowBase {
 public:
  using WindowBase::Create;
  // Creates the control as a child of `parent` (WS_CHILD is added to
  // `style`). TRUE when the window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style);

  // Appends `count` buttons (their texts copied); TRUE on success.
  BOOL AddButtons(int count, const TBBUTTON* buttons);
  int GetButtonCount() const;
  // The size of every button that is not autosized.
  void SetButtonSize(int width, int height);
  // Returns the previous extended style (TBSTYLE_EX_*).
  DWORD SetExtendedStyle(DWORD ex_style);

  // The button's TBSTATE_* bits, -1 for an unknown command.
  int GetButtonState(int command) const;
  // Each returns FALSE for an unknown command.
  BOOL SetButtonState(int command, BYTE state);
  BOOL EnableButton(int command, BOOL enable);
  BOOL CheckButton(int command, BOOL check);
  BOOL IsButtonEnabled(int command) const;
  BOOL IsButtonChecked(int command) const;

  // The button's text into `out`; returns its length, -1 (and an empty
  // string) for an unknown command.
  int GetButtonText(int command, WString* out) const;
  // Replaces the button's text (null: none); FALSE for an unknown command.
  BOOL SetButtonText(int command, LPCWSTR text);
  // The button's rectangle in the toolbar's client coordinates.
  BOOL GetButtonRect(int command, RECT* out) const;
};
