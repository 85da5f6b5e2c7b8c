// The list box: rows of texts with item data, sorted or in insertion
// order, single or multiple selection, one or several columns, scrolled by
// its scroll bar. With LBS_NOTIFY the parent learns of selection changes
// made by the user (LBN_SELCHANGE) and of double taps (LBN_DBLCLK).
#include <algorithm>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/wide_text.h"
#include "platform/gui/controls/control_events.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/controls/row_scroller.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/core/scrollbar.h"

namespace gui_internal {
namespace {

// One row of the list. `data` is the caller's value from LB_SETITEMDATA, handed back to owner
// draw. `selected` is read only in the multiple and extended styles; single selection uses
// ListState::current instead.
struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

// All per-window state of one list box. `current` is -1 when nothing is selected. `anchor` is the
// fixed end of a Shift range and moves only on a non-extending selection. `column_width` 0 means
// half the client width. `tracking` is true from a press until tap up or capture loss. While
// `redraw` is false, no changes invalidate the window. `typed` keeps the type-ahead prefix between
// keystrokes.
struct ListState {
  HFONT font = 0;
  std::vector<Item> items;
  int current = -1;  // single selection
  int caret = 0;     // the focus item
  int anchor = 0;    // extended selection
  RowScroller rows;
  int item_height = 16;
  int column_width = 0;
  bool focused = false;
  bool tracking = false;
  bool redraw = true;
  std::u16string typed;  // type-ahead
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
// Both multi styles count here, so every branch on Multi treats extended selection like multiple
// selection.
bool Multi(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool MultiColumn(HWND hwnd) { return (StyleOf(hwnd) & LBS_MULTICOLUMN) != 0; }
int Count(const ListState& s) { return static_cast<int>(s.items.size()); }
bool Valid(const ListState& s, int i) { return i >= 0 && i < Count(s); }

RECT Client(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

// Counts whole rows only, at least one, and guards against a zero item height. For example, a
// client 100 high with items 16 high gives 6 rows; the partial seventh row does not count.
int RowsPerPage(HWND hwnd, const ListState& s) {
  return std::max(1, static_cast<int>(Client(hwnd).bottom) / std::max(1, s.item_height));
}

// A width of 0 from LB_SETCOLUMNWIDTH falls back to half the client, so a list in columns shows
// two columns by default.
int ColumnWidth(HWND hwnd, const ListState& s) {
  return s.column_width > 0 ? s.column_width : std::max(1, static_cast<int>(Client(hwnd).right) / 2);
}

// For example, a client 300 wide with the default width of 150 gives 2 columns. A column wider
// than the client still counts as one.
int Columns(HWND hwnd, const ListState& s) {
  return std::max(1, static_cast<int>(Client(hwnd).right) / ColumnWidth(hwnd, s));
}

// Items visible at once.
int PageSize(HWND hwnd, const ListState& s) {
  return MultiColumn(hwnd) ? RowsPerPage(hwnd, s) * Columns(hwnd, s) : RowsPerPage(hwnd, s);
}

// In columns, items run down each column, counted from the top item. The division rounds toward
// minus infinity, so items before the top land in columns to the left. For example, offset -1 with
// 6 rows gives column (-1-6+1)/6 = -1 and row -1+6 = 5. In a plain list, y is negative above the
// top and may pass the client bottom.
RECT ItemRect(HWND hwnd, const ListState& s, int index) {
  const RECT c = Client(hwnd);
  if (MultiColumn(hwnd)) {
    const int rows = RowsPerPage(hwnd, s);
    const int offset = index - s.rows.Top();
    const int column = offset >= 0 ? offset / rows : (offset - rows + 1) / rows;
    const int row = offset - column * rows;
    const int w = ColumnWidth(hwnd, s);
    return RECT{column * w, row * s.item_height, (column + 1) * w, (row + 1) * s.item_height};
  }
  const int y = (index - s.rows.Top()) * s.item_height;
  return RECT{0, y, c.right, y + s.item_height};
}

// Negative coordinates count as 0. In columns, the row is held inside the page, so a point in the
// partial bottom strip maps to the column's last row. For example, top 10, 6 rows, columns 150
// wide and items 16 high: point (160,40) gives 10 + 1*6 + 2 = 18. A point past the last item gives
// the last item and sets `outside`. An empty list gives -1.
int ItemAt(HWND hwnd, const ListState& s, POINT p, bool* outside) {
  const RECT c = Client(hwnd);
  *outside = !PtInRect(&c, p);
  int index;
  if (MultiColumn(hwnd)) {
    const int rows = RowsPerPage(hwnd, s);
    const int column = std::max(0, static_cast<int>(p.x)) / ColumnWidth(hwnd, s);
    const int row = std::clamp(static_cast<int>(p.y) / std::max(1, s.item_height), 0, rows - 1);
    index = s.rows.Top() + column * rows + row;
  } else {
    index = s.rows.Top() + std::max(0, static_cast<int>(p.y)) / std::max(1, s.item_height);
  }
  if (index >= Count(s)) {
    *outside = true;
    index = Count(s) - 1;
  }
  return index;
}

void Redraw(HWND hwnd, const ListState& s) {
  if (s.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// How the items scroll: a plain list by rows, a list in columns by whole
// columns.
RowGeometry Geometry(HWND hwnd, const ListState& s) {
  // In columns, the scroller gets the rows per column and the columns per page, so scrolling moves
  // by whole columns. A plain list passes 1 and the rows per page.
  if (MultiColumn(hwnd)) return RowGeometry{Count(s), RowsPerPage(hwnd, s), Columns(hwnd, s)};
  return RowGeometry{Count(s), 1, RowsPerPage(hwnd, s)};
}

void UpdateScrollBar(HWND hwnd, ListState& s) {
  // With LBS_DISABLENOSCROLL, the bar stays visible but disabled when everything fits, instead of
  // hiding.
  SCROLLINFO si = s.rows.ScrollInfo(Geometry(hwnd, s));
  if ((StyleOf(hwnd) & LBS_DISABLENOSCROLL) != 0) si.fMask |= SIF_DISABLENOSCROLL;
  if (!MultiColumn(hwnd)) {
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    return;
  }
  // Columns scroll sideways; the bar shows only once they do not all fit
  // (or when the list asked for it).
  if ((StyleOf(hwnd) & WS_HSCROLL) != 0 || si.nMax >= Columns(hwnd, s)) SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
}

// The bar is updated and the window invalidated only when the scroller reports that the top moved.
void Scrolled(HWND hwnd, ListState& s, bool moved) {
  if (!moved) return;
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd, s);
}
void SetTop(HWND hwnd, ListState& s, int top) { Scrolled(hwnd, s, s.rows.ScrollTo(Geometry(hwnd, s), top)); }
void EnsureVisible(HWND hwnd, ListState& s, int index) {
  if (Valid(s, index)) Scrolled(hwnd, s, s.rows.ScrollIntoView(Geometry(hwnd, s), index));
}

void Notify(HWND hwnd, UINT code) {
  // A list inside a combo notifies its parent even without LBS_NOTIFY.
  if ((StyleOf(hwnd) & LBS_NOTIFY) != 0 || (StyleOf(hwnd) & kListBoxComboStyle) != 0) NotifyCommand(hwnd, code);
}

// The parent gets the font-based height as its default. An answer of 0 keeps that default.
void MeasureOwnerDraw(HWND hwnd, ListState& s) {
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  mis.itemHeight = static_cast<UINT>(s.item_height);
  SendMessageW(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  if (mis.itemHeight > 0) s.item_height = static_cast<int>(mis.itemHeight);
}

void MeasureFont(HWND hwnd, ListState& s) {
  // The height is the font height plus 3 pixels. Owner-draw-fixed lists then let the parent change
  // it. This runs again on every WM_SETFONT, which replaces any height set by LB_SETITEMHEIGHT.
  s.item_height = ControlFontHeight(s.font) + 3;
  if ((StyleOf(hwnd) & LBS_OWNERDRAWFIXED) != 0) MeasureOwnerDraw(hwnd, s);
}

void Paint(HWND hwnd, ListState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const RECT c = Client(hwnd);
  const DWORD style = StyleOf(hwnd);
  HBRUSH background = ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX);
  FillRect(dc, &c, background);
  // A disabled list draws unselected text in gray. Selected rows still use the highlight colors.
  const COLORREF normal_text = (style & WS_DISABLED) != 0 ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  // One item past a full page is included, so a partly visible last row is drawn. Items whose
  // rectangle misses the client are skipped below.
  const int last = std::min(Count(s), s.rows.Top() + PageSize(hwnd, s) + 1);
  for (int i = s.rows.Top(); i < last; ++i) {
    RECT r = ItemRect(hwnd, s, i);
    RECT visible;
    if (!IntersectRect(&visible, &r, &c)) continue;
    const bool selected = Multi(hwnd) ? s.items[static_cast<size_t>(i)].selected : i == s.current;
    if ((style & LBS_OWNERDRAWFIXED) != 0) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (selected ? ODS_SELECTED : 0) | (s.focused && i == s.caret ? ODS_FOCUS : 0);
      dis.hwndItem = hwnd;
      dis.hDC = dc;
      dis.rcItem = r;
      dis.itemData = s.items[static_cast<size_t>(i)].data;
      // The DC is saved around the parent's drawing, so fonts or colors it selects do not carry
      // into the next item.
      const int saved = SaveDC(dc);
      SendMessageW(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      RestoreDC(dc, saved);
      continue;
    }
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : normal_text);
    RECT text = r;
    text.left += 2;
    const std::u16string& t = s.items[static_cast<size_t>(i)].text;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if ((style & LBS_USETABSTOPS) != 0) format |= DT_EXPANDTABS;
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &text, format);
    // The focus rectangle is drawn only in multi styles. In single selection, the highlighted row
    // already marks the caret.
    if (s.focused && i == s.caret && Multi(hwnd)) DrawFocusRect(dc, &r);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

int Insert(HWND hwnd, ListState& s, int index, const std::u16string& text, bool sort) {
  // Sorted insertion goes after every item that compares less than or equal without regard to
  // case, so equal texts keep their insertion order. An unsorted index outside 0..count appends;
  // LB_ADDSTRING passes -1 for this.
  if (sort) {
    index = 0;
    while (index < Count(s) && CompareWideNoCase(s.items[static_cast<size_t>(index)].text, text) <= 0) ++index;
  } else if (index < 0 || index > Count(s)) {
    index = Count(s);
  }
  s.items.insert(s.items.begin() + index, Item{text, 0, false});
  // `current` shifts so it keeps naming the same item. The caret shifts only when the list already
  // had items, so the first insertion leaves it at 0.
  if (s.current >= index) ++s.current;
  if (s.caret >= index && Count(s) > 1) ++s.caret;
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd, s);
  return index;
}

int Find(const ListState& s, int start, const std::u16string& text, bool exact) {
  const int n = Count(s);
  if (n == 0) return static_cast<int>(LB_ERR);
  // The search starts just after `start` and wraps, so each item is tried once. For example, n = 5
  // and start = 3 try 4, 0, 1, 2, 3. A start of -1 or out of range begins at 0. An empty text is a
  // prefix of every item.
  const int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const std::u16string& item = s.items[static_cast<size_t>(i)].text;
    if (exact) {
      if (CompareWideNoCase(item, text) == 0) return i;
    } else if (item.size() >= text.size() && CompareWideNoCase(std::u16string_view(item).substr(0, text.size()), text) == 0) {
      return i;
    }
  }
  return static_cast<int>(LB_ERR);
}

// Selection by the user: changes it and tells the parent when it moved.
void UserSelect(HWND hwnd, ListState& s, int index, bool toggle, bool extend) {
  if (!Valid(s, index)) return;
  bool changed = false;
  const DWORD style = StyleOf(hwnd);
  // With LBS_NOSEL nothing is selected, but the caret still moves and scrolls into view below.
  if ((style & LBS_NOSEL) != 0) {
    // no selection at all
  } else if ((style & LBS_MULTIPLESEL) != 0 && toggle) {
    s.items[static_cast<size_t>(index)].selected = !s.items[static_cast<size_t>(index)].selected;
    changed = true;
  } else if ((style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0) {
    const int from = extend ? std::min(s.anchor, index) : index;
    const int to = extend ? std::max(s.anchor, index) : index;
    for (int i = 0; i < Count(s); ++i) {
      const bool want = i >= from && i <= to;
      if (s.items[static_cast<size_t>(i)].selected != want) changed = true;
      s.items[static_cast<size_t>(i)].selected = want;
    }
    if (!extend) s.anchor = index;
  } else {
    changed = s.current != index;
    s.current = index;
  }
  s.caret = index;
  EnsureVisible(hwnd, s, index);
  Redraw(hwnd, s);
  // The parent hears of the change last, after the state and the view are updated.
  if (changed) Notify(hwnd, LBN_SELCHANGE);
}

void OnKey(HWND hwnd, ListState& s, UINT vk) {
  if (Count(s) == 0) return;
  // Targets are clamped below. For example, PgDn with caret 3 and a page of 6 in 5 items goes to
  // 9, then 4. Left and Right move by a whole column only in columns; otherwise the target stays
  // at the caret.
  const int page = PageSize(hwnd, s);
  int target = s.caret;
  switch (vk) {
    case VK_UP: target = s.caret - 1; break;
    case VK_DOWN: target = s.caret + 1; break;
    case VK_PRIOR: target = s.caret - page; break;
    case VK_NEXT: target = s.caret + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count(s) - 1; break;
    case VK_LEFT:
      if (MultiColumn(hwnd)) target = s.caret - RowsPerPage(hwnd, s);
      break;
    case VK_RIGHT:
      if (MultiColumn(hwnd)) target = s.caret + RowsPerPage(hwnd, s);
      break;
    case VK_SPACE:
      if ((StyleOf(hwnd) & LBS_MULTIPLESEL) != 0) UserSelect(hwnd, s, s.caret, true, false);
      return;
    default:
      return;
  }
  target = std::clamp(target, 0, Count(s) - 1);
  // In LBS_MULTIPLESEL, arrow keys move only the caret, and Space toggles. Other styles select the
  // target, and Shift extends the range from the anchor.
  if ((StyleOf(hwnd) & LBS_MULTIPLESEL) != 0) {
    s.caret = target;
    EnsureVisible(hwnd, s, target);
    Redraw(hwnd, s);
  } else {
    UserSelect(hwnd, s, target, false, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
  }
}

// Copies the text and a terminating 0. The caller's buffer must hold LB_GETTEXTLEN + 1 characters.
// The result is the length without the terminator. A zero buffer only returns the length.
LRESULT GetText(const ListState& s, WPARAM index, LPARAM buffer) {
  if (!Valid(s, static_cast<int>(index))) return LB_ERR;
  const std::u16string& t = s.items[index].text;
  if (buffer != 0) {
    auto* out = reinterpret_cast<LPWSTR>(buffer);
    t.copy(out, t.size());
    out[t.size()] = 0;
  }
  return static_cast<LRESULT>(t.size());
}

// The list box's messages, typed.
class ListBoxEvents final : public ControlEvents {
 public:
  ListBoxEvents(HWND hwnd, ListState& s) : ControlEvents(hwnd), s_(s) {}

 private:
  bool in_combo() const { return (Style() & kListBoxComboStyle) != 0; }
  // The item under a tap, or -1 when the tap is on no item.
  int ItemUnder(POINT p) const {
    bool outside = false;
    const int index = ItemAt(Handle(), s_, p, &outside);
    return index >= 0 && !outside ? index : -1;
  }

  void OnCreate(const CREATESTRUCTW&) override {
    MeasureFont(Handle(), s_);
    UpdateScrollBar(Handle(), s_);
  }
  void OnSize(SIZE) override {
    // Setting the same top again lets the scroller bring the top back into range for the new page
    // size.
    SetTop(Handle(), s_, s_.rows.Top());
    UpdateScrollBar(Handle(), s_);
    Redraw(Handle(), s_);
  }
  void OnPaint() override { Paint(Handle(), s_); }
  // Paint fills the whole client itself, so erasing is reported done to avoid flicker.
  void OnEraseBackground() override { SetResult(1); }
  void OnSetRedraw(bool redraw) override {
    s_.redraw = redraw;
    if (!redraw) return;
    UpdateScrollBar(Handle(), s_);
    // Invalidates directly, so changes made while redraw was off appear at once.
    InvalidateRect(Handle(), nullptr, TRUE);
  }
  void OnSetFont(HFONT font, bool redraw) override {
    s_.font = font;
    MeasureFont(Handle(), s_);
    UpdateScrollBar(Handle(), s_);
    if (redraw) Redraw(Handle(), s_);
  }
  LRESULT OnGetFont() override { return static_cast<LRESULT>(s_.font); }
  void OnEnable(bool) override { Redraw(Handle(), s_); }
  // Without these codes, a dialog would take the arrow keys and characters for its own navigation.
  LRESULT OnDialogCode(const MSG*) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void OnFocusIn() override {
    s_.focused = true;
    Redraw(Handle(), s_);
    Notify(Handle(), LBN_SETFOCUS);
  }
  void OnFocusOut() override {
    s_.focused = false;
    Redraw(Handle(), s_);
    Notify(Handle(), LBN_KILLFOCUS);
  }
  void OnTapDown(POINT p) override { Press(p, false); }
  void OnDoubleTap(POINT p) override { Press(p, true); }
  void OnTapMove(POINT p) override {
    // Dragging moves the selection only in single selection. Multi-selection lists ignore the
    // drag.
    if (!s_.tracking || Multi(Handle())) return;
    const int index = ItemUnder(p);
    if (index >= 0) UserSelect(Handle(), s_, index, false, false);
  }
  void OnTapUp(POINT p) override {
    if (!s_.tracking) return;
    s_.tracking = false;
    ReleaseCapture();
    // Inside a combo, releasing over an item tells the combo an item was picked.
    if (in_combo() && ItemUnder(p) >= 0) NotifyCommand(Handle(), kListBoxPicked);
  }
  void OnCaptureLost(HWND) override { s_.tracking = false; }
  void OnKeyDown(UINT vk) override { OnKey(Handle(), s_, vk); }
  void OnChar(char16_t c) override {
    // Type-ahead: the typed letters select the first item they start.
    if (c < 0x20) return;
    s_.typed += c;
    int found = Find(s_, s_.caret - 1, s_.typed, false);
    if (found == LB_ERR) {
      s_.typed = std::u16string(1, c);
      found = Find(s_, s_.caret, s_.typed, false);
    }
    if (found != LB_ERR) UserSelect(Handle(), s_, found, false, false);
  }
  void OnScroll(int, int request, int thumb) override {
    // The scroller turns the scroll request and thumb position into a new top.
    Scrolled(Handle(), s_, s_.rows.Scroll(Geometry(Handle(), s_), request, thumb));
  }
  LRESULT OnMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    // Each helper returns nothing for messages it does not handle. Anything left over goes to the
    // base class.
    if (auto r = ItemMessage(msg, wparam, lparam)) return *r;
    if (auto r = SelectionMessage(msg, wparam, lparam)) return *r;
    if (auto r = GeometryMessage(msg, wparam, lparam)) return *r;
    return ControlEvents::OnMessage(msg, wparam, lparam);
  }

  // A tap (or the second of a double tap) selects the item under it and
  // starts tracking.
  void Press(POINT p, bool double_tap) {
    const HWND self = Handle();
    // The list does not take focus inside a combo, which keeps focus itself.
    if (GetFocus() != self && !in_combo()) SetFocus(self);
    // Setting focus and notifying the parent send messages that may destroy this window, and `s_`
    // with it. So each step checks that the window still exists before going on.
    if (!IsWindow(self)) return;
    const int index = ItemUnder(p);
    if (index >= 0) {
      // `toggle` is true, so in LBS_MULTIPLESEL a tap flips the item. Tracking and capture start
      // even on a tap over no item.
      UserSelect(self, s_, index, true, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
      if (!IsWindow(self)) return;
      if (double_tap) Notify(self, LBN_DBLCLK);
    }
    if (!IsWindow(self)) return;
    s_.tracking = true;
    SetCapture(self);
  }

  // Adding, removing, reading and finding items. Nothing for other messages.
  std::optional<LRESULT> ItemMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    const int count = Count(s_);
    switch (msg) {
      case LB_ADDSTRING:
      case LB_INSERTSTRING: {
        const auto* text = reinterpret_cast<LPCWSTR>(lparam);
        const bool sort = msg == LB_ADDSTRING && (Style() & LBS_SORT) != 0;
        // LB_INSERTSTRING with -1 appends through Insert's range rule. Indices past the end fail.
        // Only LB_ADDSTRING sorts. A null text inserts an empty item.
        const int index = msg == LB_ADDSTRING ? -1 : static_cast<int>(static_cast<std::intptr_t>(wparam));
        if (msg == LB_INSERTSTRING && index > count) return LB_ERR;
        return Insert(Handle(), s_, index, text != nullptr ? text : u"", sort);
      }
      case LB_DELETESTRING: {
        const int index = static_cast<int>(wparam);
        if (!Valid(s_, index)) return LB_ERR;
        s_.items.erase(s_.items.begin() + index);
        // A deleted selection becomes none, and a later one shifts down. The caret moves back
        // after an earlier deletion or when it passes the new end. For example, 5 items, caret 4,
        // delete 4: the caret becomes 3. The result is the number of items left.
        if (s_.current == index) s_.current = -1;
        else if (s_.current > index) --s_.current;
        if (s_.caret > index || s_.caret >= Count(s_)) s_.caret = std::max(0, s_.caret - 1);
        SetTop(Handle(), s_, s_.rows.Top());
        UpdateScrollBar(Handle(), s_);
        Redraw(Handle(), s_);
        return Count(s_);
      }
      case LB_RESETCONTENT:
        s_.items.clear();
        s_.current = -1;
        s_.caret = 0;
        s_.anchor = 0;
        s_.rows.Reset();
        UpdateScrollBar(Handle(), s_);
        Redraw(Handle(), s_);
        return 0;
      case LB_GETCOUNT:
        return count;
      case LB_GETTEXT:
        return GetText(s_, wparam, lparam);
      case LB_GETTEXTLEN:
        return Valid(s_, static_cast<int>(wparam)) ? static_cast<LRESULT>(s_.items[wparam].text.size()) : LB_ERR;
      case LB_SETITEMDATA:
        if (!Valid(s_, static_cast<int>(wparam))) return LB_ERR;
        s_.items[wparam].data = static_cast<ULONG_PTR>(lparam);
        return TRUE;
      case LB_GETITEMDATA:
        return Valid(s_, static_cast<int>(wparam)) ? static_cast<LRESULT>(s_.items[wparam].data) : LB_ERR;
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT: {
        const auto* text = reinterpret_cast<LPCWSTR>(lparam);
        return Find(s_, static_cast<int>(static_cast<std::intptr_t>(wparam)), text != nullptr ? text : u"",
                    msg == LB_FINDSTRINGEXACT);
      }
      default:
        return std::nullopt;
    }
  }

  // The selection and the caret item. Nothing for other messages.
  std::optional<LRESULT> SelectionMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    const int count = Count(s_);
    switch (msg) {
      case LB_SETCURSEL:
        return SetCurrent(static_cast<int>(static_cast<std::intptr_t>(wparam)));
      case LB_GETCURSEL:
        // In multi styles, the "current selection" is the caret item.
        if (Multi(Handle())) return count > 0 ? s_.caret : LB_ERR;
        return s_.current;
      case LB_SETSEL: {
        if (!Multi(Handle())) return LB_ERR;
        const int index = static_cast<int>(static_cast<std::intptr_t>(lparam));
        // Index -1 sets or clears every item and leaves the caret alone. Neither case notifies the
        // parent.
        if (index == -1) {
          for (auto& item : s_.items) item.selected = wparam != 0;
        } else {
          if (!Valid(s_, index)) return LB_ERR;
          s_.items[static_cast<size_t>(index)].selected = wparam != 0;
          s_.caret = index;
        }
        Redraw(Handle(), s_);
        return 0;
      }
      case LB_GETSEL: {
        const int index = static_cast<int>(wparam);
        if (!Valid(s_, index)) return LB_ERR;
        return Multi(Handle()) ? (s_.items[wparam].selected ? 1 : 0) : (s_.current == index ? 1 : 0);
      }
      case LB_GETSELCOUNT:
        if (!Multi(Handle())) return LB_ERR;
        return std::count_if(s_.items.begin(), s_.items.end(), [](const Item& i) { return i.selected; });
      case LB_GETSELITEMS: {
        if (!Multi(Handle())) return LB_ERR;
        auto* out = reinterpret_cast<int*>(lparam);
        int n = 0;
        // At most `wparam` indices are counted and written. A null array only counts them.
        for (int i = 0; i < count && n < static_cast<int>(wparam); ++i) {
          if (s_.items[static_cast<size_t>(i)].selected) {
            if (out != nullptr) out[n] = i;
            ++n;
          }
        }
        return n;
      }
      case LB_SELITEMRANGE:
        // The low word is the first index and the high word the last. `wparam` chooses select or
        // clear.
        return SelectRange(LOWORD(static_cast<std::uintptr_t>(lparam)), HIWORD(static_cast<std::uintptr_t>(lparam)), wparam != 0);
      case LB_SELITEMRANGEEX:
        // A first index above the last means clear. For example, (7, 3) clears items 3 to 7;
        // SelectRange swaps them.
        return SelectRange(static_cast<int>(wparam), static_cast<int>(lparam), static_cast<int>(wparam) <= static_cast<int>(lparam));
      case LB_SELECTSTRING: {
        const auto* text = reinterpret_cast<LPCWSTR>(lparam);
        const int found = Find(s_, static_cast<int>(static_cast<std::intptr_t>(wparam)), text != nullptr ? text : u"", false);
        if (found == LB_ERR) return LB_ERR;
        // A prefix search after `wparam`. In multi styles the found item is added without clearing
        // the others.
        if (Multi(Handle())) s_.items[static_cast<size_t>(found)].selected = true;
        else s_.current = found;
        s_.caret = found;
        EnsureVisible(Handle(), s_, found);
        Redraw(Handle(), s_);
        return found;
      }
      case LB_SETCARETINDEX:
        if (!Valid(s_, static_cast<int>(wparam))) return LB_ERR;
        s_.caret = static_cast<int>(wparam);
        if (!Multi(Handle())) s_.current = s_.caret;
        // Scrolls the caret into view only when `lparam` is 0. Single selection also moves the
        // selection to it.
        if (lparam == 0) EnsureVisible(Handle(), s_, s_.caret);
        Redraw(Handle(), s_);
        return 0;
      case LB_GETCARETINDEX:
        return count > 0 ? s_.caret : LB_ERR;
      default:
        return std::nullopt;
    }
  }

  // Scrolling, item sizes and hit testing. Nothing for other messages.
  std::optional<LRESULT> GeometryMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
      case LB_SETTOPINDEX:
        // Top 0 is accepted even on an empty list.
        if (!Valid(s_, static_cast<int>(wparam)) && wparam != 0) return LB_ERR;
        SetTop(Handle(), s_, static_cast<int>(wparam));
        return 0;
      case LB_GETTOPINDEX:
        return s_.rows.Top();
      case LB_GETITEMRECT:
        if (!Valid(s_, static_cast<int>(wparam)) || lparam == 0) return LB_ERR;
        *reinterpret_cast<RECT*>(lparam) = ItemRect(Handle(), s_, static_cast<int>(wparam));
        return 1;
      case LB_SETITEMHEIGHT:
        // Only the low word is used, and 0 is rejected, so the height stays at least 1.
        if (LOWORD(static_cast<std::uintptr_t>(lparam)) == 0) return LB_ERR;
        s_.item_height = LOWORD(static_cast<std::uintptr_t>(lparam));
        UpdateScrollBar(Handle(), s_);
        Redraw(Handle(), s_);
        return 0;
      case LB_GETITEMHEIGHT:
        return s_.item_height;
      case LB_SETCOLUMNWIDTH:
        s_.column_width = static_cast<int>(wparam);
        UpdateScrollBar(Handle(), s_);
        Redraw(Handle(), s_);
        return 0;
      case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int index = ItemAt(Handle(), s_, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &outside);
        // The low word holds the item, with 0 for an empty list. The high word is 1 when the point
        // is outside the client or past the last item.
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::max(0, index)), outside ? 1 : 0));
      }
      default:
        return std::nullopt;
    }
  }

  // The single selection, or none for -1 (answered LB_ERR, as the
  // platform answers a deselection).
  LRESULT SetCurrent(int index) {
    // Clearing with -1 keeps the caret where it is and answers LB_ERR.
    if (Multi(Handle())) return LB_ERR;
    if (index == -1) {
      s_.current = -1;
      Redraw(Handle(), s_);
      return LB_ERR;
    }
    if (!Valid(s_, index)) return LB_ERR;
    s_.current = index;
    s_.caret = index;
    EnsureVisible(Handle(), s_, index);
    Redraw(Handle(), s_);
    return index;
  }

  LRESULT SelectRange(int first, int last, bool select) {
    if (!Multi(Handle())) return LB_ERR;
    if (first > last) std::swap(first, last);
    // Ends are clamped to existing items, so a range partly or wholly outside the list is not an
    // error. The parent is not notified.
    for (int i = std::max(0, first); i <= std::min(last, Count(s_) - 1); ++i) s_.items[static_cast<size_t>(i)].selected = select;
    Redraw(Handle(), s_);
    return 0;
  }

  ListState& s_;
};

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return RunControl<ListState, ListBoxEvents>(hwnd, msg, wparam, lparam);
}

}  // namespace gui_internal
