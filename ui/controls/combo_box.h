// ComboBox: a "COMBOBOX" control, with an edit field (CBS_DROPDOWN) or
// showing the selected item (CBS_DROPDOWNLIST). The height given at
// creation includes the drop-down list. Items are numbered from 0; CB_ERR
// (-1) answers an index that is not an item.
#pragma once

#include "platform/gui/controls/controls.h"
#include "ui/window_base.h"

class ComboBox : public WindowBase {
 public:
  using WindowBase::Create;
  // Creates the control as a child of `parent` (WS_CHILD is added to
  // `style`). TRUE when the window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style);

  // Adds the text (in order with CBS_SORT, else at the end); returns its
  // index, CB_ERR on failure.
  int AddString(LPCWSTR text);
  int GetCount() const;
  // The first item after `start_after` (-1: from the top, going round)
  // whose whole text equals `text`, ignoring case; CB_ERR when none does.
  int FindExact(LPCWSTR text, int start_after = -1) const;
  // The selected item, CB_ERR when none.
  int GetCurrentSelection() const;
  // Selects `index` (-1: none) and shows its text in the field; returns
  // `index`, CB_ERR for -1 or an index that is not an item.
  int SetCurrentSelection(int index);
  // The item's text into `out`; returns its length, CB_ERR (and an empty
  // string) for an index that is not an item.
  int GetItemText(int index, WString* out) const;
  // Removes every item and empties the field.
  void Reset();
  // Selects start..end of the edit field's text (end -1: to its end);
  // FALSE for a combo box without an edit field.
  BOOL SetEditSelection(int start, int end);
  // Opens (TRUE) or closes the drop-down list.
  void ShowDropDown(BOOL show);
  BOOL IsDroppedDown() const;
};
