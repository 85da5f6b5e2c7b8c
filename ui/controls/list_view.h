// ListView: the list view control ("SysListView32") as a window object.
//
// Thin wrappers over the list view's messages: columns, items and their
// sub-item texts and data, states and check boxes, geometry, scrolling and
// hit testing. Item and column indexes are zero-based; a bad index fails
// the way the control answers it (FALSE, 0, -1 or an empty text); without
// a window every call fails the same way (indexes are -1, never 0).
//
// Check boxes are state images: with LVS_EX_CHECKBOXES (or a state image
// list of two images) state image 2 is a checked box, 1 an empty one.
//
// No virtual functions are added here: classes derived from ListView add
// theirs directly after WindowBase's.
#pragma once

#include <string>

#include "platform/gui/controls/commctrl.h"
#include "store/wstring.h"
#include "ui/window_base.h"

// Copies an item's text into the buffer of an LVN_GETDISPINFOW request,
// cut to its capacity and terminated (nothing for a null buffer).
void CopyDisplayText(const std::u16string& text, LPWSTR buffer, int capacity);

class ListView : public WindowBase {
 public:
  ListView() = default;

  // Creates the list view as child `id` of `parent` with the list view
  // styles given (WS_CHILD is added) and, when not 0, the extended list
  // view styles (LVS_EX_*). TRUE when the window exists.
  BOOL CreateList(DWORD style, const RECT& rect, HWND parent, UINT id, DWORD list_ex_style = 0);

  // ---- columns (report view) ----
  // Inserts a column before `index` (past the end: appended); returns the
  // new column's index, -1 on failure.
  int InsertColumn(int index, LPCWSTR text, int width, int format = LVCFMT_LEFT);
  // 0 for a column that does not exist.
  int GetColumnWidth(int column) const;
  // `width` may be LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER.
  BOOL SetColumnWidth(int column, int width);

  // ---- extended styles (LVS_EX_*) ----
  DWORD GetExtendedStyle() const;
  // Changes the bits of `mask` (0: every bit) to those of `style`; returns
  // the previous extended style.
  DWORD SetExtendedStyle(DWORD mask, DWORD style);

  // ---- items ----
  // Inserts an item with its column-0 text and data before `index`;
  // returns the new item's index (it may differ in a sorted list), -1 on
  // failure (owner-data lists hold no items).
  int InsertItem(int index, LPCWSTR text, LPARAM data = 0);
  // Sets the text of column `sub_item` of an item (0: the item's own text).
  BOOL SetItemText(int item, int sub_item, LPCWSTR text);
  // Copies at most capacity - 1 characters and a NUL; returns the number
  // copied (0 and an empty buffer for a bad item).
  int GetItemText(int item, int sub_item, LPWSTR buffer, int capacity) const;
  // The whole text (up to the control's limit of 259 characters) into a
  // string object; returns its length.
  int GetItemText(int item, int sub_item, WString* out) const;
  // 0 for a bad item.
  LPARAM GetItemData(int item) const;
  BOOL SetItemData(int item, LPARAM data);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  // Owner-data lists: the number of items the list shows. Ignored by lists
  // that hold their items.
  BOOL SetItemCount(int count);

  // ---- states ----
  // The item's state bits of `mask` (LVIS_*); 0 for a bad item.
  UINT GetItemState(int item, UINT mask) const;
  // Item -1: every item.
  BOOL SetItemState(int item, UINT state, UINT mask);
  // TRUE when the item's state image is 2 (a checked box).
  BOOL GetCheckState(int item) const;
  // State image 2 for checked, 1 for unchecked.
  BOOL SetCheckState(int item, BOOL checked);
  // The next item after `start` (-1: from the first) with the LVNI_* flags;
  // -1 when there is none.
  int GetNextItem(int start, UINT flags) const;
  // The first selected item, -1 when none is.
  int GetSelectedItem() const;
  // Selects and focuses one item (with LVS_SINGLESEL the previous one is
  // deselected by the control).
  BOOL SelectItem(int item);

  // ---- geometry and scrolling ----
  // `part` is LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS; the
  // rectangle is in the list's client coordinates.
  BOOL GetItemRect(int item, RECT* out, int part = LVIR_BOUNDS) const;
  int GetTopIndex() const;
  // Rows that fit whole in the client area.
  int GetCountPerPage() const;
  BOOL EnsureVisible(int item);
  // Repaints one item.
  BOOL UpdateItem(int item);
  // The item under a point of the client area, -1 for none. `flags`, when
  // given, receives the part hit: LVHT_ONITEMLABEL, LVHT_ONITEMICON,
  // LVHT_ONITEMSTATEICON (the check box) or LVHT_NOWHERE.
  int HitTest(POINT point, UINT* flags = nullptr) const;

  // A tap (NM_CLICK) on a list with check boxes: on a box, which the list
  // toggled itself, the row is selected and focused; on a label, the box is
  // toggled. Returns true when this call toggled a box.
  bool ToggleCheckOnTap(POINT point);

  // ---- image lists ----
  // `kind` is LVSIL_SMALL or LVSIL_STATE. The list stays the caller's;
  // returns the list it replaces.
  HIMAGELIST SetImageList(HIMAGELIST list, int kind);
  HIMAGELIST GetImageList(int kind) const;
};
