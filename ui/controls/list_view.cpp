/*
 * Wraps the list view control: each method fills an LVITEMW, LVCOLUMNW or hit-test record, sends
 * one LVM_ message and casts the answer to its return type. InsertColumn, InsertItem and
 * GetNextItem first check window_ and answer -1 without a window. The check-box helpers build on
 * the item-state calls, and ToggleCheckOnTap builds on HitTest, SelectItem and those helpers.
 * CopyDisplayText serves LVN_GETDISPINFOW requests.
 */
#include "ui/controls/list_view.h"

#include <algorithm>
#include <vector>

namespace {
// The longest text the list view hands out, terminator included.
constexpr int kItemTextCapacity = 260;
}  // namespace

BOOL ListView::CreateList(DWORD style, const RECT& rect, HWND parent, UINT id, DWORD list_ex_style) {
  if (!Create(WC_LISTVIEW, u"", WS_CHILD | style, rect, parent, id)) return FALSE;
  // The mask equals the styles, so only the given bits are turned on and the others keep their
  // values.
  if (list_ex_style != 0) SetExtendedStyle(list_ex_style, list_ex_style);
  return TRUE;
}

int ListView::InsertColumn(int index, LPCWSTR text, int width, int format) {
  if (window_ == 0) return -1;
  LVCOLUMNW column;
  // LVCF_SUBITEM ties column `index` to sub-item `index`, which SetItemText and GetItemText
  // address. The title is sent only for a non-null text.
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
  column.fmt = format;
  column.cx = width;
  column.iSubItem = index;
  if (text != nullptr) {
    column.mask |= LVCF_TEXT;
    column.pszText = const_cast<LPWSTR>(text);
  }
  return static_cast<int>(Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int ListView::GetColumnWidth(int column) const {
  return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

BOOL ListView::SetColumnWidth(int column, int width) {
  // The width travels in the low word of lParam.
  return static_cast<BOOL>(Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
}

DWORD ListView::GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }

DWORD ListView::SetExtendedStyle(DWORD mask, DWORD style) {
  return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, mask, static_cast<LPARAM>(style)));
}

int ListView::InsertItem(int index, LPCWSTR text, LPARAM data) {
  if (window_ == 0) return -1;
  LVITEMW item;
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = const_cast<LPWSTR>(text != nullptr ? text : u"");
  item.lParam = data;
  return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL ListView::SetItemText(int item, int sub_item, LPCWSTR text) {
  LVITEMW lv;
  lv.iSubItem = sub_item;
  lv.pszText = const_cast<LPWSTR>(text != nullptr ? text : u"");
  return static_cast<BOOL>(Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

int ListView::GetItemText(int item, int sub_item, LPWSTR buffer, int capacity) const {
  if (buffer == nullptr || capacity <= 0) return 0;
  // The buffer is cleared first, so it reads as empty when the message copies nothing.
  buffer[0] = 0;
  LVITEMW lv;
  lv.iSubItem = sub_item;
  lv.pszText = buffer;
  lv.cchTextMax = capacity;
  return static_cast<int>(Send(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

int ListView::GetItemText(int item, int sub_item, WString* out) const {
  if (out == nullptr) return 0;
  // A text longer than kItemTextCapacity - 1, that is 259 characters, comes back cut there.
  std::vector<WCHAR> buffer(kItemTextCapacity, 0);
  const int length = GetItemText(item, sub_item, buffer.data(), kItemTextCapacity);
  out->Assign(buffer.data(), length);
  return length;
}

LPARAM ListView::GetItemData(int item) const {
  LVITEMW lv;
  lv.mask = LVIF_PARAM;
  lv.iItem = item;
  // A failed read returns 0, the same as data never set, so callers cannot tell a bad item from
  // data 0.
  if (!Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv))) return 0;
  return lv.lParam;
}

BOOL ListView::SetItemData(int item, LPARAM data) {
  LVITEMW lv;
  lv.mask = LVIF_PARAM;
  lv.iItem = item;
  lv.lParam = data;
  return static_cast<BOOL>(Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lv)));
}

BOOL ListView::DeleteItem(int item) { return static_cast<BOOL>(Send(LVM_DELETEITEM, static_cast<WPARAM>(item), 0)); }

BOOL ListView::DeleteAllItems() { return static_cast<BOOL>(Send(LVM_DELETEALLITEMS)); }

int ListView::GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }

BOOL ListView::SetItemCount(int count) {
  return static_cast<BOOL>(Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0));
}

UINT ListView::GetItemState(int item, UINT mask) const {
  return static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}

BOOL ListView::SetItemState(int item, UINT state, UINT mask) {
  LVITEMW lv;
  lv.state = state;
  lv.stateMask = mask;
  return static_cast<BOOL>(
      Send(LVM_SETITEMSTATE, static_cast<WPARAM>(static_cast<INT_PTR>(item)), reinterpret_cast<LPARAM>(&lv)));
}

BOOL ListView::GetCheckState(int item) const {
  // The state image index sits in the LVIS_STATEIMAGEMASK bits. Only index kStateImageChecked
  // counts as checked, so a row with no state image reads as unchecked.
  return STATEIMAGEMASKTOINDEX(GetItemState(item, LVIS_STATEIMAGEMASK)) == kStateImageChecked ? TRUE : FALSE;
}

BOOL ListView::SetCheckState(int item, BOOL checked) {
  return SetItemState(item, INDEXTOSTATEIMAGEMASK(checked ? kStateImageChecked : kStateImageUnchecked),
                      LVIS_STATEIMAGEMASK);
}

int ListView::GetNextItem(int start, UINT flags) const {
  if (window_ == 0) return -1;
  // The INT_PTR step keeps a start of -1 as -1 when it is widened to WPARAM.
  return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(static_cast<INT_PTR>(start)), static_cast<LPARAM>(flags)));
}

int ListView::GetSelectedItem() const { return GetNextItem(-1, LVNI_SELECTED); }

BOOL ListView::SelectItem(int item) {
  return SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

BOOL ListView::GetItemRect(int item, RECT* out, int part) const {
  if (out == nullptr) return FALSE;
  // LVM_GETITEMRECT reads the wanted part from the left field, so `part` goes there; `out` is
  // written only on success.
  RECT r{part, 0, 0, 0};
  if (!Send(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r))) return FALSE;
  *out = r;
  return TRUE;
}

int ListView::GetTopIndex() const { return static_cast<int>(Send(LVM_GETTOPINDEX)); }

int ListView::GetCountPerPage() const { return static_cast<int>(Send(LVM_GETCOUNTPERPAGE)); }

BOOL ListView::EnsureVisible(int item) {
  return static_cast<BOOL>(Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE));
}

BOOL ListView::UpdateItem(int item) { return static_cast<BOOL>(Send(LVM_UPDATE, static_cast<WPARAM>(item), 0)); }

int ListView::HitTest(POINT point, UINT* flags) const {
  LVHITTESTINFO info;
  info.pt = point;
  // flags starts as LVHT_NOWHERE, and the control fills in flags and iItem.
  info.flags = LVHT_NOWHERE;
  Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  if (flags != nullptr) *flags = info.flags;
  return info.iItem;
}

HIMAGELIST ListView::SetImageList(HIMAGELIST list, int kind) {
  return static_cast<HIMAGELIST>(Send(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), static_cast<LPARAM>(list)));
}

HIMAGELIST ListView::GetImageList(int kind) const {
  return static_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, static_cast<WPARAM>(kind), 0));
}

// Traced: a tap on row 3's box selects and focuses row 3 and returns false, since the list toggled
// the box itself. A tap on row 3's label flips its check state and returns true. A tap off every
// row, or on another part, returns false with nothing changed.
bool ListView::ToggleCheckOnTap(POINT point) {
  UINT part = 0;
  const int row = HitTest(point, &part);
  if (row < 0) return false;
  if ((part & LVHT_ONITEMSTATEICON) != 0) {
    SelectItem(row);
    SetFocus();
    return false;
  }
  if ((part & LVHT_ONITEMLABEL) == 0) return false;
  SetCheckState(row, !GetCheckState(row));
  return true;
}

void CopyDisplayText(const std::u16string& text, LPWSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return;
  // Example: capacity 5 and text "abcdefg" give "abcd" and a NUL; an empty text writes just the
  // NUL.
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
}
