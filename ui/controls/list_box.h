// ListBox: a "LISTBOX" control. Items are numbered from 0; LB_ERR (-1)
// answers an index that is not an item. A single-selection list has one
// current item; a list with LBS_MULTIPLESEL or LBS_EXTENDEDSEL has a
// selection state per item and a caret item instead.
#pragma once

#include "platform/gui/controls/controls.h"
#include "ui/window_base.h"

class ListBox : public WindowBase {
 public:
  using WindowBase::Create;
  // Creates the control as a child of `parent` (WS_CHILD is added to
  // `style`). TRUE when the window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style);

  // Adds the text (in order with LBS_SORT, else at the end); returns its
  // index, LB_ERR on failure.
  int AddString(LPCWSTR text);
  // Removes every item.
  void Reset();
  int GetCount() const;
  // The current item of a single-selection list, LB_ERR when none.
  int GetCurrentSelection() const;
  // Makes `index` current (-1: none) and scrolls it into view; returns
  // `index`, LB_ERR for -1 or an index that is not an item.
  int SetCurrentSelection(int index);
  // Selects the first item after `start_after` (-1: from the top, going
  // round) whose text begins with `prefix`, ignoring case; returns its
  // index, LB_ERR (the selection unchanged) when no item begins so.
  int SelectByPrefix(LPCWSTR prefix, int start_after = -1);
  // The item's text into `out`; returns its length, LB_ERR (and an empty
  // string) for an index that is not an item.
  int GetItemText(int index, WString* out) const;
  int GetItemTextLength(int index) const;
  // The value kept with the item (0 until set); LB_ERR for an index that is
  // not an item.
  LPARAM GetItemData(int index) const;
  // FALSE for an index that is not an item.
  BOOL SetItemData(int index, LPARAM data);
  // Positive when the item is selected, 0 when not, LB_ERR for an index
  // that is not an item.
  int GetSelectionState(int index) const;
  // Selects or deselects the items first..last of a multiple-selection
  // list; LB_ERR for a single-selection list.
  int SelectRange(int first, int last, BOOL select);
  // The item with the focus rectangle, LB_ERR for an empty list.
  int GetCaretIndex() const;
};
