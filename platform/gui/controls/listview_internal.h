// What the three parts of the list view share: its state, its model
// (items, columns, owner data, item states, geometry and hit testing, in
// listview_model.cpp) and its painting (listview_paint.cpp); the control
// procedure is listview_control.cpp. Private to platform/gui.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/common_controls_internal.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/controls/row_scroller.h"

namespace gui_internal::listview {

constexpr int kTextCapacity = 260;
constexpr int kCheckBoxSize = 13;
constexpr int kMargin = 2;

struct Column {
  std::u16string text;
  int width = 60;
  int fmt = LVCFMT_LEFT;
};

struct Item {
  std::vector<std::u16string> texts;  // by sub-item
  std::vector<bool> callback_text;    // LPSTR_TEXTCALLBACKW per sub-item
  LPARAM data = 0;
  UINT state = 0;
  int image = -1;  // index in the small image list; -1 draws none
};

struct ListViewState {
  HFONT font = 0;
  DWORD ex_style = 0;
  std::vector<Column> columns;
  std::vector<Item> items;    // ordinary lists only
  int owner_count = 0;        // owner data: the item count
  std::set<int> owner_selected;
  int owner_focused = -1;
  UINT callback_mask = 0;
  HIMAGELIST state_images = 0;
  HIMAGELIST small_images = 0;
  RowScroller rows;
  int row_height = 16;
  int anchor = 0;
  int selection_mark = -1;  // the item last chosen by a tap or a key
  bool focused = false;
  bool redraw = true;
  // The tap in progress: the item and sub-item under the press.
  bool tracking = false;
  int pressed_item = -1;
  int pressed_sub = 0;
  std::u16string typed;
};

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
inline bool OwnerData(HWND hwnd) { return (StyleOf(hwnd) & LVS_OWNERDATA) != 0; }
inline bool ReportView(HWND hwnd) { return (StyleOf(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }
inline bool SingleSel(HWND hwnd) { return (StyleOf(hwnd) & LVS_SINGLESEL) != 0; }
inline bool HasHeader(HWND hwnd) { return ReportView(hwnd) && (StyleOf(hwnd) & LVS_NOCOLUMNHEADER) == 0; }
inline bool OwnerDraw(HWND hwnd) { return ReportView(hwnd) && (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) != 0; }
inline bool CheckBoxes(const ListViewState& s) { return (s.ex_style & LVS_EX_CHECKBOXES) != 0; }

inline int Count(HWND hwnd, const ListViewState& s) {
  return OwnerData(hwnd) ? s.owner_count : static_cast<int>(s.items.size());
}
inline bool Valid(HWND hwnd, const ListViewState& s, int i) { return i >= 0 && i < Count(hwnd, s); }

RECT Client(HWND hwnd);
int FontHeight(const ListViewState& s);
int HeaderHeight(HWND hwnd, const ListViewState& s);
SIZE StateImageSize(const ListViewState& s);
SIZE SmallImageSize(const ListViewState& s);
void MeasureRows(HWND hwnd, ListViewState& s);
// Rows that fit whole below the header.
int PerPage(HWND hwnd, const ListViewState& s);
int ColumnLeft(const ListViewState& s, int column);
int ColumnWidth(HWND hwnd, const ListViewState& s, int column);
RECT RowBounds(HWND hwnd, const ListViewState& s, int index);
// The parts of column 0 of a row: state image, small icon, label.
struct RowParts {
  RECT state;
  RECT icon;
  RECT label;
};

RowParts PartsOf(HWND hwnd, const ListViewState& s, int index);
void Redraw(HWND hwnd, const ListViewState& s);
void RedrawItem(HWND hwnd, const ListViewState& s, int index);
// How the rows scroll: one row per scroll line.
RowGeometry Geometry(HWND hwnd, const ListViewState& s);
void UpdateScrollBar(HWND hwnd, ListViewState& s);
// After the rows scrolled (`moved`): the scroll bar and the rows again.
void Scrolled(HWND hwnd, ListViewState& s, bool moved);
void SetTop(HWND hwnd, ListViewState& s, int top);
void EnsureVisible(HWND hwnd, ListViewState& s, int index);
LRESULT Notify(HWND hwnd, UINT code, NMHDR* hdr);
// Fills what `mask` asks for about item `index`, sub-item `sub`, from the
// item itself or (owner data, callback texts and states) from the parent.
void QueryItem(HWND hwnd, const ListViewState& s, int index, int sub, UINT mask, std::u16string* text, LPARAM* data,
               UINT* state_image);
std::u16string TextOf(HWND hwnd, const ListViewState& s, int index, int sub);
// The item's index in the small image list (owner data: asked of the
// parent); -1 for none.
int ImageOf(HWND hwnd, const ListViewState& s, int index);
// Selection and focus bits the control keeps, plus (ordinary items) the
// state image and other bits stored with the item.
UINT StoredState(HWND hwnd, const ListViewState& s, int index);
void Store(HWND hwnd, ListViewState& s, int index, UINT state);
void NotifyItemChanged(HWND hwnd, const ListViewState& s, int index, UINT old_state, UINT new_state);
int FocusedItem(HWND hwnd, const ListViewState& s);
std::vector<int> SelectedItems(HWND hwnd, const ListViewState& s);
// Changes the bits of `mask` of one item; tells the parent when they
// changed. Keeps one focus item, and one selected item with LVS_SINGLESEL.
void SetState(HWND hwnd, ListViewState& s, int index, UINT state, UINT mask);
// Every item at once. Owner data reports it as one LVN_ITEMCHANGED for
// item -1 (only the selection applies: one item at most has the focus).
void SetAllStates(HWND hwnd, ListViewState& s, UINT state, UINT mask);
// Selects items from..to (and only those when `only`); an owner-data range
// is reported as one LVN_ODSTATECHANGED.
void SelectRange(HWND hwnd, ListViewState& s, int from, int to, bool only);
// A tap or key moved to item `index`: it becomes the focus item and the
// selection (extended from the anchor with `extend`).
void UserSelect(HWND hwnd, ListViewState& s, int index, bool extend);
void ToggleCheck(HWND hwnd, ListViewState& s, int index);
void HitTest(HWND hwnd, const ListViewState& s, LVHITTESTINFO* info, bool sub_items);
int InsertItem(HWND hwnd, ListViewState& s, const LVITEMW* item);
BOOL SetItem(HWND hwnd, ListViewState& s, const LVITEMW* item, bool text_only);
int CopyText(const std::u16string& text, LPWSTR out, int capacity);
BOOL GetItem(HWND hwnd, const ListViewState& s, LVITEMW* item);
int FindItem(HWND hwnd, const ListViewState& s, int start, const LVFINDINFOW* find);
void DeleteAll(HWND hwnd, ListViewState& s);
BOOL DeleteItem(HWND hwnd, ListViewState& s, int index);
void SetItemCount(HWND hwnd, ListViewState& s, int count);
int TextWidth(const ListViewState& s, const std::u16string& text);
BOOL SetColumnWidth(HWND hwnd, ListViewState& s, int column, int cx);
int InsertColumn(HWND hwnd, ListViewState& s, int index, const LVCOLUMNW* column);
int NextItem(HWND hwnd, const ListViewState& s, int start, UINT flags);
BOOL ItemRect(HWND hwnd, const ListViewState& s, int index, RECT* out);

// Draws the header and the visible rows (WM_PAINT).
void Paint(HWND hwnd, ListViewState& s);

}  // namespace gui_internal::listview
