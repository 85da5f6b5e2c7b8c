// The list view's model: items and columns, owner data asked of the
// parent, item states and the selection, row geometry, scrolling and hit
// testing.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/wide_text.h"
#include "platform/gui/controls/listview_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/core/scrollbar.h"

namespace gui_internal::listview {

// GetClientRect always reports left and top as zero, so callers use right and bottom as the client
// width and height.
RECT Client(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

int FontHeight(const ListViewState& s) {
  return ControlFontHeight(s.font);
}

// The header band is the font height plus 6 pixels when HasHeader is true, and zero otherwise;
// every row position and hit test is offset by it.
int HeaderHeight(HWND hwnd, const ListViewState& s) { return HasHeader(hwnd) ? FontHeight(s) + 6 : 0; }

// A state image list wins when it is set and its size can be read; checkboxes without a list use
// the fixed kCheckBoxSize square; otherwise the width is zero, and PartsOf then leaves no room for
// the state slot.
SIZE StateImageSize(const ListViewState& s) {
  int cx = 0, cy = 0;
  if (s.state_images != 0 && ImageList_GetIconSize(s.state_images, &cx, &cy)) return SIZE{cx, cy};
  if (CheckBoxes(s)) return SIZE{kCheckBoxSize, kCheckBoxSize};
  return SIZE{0, 0};
}
SIZE SmallImageSize(const ListViewState& s) {
  int cx = 0, cy = 0;
  if (s.small_images != 0 && ImageList_GetIconSize(s.small_images, &cx, &cy)) return SIZE{cx, cy};
  return SIZE{0, 0};
}

// The row height is the tallest of font + 4, state image + 2 and small image + 2. For example,
// font 16, state images 13 and small images 16 give max(20, 15, 18) = 20. An owner-draw parent
// gets that as its proposal in WM_MEASUREITEM; an answer of zero keeps the computed height.
void MeasureRows(HWND hwnd, ListViewState& s) {
  int h = FontHeight(s) + 4;
  h = std::max(h, static_cast<int>(StateImageSize(s).cy) + 2);
  h = std::max(h, static_cast<int>(SmallImageSize(s).cy) + 2);
  if (OwnerDraw(hwnd)) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTVIEW;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    mis.itemHeight = static_cast<UINT>(h);
    SendMessageW(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    if (mis.itemHeight > 0) h = static_cast<int>(mis.itemHeight);
  }
  s.row_height = h;
}

// Rows that fit whole below the header.
int PerPage(HWND hwnd, const ListViewState& s) {
  // Integer division drops a partly shown last row. For example, a client 200 tall, a header of 22
  // and rows of 20 give 178 / 20 = 8. The result is never below 1, and max(1, row_height) guards
  // the division before rows are measured.
  const int h = static_cast<int>(Client(hwnd).bottom) - HeaderHeight(hwnd, s);
  return std::max(1, h / std::max(1, s.row_height));
}

// Sums the widths of the columns before `column`. A column index past the end yields the total
// width of all columns, which RowBounds and HitTest use as the right edge.
int ColumnLeft(const ListViewState& s, int column) {
  int x = 0;
  for (int c = 0; c < column && c < static_cast<int>(s.columns.size()); ++c) x += s.columns[static_cast<size_t>(c)].width;
  return x;
}
int ColumnWidth(HWND hwnd, const ListViewState& s, int column) {
  // Outside report view there is a single column spanning the client width.
  if (!ReportView(hwnd)) return static_cast<int>(Client(hwnd).right);
  if (column < 0 || column >= static_cast<int>(s.columns.size())) return 0;
  return s.columns[static_cast<size_t>(column)].width;
}

RECT RowBounds(HWND hwnd, const ListViewState& s, int index) {
  // Rows are laid out from the scroll top: item Top() sits right under the header, and items above
  // it get negative y. For example, header 22, row 20, top 5 and index 7 give y = 62.
  const int y = HeaderHeight(hwnd, s) + (index - s.rows.Top()) * s.row_height;
  int right = static_cast<int>(Client(hwnd).right);
  // In report view the row ends at the right edge of the last column, which may fall short of or
  // beyond the client edge.
  if (ReportView(hwnd) && !s.columns.empty()) right = ColumnLeft(s, static_cast<int>(s.columns.size()));
  return RECT{0, y, right, y + s.row_height};
}

// Lays out from the left margin: the state slot, a margin only when there is a state image, the
// icon slot, then the label reaching to the right edge of column 0. The max keeps the label from
// getting a negative width.
RowParts PartsOf(HWND hwnd, const ListViewState& s, int index) {
  const RECT row = RowBounds(hwnd, s, index);
  RowParts p;
  int x = kMargin;
  const SIZE st = StateImageSize(s);
  p.state = RECT{x, row.top, x + st.cx, row.bottom};
  if (st.cx > 0) x += st.cx + kMargin;
  const SIZE ic = SmallImageSize(s);
  p.icon = RECT{x, row.top, x + ic.cx, row.bottom};
  x += ic.cx;
  const int column_right = ColumnWidth(hwnd, s, 0);
  p.label = RECT{x, row.top, std::max(x, column_right), row.bottom};
  return p;
}

void Redraw(HWND hwnd, const ListViewState& s) {
  // Nothing is invalidated while s.redraw is off; otherwise the whole client area is erased and
  // repainted.
  if (s.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}
void RedrawItem(HWND hwnd, const ListViewState& s, int index) {
  if (!s.redraw) return;
  RECT r = RowBounds(hwnd, s, index);
  // Widened to the client edge so that highlight or owner-drawn parts past the last column are
  // repainted too.
  r.right = Client(hwnd).right;
  InvalidateRect(hwnd, &r, TRUE);
}

// The item count, a step of one row and a page of PerPage rows: the geometry s.rows scrolls
// against.
RowGeometry Geometry(HWND hwnd, const ListViewState& s) { return RowGeometry{Count(hwnd, s), 1, PerPage(hwnd, s)}; }

void UpdateScrollBar(HWND hwnd, ListViewState& s) {
  const SCROLLINFO si = s.rows.ScrollInfo(Geometry(hwnd, s));
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// The scroll bar is updated and the view repainted only when the scroll call reports that the top
// row actually moved.
void Scrolled(HWND hwnd, ListViewState& s, bool moved) {
  if (!moved) return;
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd, s);
}
void SetTop(HWND hwnd, ListViewState& s, int top) { Scrolled(hwnd, s, s.rows.ScrollTo(Geometry(hwnd, s), top)); }
void EnsureVisible(HWND hwnd, ListViewState& s, int index) {
  // Invalid indexes are ignored.
  if (Valid(hwnd, s, index)) Scrolled(hwnd, s, s.rows.ScrollIntoView(Geometry(hwnd, s), index));
}

// ---- asking the parent ----

LRESULT Notify(HWND hwnd, UINT code, NMHDR* hdr) { return NotifyParent(hwnd, code, hdr); }

// Fills what `mask` asks for about item `index`, sub-item `sub`, from the
// item itself or (owner data, callback texts and states) from the parent.
void QueryItem(HWND hwnd, const ListViewState& s, int index, int sub, UINT mask, std::u16string* text, LPARAM* data,
               UINT* state_image) {
  // `ask` collects the fields the parent must supply through LVN_GETDISPINFOW; zero means
  // everything was answered locally and no notification is sent.
  UINT ask = 0;
  if (OwnerData(hwnd)) {
    // With owner data, text and param always come from the parent. The state image is asked for
    // only when checkboxes, a state image list or a state image callback mask make it matter.
    ask = mask & (LVIF_TEXT | LVIF_PARAM);
    if ((mask & LVIF_STATE) != 0 && (CheckBoxes(s) || s.state_images != 0 || (s.callback_mask & LVIS_STATEIMAGEMASK) != 0))
      ask |= LVIF_STATE;
  } else {
    // For ordinary items `index` must be in range; sub-items past the stored texts read as empty
    // strings.
    const Item& item = s.items[static_cast<size_t>(index)];
    const size_t k = static_cast<size_t>(sub);
    if (text != nullptr) {
      // A cell flagged as callback text is asked of the parent; any other cell is read directly.
      if ((mask & LVIF_TEXT) != 0 && k < item.callback_text.size() && item.callback_text[k]) ask |= LVIF_TEXT;
      else *text = k < item.texts.size() ? item.texts[k] : std::u16string();
    }
    if (data != nullptr) *data = item.data;
    if (state_image != nullptr) {
      // The state image comes from the parent only when the callback mask covers the state image
      // bits.
      if ((mask & LVIF_STATE) != 0 && (s.callback_mask & LVIS_STATEIMAGEMASK) != 0) ask |= LVIF_STATE;
      else *state_image = STATEIMAGEMASKTOINDEX(item.state);
    }
  }
  if (ask == 0) return;
  // The buffer is zero-filled, so a parent that writes nothing yields an empty string.
  std::vector<WCHAR> buffer(kTextCapacity, 0);
  NMLVDISPINFOW info;
  info.item.mask = ask;
  info.item.iItem = index;
  info.item.iSubItem = sub;
  // The state request is limited to the state image bits.
  info.item.stateMask = (ask & LVIF_STATE) != 0 ? LVIS_STATEIMAGEMASK : 0;
  info.item.pszText = buffer.data();
  info.item.cchTextMax = kTextCapacity;
  Notify(hwnd, LVN_GETDISPINFOW, &info.hdr);
  if ((ask & LVIF_TEXT) != 0 && text != nullptr) {
    // The parent may point pszText at its own string, or null it, in which case our buffer is
    // read. Either way the scan stops at kTextCapacity - 1 characters, so an unterminated string
    // is cut there.
    const WCHAR* p = info.item.pszText != nullptr ? info.item.pszText : buffer.data();
    size_t n = 0;
    // The parent may point at its own string instead of filling ours.
    const size_t limit = p == buffer.data() ? buffer.size() - 1 : static_cast<size_t>(kTextCapacity - 1);
    while (n < limit && p[n] != 0) ++n;
    *text = std::u16string(p, n);
  }
  // Only the fields that were asked of the parent overwrite the outputs; the others keep the
  // values read locally.
  if ((ask & LVIF_PARAM) != 0 && data != nullptr) *data = info.item.lParam;
  if ((ask & LVIF_STATE) != 0 && state_image != nullptr) *state_image = STATEIMAGEMASKTOINDEX(info.item.state);
}

std::u16string TextOf(HWND hwnd, const ListViewState& s, int index, int sub) {
  std::u16string t;
  QueryItem(hwnd, s, index, sub, LVIF_TEXT, &t, nullptr, nullptr);
  return t;
}

// ---- state ----

// Selection and focus bits the control keeps, plus (ordinary items) the
// state image and other bits stored with the item.
UINT StoredState(HWND hwnd, const ListViewState& s, int index) {
  // Ordinary items keep their full state word. Owner data keeps only the selected set and one
  // focus index, so every other bit reads as zero.
  if (!OwnerData(hwnd)) return s.items[static_cast<size_t>(index)].state;
  UINT state = 0;
  if (s.owner_selected.count(index) != 0) state |= LVIS_SELECTED;
  if (s.owner_focused == index) state |= LVIS_FOCUSED;
  return state;
}

void Store(HWND hwnd, ListViewState& s, int index, UINT state) {
  if (!OwnerData(hwnd)) {
    s.items[static_cast<size_t>(index)].state = state;
    return;
  }
  // Clearing the focus bit on an item resets owner_focused only if that item held the focus.
  if ((state & LVIS_SELECTED) != 0) s.owner_selected.insert(index);
  else s.owner_selected.erase(index);
  if ((state & LVIS_FOCUSED) != 0) s.owner_focused = index;
  else if (s.owner_focused == index) s.owner_focused = -1;
}

void NotifyItemChanged(HWND hwnd, const ListViewState& s, int index, UINT old_state, UINT new_state) {
  NMLISTVIEW nm;
  nm.iItem = index;
  nm.uOldState = old_state;
  nm.uNewState = new_state;
  nm.uChanged = LVIF_STATE;
  if (index >= 0 && !OwnerData(hwnd)) nm.lParam = s.items[static_cast<size_t>(index)].data;
  Notify(hwnd, LVN_ITEMCHANGED, &nm.hdr);
}

// For ordinary items, a linear scan returns the first item with the focus bit, or -1 when none has
// it.
int FocusedItem(HWND hwnd, const ListViewState& s) {
  if (OwnerData(hwnd)) return s.owner_focused;
  for (size_t i = 0; i < s.items.size(); ++i)
    if ((s.items[i].state & LVIS_FOCUSED) != 0) return static_cast<int>(i);
  return -1;
}

std::vector<int> SelectedItems(HWND hwnd, const ListViewState& s) {
  // Owner data returns the stored selection set; ordinary items are scanned in index order.
  if (OwnerData(hwnd)) return std::vector<int>(s.owner_selected.begin(), s.owner_selected.end());
  std::vector<int> out;
  for (size_t i = 0; i < s.items.size(); ++i)
    if ((s.items[i].state & LVIS_SELECTED) != 0) out.push_back(static_cast<int>(i));
  return out;
}

// Changes the bits of `mask` of one item; tells the parent when they
// changed. Keeps one focus item, and one selected item with LVS_SINGLESEL.
void SetState(HWND hwnd, ListViewState& s, int index, UINT state, UINT mask) {
  // An invalid index changes nothing and sends nothing.
  if (!Valid(hwnd, s, index)) return;
  if (OwnerData(hwnd)) mask &= LVIS_SELECTED | LVIS_FOCUSED;  // the parent keeps the rest
  // The previous focus item loses its focus through its own SetState call first, so the parent
  // hears about that change before this one.
  if ((mask & state & LVIS_FOCUSED) != 0) {
    const int old = FocusedItem(hwnd, s);
    if (old >= 0 && old != index) SetState(hwnd, s, old, 0, LVIS_FOCUSED);
  }
  // With single selection, every other selected item is cleared first, each with its own
  // notification. These nested calls only clear bits, so they do not recurse again.
  if ((mask & state & LVIS_SELECTED) != 0 && SingleSel(hwnd)) {
    for (int other : SelectedItems(hwnd, s))
      if (other != index) SetState(hwnd, s, other, 0, LVIS_SELECTED);
  }
  const UINT old_state = StoredState(hwnd, s, index);
  // Only the masked bits change. For example, an old state of LVIS_SELECTED|LVIS_FOCUSED, a mask
  // of LVIS_SELECTED and a state of 0 give LVIS_FOCUSED.
  const UINT new_state = (old_state & ~mask) | (state & mask);
  // No change means no redraw and no notification.
  if (new_state == old_state) return;
  // The state is stored before the notification, so a parent that queries during LVN_ITEMCHANGED
  // already sees the new state.
  Store(hwnd, s, index, new_state);
  RedrawItem(hwnd, s, index);
  NotifyItemChanged(hwnd, s, index, old_state, new_state);
}

// Every item at once. Owner data reports it as one LVN_ITEMCHANGED for
// item -1 (only the selection applies: one item at most has the focus).
void SetAllStates(HWND hwnd, ListViewState& s, UINT state, UINT mask) {
  if (!OwnerData(hwnd)) {
    // Ordinary items get one SetState each, so each changed item gets its own notification. Under
    // single selection, selecting each item in turn leaves only the last one selected.
    for (int i = 0; i < Count(hwnd, s); ++i) SetState(hwnd, s, i, state, mask);
    return;
  }
  // For owner data only the selection bit is handled; focus requests are dropped.
  if ((mask & LVIS_SELECTED) == 0) return;
  const bool select = (state & LVIS_SELECTED) != 0;
  // Selecting everything is refused under single selection.
  if (select && SingleSel(hwnd)) return;
  if (select) {
    // Every index from 0 to owner_count - 1 is inserted, and one notification for item -1 covers
    // them however many actually changed.
    for (int i = 0; i < s.owner_count; ++i) s.owner_selected.insert(i);
  } else {
    s.owner_selected.clear();
  }
  NMLISTVIEW nm;
  nm.iItem = -1;
  nm.uChanged = LVIF_STATE;
  // The old and new states tell the parent which way the selection went.
  nm.uOldState = select ? 0 : LVIS_SELECTED;
  nm.uNewState = select ? LVIS_SELECTED : 0;
  Notify(hwnd, LVN_ITEMCHANGED, &nm.hdr);
  Redraw(hwnd, s);
}

// Selects items from..to (and only those when `only`); an owner-data range
// is reported as one LVN_ODSTATECHANGED.
void SelectRange(HWND hwnd, ListViewState& s, int from, int to, bool only) {
  // The ends may come in either order; for example, anchor 9 and a tap on 4 give 4..9.
  if (from > to) std::swap(from, to);
  if (only) {
    // Items outside the range are cleared first, each through SetState with its own notification.
    for (int i : SelectedItems(hwnd, s))
      if (i < from || i > to) SetState(hwnd, s, i, 0, LVIS_SELECTED);
  }
  if (OwnerData(hwnd)) {
    bool changed = false;
    // insert().second is true only for newly added indexes. The notification is sent only if at
    // least one index was new, and it covers the whole from..to range.
    for (int i = from; i <= to; ++i) changed |= s.owner_selected.insert(i).second;
    if (changed) {
      NMLVODSTATECHANGE nm;
      nm.iFrom = from;
      nm.iTo = to;
      nm.uNewState = LVIS_SELECTED;
      nm.uOldState = 0;
      Notify(hwnd, LVN_ODSTATECHANGED, &nm.hdr);
      Redraw(hwnd, s);
    }
    return;
  }
  // Items that are already selected produce nothing, because SetState finds no change.
  for (int i = from; i <= to; ++i) SetState(hwnd, s, i, LVIS_SELECTED, LVIS_SELECTED);
}

// A tap or key moved to item `index`: it becomes the focus item and the
// selection (extended from the anchor with `extend`).
void UserSelect(HWND hwnd, ListViewState& s, int index, bool extend) {
  if (!Valid(hwnd, s, index)) return;
  // Extending replaces the selection with the range from the anchor and leaves the anchor where it
  // is. A plain move deselects everything else and makes this item the new anchor.
  if (extend && !SingleSel(hwnd)) {
    SelectRange(hwnd, s, s.anchor, index, true);
  } else {
    for (int i : SelectedItems(hwnd, s))
      if (i != index) SetState(hwnd, s, i, 0, LVIS_SELECTED);
    s.anchor = index;
  }
  s.selection_mark = index;
  // Selecting and focusing come last. The focus change inside SetState clears the old focus item,
  // so the final LVN_ITEMCHANGED is for this item.
  SetState(hwnd, s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(hwnd, s, index);
}

void ToggleCheck(HWND hwnd, ListViewState& s, int index) {
  if (OwnerData(hwnd)) {
    // The parent keeps the check; tell it the state image of this one item changes.
    UINT image = 0;
    QueryItem(hwnd, s, index, 0, LVIF_STATE, nullptr, nullptr, &image);
    // Anything other than checked, including 0 for no image, becomes checked; checked becomes
    // unchecked.
    const UINT next = image == kStateImageChecked ? kStateImageUnchecked : kStateImageChecked;
    NMLVODSTATECHANGE nm;
    nm.iFrom = index;
    nm.iTo = index;
    // The old and new images are sent shifted into the LVIS_STATEIMAGEMASK bits, the same form the
    // item state uses.
    nm.uOldState = INDEXTOSTATEIMAGEMASK(image);
    nm.uNewState = INDEXTOSTATEIMAGEMASK(next);
    Notify(hwnd, LVN_ODSTATECHANGED, &nm.hdr);
    RedrawItem(hwnd, s, index);
    return;
  }
  // Ordinary items hold the image in their state. SetState with LVIS_STATEIMAGEMASK replaces only
  // those bits and notifies the parent.
  const UINT image = STATEIMAGEMASKTOINDEX(s.items[static_cast<size_t>(index)].state);
  const UINT next = image == kStateImageChecked ? kStateImageUnchecked : kStateImageChecked;
  SetState(hwnd, s, index, INDEXTOSTATEIMAGEMASK(next), LVIS_STATEIMAGEMASK);
}

// ---- hit testing ----

void HitTest(HWND hwnd, const ListViewState& s, LVHITTESTINFO* info, bool sub_items) {
  // These defaults mean "nothing hit", and every early return leaves them in place.
  info->iItem = -1;
  info->iSubItem = 0;
  info->flags = LVHT_NOWHERE;
  const RECT c = Client(hwnd);
  const POINT p = info->pt;
  // Points outside the client area or inside the header hit nothing.
  if (p.x < 0 || p.x >= c.right || p.y < HeaderHeight(hwnd, s) || p.y >= c.bottom) return;
  // Works out the row from y. For example, header 22, rows of 20, top 5 and y = 65 give 5 + 43 /
  // 20 = 7.
  const int index = s.rows.Top() + (static_cast<int>(p.y) - HeaderHeight(hwnd, s)) / std::max(1, s.row_height);
  if (!Valid(hwnd, s, index)) {
    // The point lies below the last item.
    info->flags = LVHT_NOWHERE | LVHT_BELOW;
    return;
  }
  int sub = 0;
  if (ReportView(hwnd)) {
    // sub stays -1 when x lies past the right edge of the last column.
    sub = -1;
    for (int col = 0; col < static_cast<int>(s.columns.size()); ++col) {
      if (p.x >= ColumnLeft(s, col) && p.x < ColumnLeft(s, col + 1)) sub = col;
    }
    if (sub < 0) return;  // right of the last column
  }
  const RowParts parts = PartsOf(hwnd, s, index);
  // Column 0 splits into the state image, icon and label slots; a point in the left margin or past
  // the label hits nothing.
  if (sub == 0) {
    if (p.x >= parts.state.left && p.x < parts.state.right) info->flags = LVHT_ONITEMSTATEICON;
    else if (p.x >= parts.icon.left && p.x < parts.icon.right) info->flags = LVHT_ONITEMICON;
    else if (p.x >= parts.label.left && p.x < parts.label.right) info->flags = LVHT_ONITEMLABEL;
    else return;
  } else if (sub_items || (s.ex_style & LVS_EX_FULLROWSELECT) != 0) {
    info->flags = LVHT_ONITEMLABEL;
  } else {
    return;
  }
  // The item and sub-item are filled in only on a hit.
  info->iItem = index;
  info->iSubItem = sub;
}

// ---- items and columns ----

int InsertItem(HWND hwnd, ListViewState& s, const LVITEMW* item) {
  // Owner-data lists store no items, so insertion fails with -1.
  if (item == nullptr || OwnerData(hwnd)) return -1;
  // A negative index inserts at the front; an index past the end appends.
  int index = std::clamp(item->iItem, 0, static_cast<int>(s.items.size()));
  Item it;
  // Every item starts with one text and one callback flag, so texts[0] and callback_text[0] always
  // exist for sorting and FindItem.
  it.texts.resize(1);
  it.callback_text.resize(1, false);
  if ((item->mask & LVIF_TEXT) != 0) {
    if (item->pszText == LPSTR_TEXTCALLBACKW) it.callback_text[0] = true;
    else if (item->pszText != nullptr) it.texts[0] = item->pszText;
  }
  if ((item->mask & LVIF_PARAM) != 0) it.data = item->lParam;
  if ((item->mask & LVIF_IMAGE) != 0) it.image = item->iImage;
  // Only the state bits named in stateMask are taken.
  if ((item->mask & LVIF_STATE) != 0) it.state = item->state & item->stateMask;
  // With checkboxes, an item without a state image gets the unchecked image, so it shows an empty
  // box.
  if (CheckBoxes(s) && STATEIMAGEMASKTOINDEX(it.state) == 0) it.state |= INDEXTOSTATEIMAGEMASK(kStateImageUnchecked);
  // Sorted styles ignore the requested index, except for callback-text items, which keep it.
  if ((StyleOf(hwnd) & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) != 0 && !it.callback_text[0]) {
    const bool descending = (StyleOf(hwnd) & LVS_SORTDESCENDING) != 0;
    // A linear scan finds the first existing item that belongs after the new one, so ties go after
    // existing equal texts. For example, ascending "a", "c" with new "b": "a" compares below and
    // the scan continues, "c" compares above and it stops, giving index 1.
    index = 0;
    while (index < static_cast<int>(s.items.size())) {
      const int cmp = CompareWideNoCase(s.items[static_cast<size_t>(index)].texts[0], it.texts[0]);
      if (descending ? cmp < 0 : cmp > 0) break;
      ++index;
    }
  }
  s.items.insert(s.items.begin() + index, std::move(it));
  // The anchor moves along with the item it points at when an insert lands at or before it; it
  // stays put when the list was empty.
  if (s.anchor >= index && s.items.size() > 1) ++s.anchor;
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd, s);
  NMLISTVIEW nm;
  nm.iItem = index;
  // The notification carries the item's final index, after any sorting.
  nm.lParam = s.items[static_cast<size_t>(index)].data;
  Notify(hwnd, LVN_INSERTITEM, &nm.hdr);
  return index;
}

BOOL SetItem(HWND hwnd, ListViewState& s, const LVITEMW* item, bool text_only) {
  if (item == nullptr || !Valid(hwnd, s, item->iItem)) return FALSE;
  // With text_only, the caller's mask is ignored and only the text is set.
  const UINT mask = text_only ? LVIF_TEXT : item->mask;
  // State changes go through SetState, so focus, single selection and notifications apply, owner
  // data included.
  if ((mask & LVIF_STATE) != 0) SetState(hwnd, s, item->iItem, item->state, item->stateMask);
  // For owner data, any field other than state makes the call return FALSE, even though the state
  // was already applied.
  if (OwnerData(hwnd)) return (mask & ~LVIF_STATE) == 0 ? TRUE : FALSE;
  Item& it = s.items[static_cast<size_t>(item->iItem)];
  if ((mask & LVIF_TEXT) != 0) {
    // The text arrays grow on demand. For example, setting sub-item 5 on an item with one text
    // resizes both arrays to 6, with empty strings in between.
    if (item->iSubItem < 0) return FALSE;
    const size_t k = static_cast<size_t>(item->iSubItem);
    if (it.texts.size() <= k) {
      it.texts.resize(k + 1);
      it.callback_text.resize(k + 1, false);
    }
    // LPSTR_TEXTCALLBACKW marks the cell as asked of the parent and clears its stored text; a null
    // pointer stores an empty string.
    it.callback_text[k] = item->pszText == LPSTR_TEXTCALLBACKW;
    it.texts[k] = (item->pszText != nullptr && !it.callback_text[k]) ? item->pszText : u"";
  }
  // The param and image belong to the whole item, so they are set only through sub-item 0.
  if ((mask & LVIF_PARAM) != 0 && item->iSubItem == 0) it.data = item->lParam;
  if ((mask & LVIF_IMAGE) != 0 && item->iSubItem == 0) it.image = item->iImage;
  RedrawItem(hwnd, s, item->iItem);
  return TRUE;
}

// Copies at most capacity - 1 characters and always terminates the result. For example, "hello"
// into capacity 4 gives "hel" and returns 3. A null buffer or a capacity of zero or less writes
// nothing and returns 0.
int CopyText(const std::u16string& text, LPWSTR out, int capacity) {
  if (out == nullptr || capacity <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), capacity - 1);
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
  return n;
}

// Owner data asks the parent on every call. iImage is preset to -1, so a parent that leaves it
// alone yields -1, which painting treats as "no icon".
int ImageOf(HWND hwnd, const ListViewState& s, int index) {
  if (!OwnerData(hwnd)) return s.items[static_cast<size_t>(index)].image;
  NMLVDISPINFOW info;
  info.item.mask = LVIF_IMAGE;
  info.item.iItem = index;
  info.item.iImage = -1;
  Notify(hwnd, LVN_GETDISPINFOW, &info.hdr);
  return info.item.iImage;
}

BOOL GetItem(HWND hwnd, const ListViewState& s, LVITEMW* item) {
  if (item == nullptr || !Valid(hwnd, s, item->iItem)) return FALSE;
  std::u16string text;
  LPARAM data = 0;
  UINT image = 0;
  // Text, param and state image are filled per the mask, from the item or from the parent.
  QueryItem(hwnd, s, item->iItem, item->iSubItem, item->mask, &text, &data, &image);
  if ((item->mask & LVIF_TEXT) != 0) CopyText(text, item->pszText, item->cchTextMax);
  if ((item->mask & LVIF_PARAM) != 0) item->lParam = data;
  if ((item->mask & LVIF_IMAGE) != 0) item->iImage = ImageOf(hwnd, s, item->iItem);
  if ((item->mask & LVIF_STATE) != 0) {
    // The stored selection and focus bits are combined with the state image that QueryItem found,
    // then masked by the caller's stateMask.
    UINT state = StoredState(hwnd, s, item->iItem) & ~LVIS_STATEIMAGEMASK;
    state |= INDEXTOSTATEIMAGEMASK(image);
    item->state = state & item->stateMask;
  }
  return TRUE;
}

int FindItem(HWND hwnd, const ListViewState& s, int start, const LVFINDINFOW* find) {
  if (find == nullptr) return -1;
  if (OwnerData(hwnd)) {
    NMLVFINDITEMW nm;
    // The search starts after `start`, so -1 searches from the first item.
    nm.iStart = start + 1;
    nm.lvfi = *find;
    const LRESULT r = Notify(hwnd, LVN_ODFINDITEMW, &nm.hdr);
    // The parent's answer is used only when it is a valid index.
    return Valid(hwnd, s, static_cast<int>(r)) ? static_cast<int>(r) : -1;
  }
  const int n = Count(hwnd, s);
  const int first = std::max(0, start + 1);
  // Without LVFI_WRAP the search stops at the last item; with it, the search covers all n items
  // once, wrapping around. For example, n = 10 and start 6 visit 7, 8, 9, 0, ..., 6.
  const int span = (find->flags & LVFI_WRAP) != 0 ? n : n - first;
  for (int k = 0; k < span; ++k) {
    const int i = (first + k) % std::max(1, n);
    const Item& it = s.items[static_cast<size_t>(i)];
    // An LVFI_PARAM search compares only the item data and ignores the text.
    if ((find->flags & LVFI_PARAM) != 0) {
      if (it.data == find->lParam) return i;
      continue;
    }
    if (find->psz == nullptr) continue;
    const std::u16string_view wanted(find->psz);
    const std::u16string& t = it.texts[0];
    // LVFI_PARTIAL is a case-insensitive prefix match; otherwise the whole text must match, also
    // ignoring case.
    if ((find->flags & LVFI_PARTIAL) != 0) {
      if (t.size() >= wanted.size() && CompareWideNoCase(std::u16string_view(t).substr(0, wanted.size()), wanted) == 0)
        return i;
    } else if (CompareWideNoCase(t, wanted) == 0) {
      return i;
    }
  }
  return -1;
}

void DeleteAll(HWND hwnd, ListViewState& s) {
  NMLISTVIEW nm;
  nm.iItem = -1;
  // Per-item LVN_DELETEITEM is sent only when the parent answers LVN_DELETEALLITEMS with 0 and the
  // list is not owner data.
  const bool each = Notify(hwnd, LVN_DELETEALLITEMS, &nm.hdr) == 0 && !OwnerData(hwnd);
  if (each) {
    for (size_t i = 0; i < s.items.size(); ++i) {
      NMLISTVIEW one;
      one.iItem = static_cast<int>(i);
      one.lParam = s.items[i].data;
      Notify(hwnd, LVN_DELETEITEM, &one.hdr);
    }
  }
  // Both kinds of list are reset completely, including the scroll position and the anchor.
  s.items.clear();
  s.owner_count = 0;
  s.owner_selected.clear();
  s.owner_focused = -1;
  s.rows.Reset();
  s.anchor = 0;
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd, s);
}

BOOL DeleteItem(HWND hwnd, ListViewState& s, int index) {
  if (!Valid(hwnd, s, index)) return FALSE;
  if (OwnerData(hwnd)) {
    // Selected indexes above the deleted one move down by one, and the deleted one drops out. For
    // example, {2, 5, 8} minus 5 gives {2, 7}.
    std::set<int> moved;
    for (int i : s.owner_selected)
      if (i != index) moved.insert(i > index ? i - 1 : i);
    s.owner_selected = std::move(moved);
    // The focus is cleared if its item was deleted, or shifted down if it came after.
    if (s.owner_focused == index) s.owner_focused = -1;
    else if (s.owner_focused > index) --s.owner_focused;
    --s.owner_count;
  } else {
    NMLISTVIEW nm;
    nm.iItem = index;
    nm.lParam = s.items[static_cast<size_t>(index)].data;
    // The notification goes out before the erase, so the parent can still read the item.
    Notify(hwnd, LVN_DELETEITEM, &nm.hdr);
    s.items.erase(s.items.begin() + index);
  }
  // Applying the current top again re-fits it against the shorter list.
  SetTop(hwnd, s, s.rows.Top());
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd, s);
  return TRUE;
}

void SetItemCount(HWND hwnd, ListViewState& s, int count) {
  if (!OwnerData(hwnd)) return;  // ordinary lists grow as items are inserted
  s.owner_count = std::max(0, count);
  // Selected indexes at or past the new count are removed; for example, count 5 keeps {1, 4} of
  // {1, 4, 7}.
  s.owner_selected.erase(s.owner_selected.lower_bound(s.owner_count), s.owner_selected.end());
  if (s.owner_focused >= s.owner_count) s.owner_focused = -1;
  s.rows.ScrollTo(Geometry(hwnd, s), s.rows.Top());  // the bar and the rows are redrawn below either way
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd, s);
}

int TextWidth(const ListViewState& s, const std::u16string& text) {
  // Measures in a memory DC with the control's font, so it works outside painting.
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

BOOL SetColumnWidth(HWND hwnd, ListViewState& s, int column, int cx) {
  if (!ReportView(hwnd)) return TRUE;  // one column, as wide as the control
  if (column < 0 || column >= static_cast<int>(s.columns.size())) return FALSE;
  Column& col = s.columns[static_cast<size_t>(column)];
  const bool last = column == static_cast<int>(s.columns.size()) - 1;
  // For example, a client width of 400, earlier columns totalling 250 and a header text 60 wide
  // give max(72, 150) = 150.
  if (cx == LVSCW_AUTOSIZE_USEHEADER && last) {
    // The last column takes what the others leave of the client width.
    cx = std::max(TextWidth(s, col.text) + 12, static_cast<int>(Client(hwnd).right) - ColumnLeft(s, column));
  } else if (cx == LVSCW_AUTOSIZE_USEHEADER || cx == LVSCW_AUTOSIZE) {
    // Autosizing takes the widest of the header text (only with USEHEADER) and each item's text in
    // that column, plus 12. Owner-data items are not measured.
    int widest = cx == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(s, col.text) : 0;
    if (!OwnerData(hwnd)) {
      for (size_t i = 0; i < s.items.size(); ++i) widest = std::max(widest, TextWidth(s, TextOf(hwnd, s, static_cast<int>(i), column)));
    }
    cx = widest + 12;
  }
  // A negative width is stored as 0.
  col.width = std::max(0, cx);
  Redraw(hwnd, s);
  return TRUE;
}

int InsertColumn(HWND hwnd, ListViewState& s, int index, const LVCOLUMNW* column) {
  if (column == nullptr || index < 0) return -1;
  // An index past the end appends the column.
  index = std::min(index, static_cast<int>(s.columns.size()));
  Column col;
  if ((column->mask & LVCF_TEXT) != 0 && column->pszText != nullptr) col.text = column->pszText;
  // Only the low two bits of fmt, the alignment, are kept.
  if ((column->mask & LVCF_FMT) != 0) col.fmt = column->fmt & 3;
  s.columns.insert(s.columns.begin() + index, col);
  // The width is set only after the column exists, so SetColumnWidth can find it and the autosize
  // values work.
  if ((column->mask & LVCF_WIDTH) != 0) SetColumnWidth(hwnd, s, index, column->cx);
  for (Item& it : s.items) {
    // Item texts shift right only for items that already hold a text at that index and only when
    // index > 0.
    if (static_cast<size_t>(index) < it.texts.size() && index > 0) {
      it.texts.insert(it.texts.begin() + index, std::u16string());
      it.callback_text.insert(it.callback_text.begin() + index, false);
    }
  }
  Redraw(hwnd, s);
  return index;
}

int NextItem(HWND hwnd, const ListViewState& s, int start, UINT flags) {
  const int n = Count(hwnd, s);
  // LVNI_ABOVE scans backward for an item with all the requested selected and focused bits; with
  // none requested, it returns the item just above start.
  if ((flags & LVNI_ABOVE) != 0) {
    for (int i = start - 1; i >= 0; --i)
      if ((StoredState(hwnd, s, i) & flags & (LVNI_SELECTED | LVNI_FOCUSED)) == (flags & (LVNI_SELECTED | LVNI_FOCUSED))) return i;
    return -1;
  }
  const UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  // For owner data, the set gives the next selected index after start directly.
  if (OwnerData(hwnd) && want == LVNI_SELECTED) {
    auto it = s.owner_selected.upper_bound(start);
    return it == s.owner_selected.end() ? -1 : *it;
  }
  // For owner data, only the single focus index can match, and only when it lies after start (and
  // is selected, when both bits are asked).
  if (OwnerData(hwnd) && (want & LVNI_FOCUSED) != 0) {
    const int f = s.owner_focused;
    return (f > start && (want == LVNI_FOCUSED || s.owner_selected.count(f) != 0)) ? f : -1;
  }
  // A forward scan; with no bits requested it returns start + 1 when that item exists.
  for (int i = std::max(0, start + 1); i < n; ++i)
    if ((StoredState(hwnd, s, i) & want) == want) return i;
  return -1;
}

BOOL ItemRect(HWND hwnd, const ListViewState& s, int index, RECT* out) {
  if (out == nullptr || !Valid(hwnd, s, index)) return FALSE;
  const RowParts parts = PartsOf(hwnd, s, index);
  // The caller passes the kind of rectangle in out->left.
  switch (out->left) {
    case LVIR_ICON: *out = parts.icon; break;
    case LVIR_LABEL: *out = parts.label; break;
    case LVIR_SELECTBOUNDS: {
      RECT r = parts.icon;
      r.right = parts.label.right;
      // Full-row select stretches the selection bounds to the end of the row.
      if ((s.ex_style & LVS_EX_FULLROWSELECT) != 0) r.right = RowBounds(hwnd, s, index).right;
      *out = r;
      break;
    }
    // Any other code gives the whole row.
    default: *out = RowBounds(hwnd, s, index); break;
  }
  return TRUE;
}

}  // namespace gui_internal::listview
