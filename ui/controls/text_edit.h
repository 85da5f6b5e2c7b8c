// TextEdit: a single-line "CAPEDIT" control, the edit that makes the first
// letter of its text a capital as it is typed. Positions are character
// indexes; an end of -1 means the end of the text.
#pragma once

#include "platform/gui/controls/controls.h"
#include "ui/window_base.h"

class TextEdit : public WindowBase {
 public:
  using WindowBase::Create;
  // Creates the control as a child of `parent` (WS_CHILD is added to
  // `style`). TRUE when the window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style, LPCWSTR text = u"");

  // Selects start..end (start -1: removes the selection, keeping the caret).
  void SetSelection(int start, int end);
  void SelectAll() { SetSelection(0, -1); }
  // The selection; either pointer may be null.
  void GetSelection(int* start, int* end) const;
  // Undoes the last edit; TRUE when there was one.
  BOOL Undo();
  BOOL CanUndo() const;
  // The modified flag: set by every edit, cleared only by SetModified(FALSE).
  BOOL IsModified() const;
  void SetModified(BOOL modified);
  // Replaces the selection (inserts at the caret when nothing is selected).
  void ReplaceSelection(LPCWSTR text, BOOL can_undo = TRUE);
  void ScrollCaretIntoView();
  // The most characters the control takes (0: the control's default).
  void SetTextLimit(int characters);
  int GetTextLimit() const;
};
