// The list box: rows of texts with item data, sorted or in insertion
// order, single or multiple selection, one or several columns, scrolled by
// its scroll bar. With LBS_NOTIFY the parent learns of selection changes
// made by the user (LBN_SELCHANGE) and of double taps (LBN_DBLCLK).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/wide_text.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/core/scrollbar.h"

namespace gui_internal {
namespace {

struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

struct ListState {
  HFONT font = 0;
  std::vector<Item> items;
  int current = -1;  // single selection
  int caret = 0;     // the focus item
  int anchor = 0;    // extended selection
  int top = 0;
  int item_height = 16;
  int column_width = 0;
  bool focused = false;
  bool tracking = false;
  bool redraw = true;
  std::u16string typed;  // type-ahead
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
bool Multi(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool MultiColumn(HWND hwnd) { return (StyleOf(hwnd) & LBS_MULTICOLUMN) != 0; }
int Count(const ListState& s) { return static_cast<int>(s.items.size()); }
bool Valid(const ListState& s, int i) { return i >= 0 && i < Count(s); }

RECT Client(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

int RowsPerPage(HWND hwnd, const ListState& s) {
  return std::max(1, static_cast<int>(Client(hwnd).bottom) / std::max(1, s.item_height));
}

int ColumnWidth(HWND hwnd, const ListState& s) {
  return s.column_width > 0 ? s.column_width : std::max(1, static_cast<int>(Client(hwnd).right) / 2);
}

int Columns(HWND hwnd, const ListState& s) {
  return std::max(1, static_cast<int>(Client(hwnd).right) / ColumnWidth(hwnd, s));
}

// Items visible at once.
int PageSize(HWND hwnd, const ListState& s) {
  return MultiColumn(hwnd) ? RowsPerPage(hwnd, s) * Columns(hwnd, s) : RowsPerPage(hwnd, s);
}

RECT ItemRect(HWND hwnd, const ListState& s, int index) {
  const RECT c = Client(hwnd);
  if (MultiColumn(hwnd)) {
    const int rows = RowsPerPage(hwnd, s);
    const int offset = index - s.top;
    const int column = offset >= 0 ? offset / rows : (offset - rows + 1) / rows;
    const int row = offset - column * rows;
    const int w = ColumnWidth(hwnd, s);
    return RECT{column * w, row * s.item_height, (column + 1) * w, (row + 1) * s.item_height};
  }
  const int y = (index - s.top) * s.item_height;
  return RECT{0, y, c.right, y + s.item_height};
}

int ItemAt(HWND hwnd, const ListState& s, POINT p, bool* outside) {
  const RECT c = Client(hwnd);
  *outside = !PtInRect(&c, p);
  int index;
  if (MultiColumn(hwnd)) {
    const int rows = RowsPerPage(hwnd, s);
    const int column = std::max(0, static_cast<int>(p.x)) / ColumnWidth(hwnd, s);
    const int row = std::clamp(static_cast<int>(p.y) / std::max(1, s.item_height), 0, rows - 1);
    index = s.top + column * rows + row;
  } else {
    index = s.top + std::max(0, static_cast<int>(p.y)) / std::max(1, s.item_height);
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

void UpdateScrollBar(HWND hwnd, ListState& s) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if ((StyleOf(hwnd) & LBS_DISABLENOSCROLL) != 0) si.fMask |= SIF_DISABLENOSCROLL;
  if (MultiColumn(hwnd)) {
    const int rows = RowsPerPage(hwnd, s);
    const int columns_total = (Count(s) + rows - 1) / rows;
    si.nMin = 0;
    si.nMax = std::max(0, columns_total - 1);
    si.nPage = static_cast<UINT>(Columns(hwnd, s));
    si.nPos = s.top / rows;
    if ((StyleOf(hwnd) & WS_HSCROLL) != 0 || columns_total > Columns(hwnd, s)) SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
  } else {
    si.nMin = 0;
    si.nMax = std::max(0, Count(s) - 1);
    si.nPage = static_cast<UINT>(RowsPerPage(hwnd, s));
    si.nPos = s.top;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
}

void SetTop(HWND hwnd, ListState& s, int top) {
  const int page = PageSize(hwnd, s);
  int max_top = std::max(0, Count(s) - page);
  if (MultiColumn(hwnd)) {
    const int rows = RowsPerPage(hwnd, s);
    max_top = ((std::max(0, Count(s) - 1)) / rows) * rows;
    max_top = std::max(0, max_top - (Columns(hwnd, s) - 1) * rows);
    top = (top / rows) * rows;
  }
  top = std::clamp(top, 0, max_top);
  if (top == s.top) return;
  s.top = top;
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd, s);
}

void EnsureVisible(HWND hwnd, ListState& s, int index) {
  if (!Valid(s, index)) return;
  const int page = PageSize(hwnd, s);
  if (index < s.top) {
    SetTop(hwnd, s, index);
  } else if (index >= s.top + page) {
    if (MultiColumn(hwnd)) {
      const int rows = RowsPerPage(hwnd, s);
      SetTop(hwnd, s, (index / rows - Columns(hwnd, s) + 1) * rows);
    } else {
      SetTop(hwnd, s, index - page + 1);
    }
  }
}

void Notify(HWND hwnd, UINT code) {
  if ((StyleOf(hwnd) & LBS_NOTIFY) != 0 || (StyleOf(hwnd) & kListBoxComboStyle) != 0) NotifyCommand(hwnd, code);
}

void MeasureOwnerDraw(HWND hwnd, ListState& s) {
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  mis.itemHeight = static_cast<UINT>(s.item_height);
  SendMessageW(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  if (mis.itemHeight > 0) s.item_height = static_cast<int>(mis.itemHeight);
}

void MeasureFont(HWND hwnd, ListState& s) {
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
  const COLORREF normal_text = (style & WS_DISABLED) != 0 ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  const int last = std::min(Count(s), s.top + PageSize(hwnd, s) + 1);
  for (int i = s.top; i < last; ++i) {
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
    if (s.focused && i == s.caret && Multi(hwnd)) DrawFocusRect(dc, &r);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

int Insert(HWND hwnd, ListState& s, int index, const std::u16string& text, bool sort) {
  if (sort) {
    index = 0;
    while (index < Count(s) && CompareWideNoCase(s.items[static_cast<size_t>(index)].text, text) <= 0) ++index;
  } else if (index < 0 || index > Count(s)) {
    index = Count(s);
  }
  s.items.insert(s.items.begin() + index, Item{text, 0, false});
  if (s.current >= index) ++s.current;
  if (s.caret >= index && Count(s) > 1) ++s.caret;
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd, s);
  return index;
}

int Find(const ListState& s, int start, const std::u16string& text, bool exact) {
  const int n = Count(s);
  if (n == 0) return static_cast<int>(LB_ERR);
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
  if (changed) Notify(hwnd, LBN_SELCHANGE);
}

void OnKey(HWND hwnd, ListState& s, UINT vk) {
  if (Count(s) == 0) return;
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
  if ((StyleOf(hwnd) & LBS_MULTIPLESEL) != 0) {
    s.caret = target;
    EnsureVisible(hwnd, s, target);
    Redraw(hwnd, s);
  } else {
    UserSelect(hwnd, s, target, false, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
  }
}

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

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  LRESULT lifetime_result = 0;
  if (ControlStateLifetime<ListState>(hwnd, msg, wparam, lparam, &lifetime_result)) return lifetime_result;
  auto* s = ControlState<ListState>(hwnd);
  if (s == nullptr) return DefWindowProcW(hwnd, msg, wparam, lparam);
  const int count = Count(*s);
  switch (msg) {
    case WM_CREATE:
      MeasureFont(hwnd, *s);
      UpdateScrollBar(hwnd, *s);
      return 0;
    case WM_SIZE:
      SetTop(hwnd, *s, s->top);
      UpdateScrollBar(hwnd, *s);
      Redraw(hwnd, *s);
      return 0;
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETREDRAW:
      s->redraw = wparam != 0;
      if (s->redraw) {
        UpdateScrollBar(hwnd, *s);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wparam);
      MeasureFont(hwnd, *s);
      UpdateScrollBar(hwnd, *s);
      if (lparam != 0) Redraw(hwnd, *s);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_ENABLE:
      Redraw(hwnd, *s);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      s->focused = true;
      Redraw(hwnd, *s);
      Notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      Redraw(hwnd, *s);
      Notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd && (StyleOf(hwnd) & kListBoxComboStyle) == 0) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      bool outside = false;
      const int index = ItemAt(hwnd, *s, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &outside);
      if (index >= 0 && !outside) {
        UserSelect(hwnd, *s, index, true, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
        if (!IsWindow(hwnd)) return 0;
        if (msg == WM_LBUTTONDBLCLK) Notify(hwnd, LBN_DBLCLK);
      }
      if (!IsWindow(hwnd)) return 0;
      s->tracking = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!s->tracking || Multi(hwnd)) return 0;
      bool outside = false;
      const int index = ItemAt(hwnd, *s, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &outside);
      if (index >= 0 && !outside) UserSelect(hwnd, *s, index, false, false);
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!s->tracking) return 0;
      s->tracking = false;
      ReleaseCapture();
      bool outside = false;
      const int index = ItemAt(hwnd, *s, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &outside);
      if ((StyleOf(hwnd) & kListBoxComboStyle) != 0 && index >= 0 && !outside) NotifyCommand(hwnd, kListBoxPicked);
      return 0;
    }
    case WM_CAPTURECHANGED:
      s->tracking = false;
      return 0;
    case WM_KEYDOWN:
      OnKey(hwnd, *s, static_cast<UINT>(wparam));
      return 0;
    case WM_CHAR: {
      // Type-ahead: the typed letters select the first item they start.
      const WCHAR c = static_cast<WCHAR>(wparam);
      if (c < 0x20) return 0;
      s->typed += c;
      int found = Find(*s, s->caret - 1, s->typed, false);
      if (found == LB_ERR) {
        s->typed = std::u16string(1, c);
        found = Find(*s, s->caret, s->typed, false);
      }
      if (found != LB_ERR) UserSelect(hwnd, *s, found, false, false);
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const int step = MultiColumn(hwnd) ? RowsPerPage(hwnd, *s) : 1;
      const int page = PageSize(hwnd, *s);
      switch (LOWORD(wparam)) {
        case SB_LINEUP: SetTop(hwnd, *s, s->top - step); break;
        case SB_LINEDOWN: SetTop(hwnd, *s, s->top + step); break;
        case SB_PAGEUP: SetTop(hwnd, *s, s->top - page); break;
        case SB_PAGEDOWN: SetTop(hwnd, *s, s->top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTop(hwnd, *s, HIWORD(wparam) * step); break;
        case SB_TOP: SetTop(hwnd, *s, 0); break;
        case SB_BOTTOM: SetTop(hwnd, *s, count); break;
        default: break;
      }
      return 0;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      const auto* text = reinterpret_cast<LPCWSTR>(lparam);
      const bool sort = msg == LB_ADDSTRING && (StyleOf(hwnd) & LBS_SORT) != 0;
      const int index = msg == LB_ADDSTRING ? -1 : static_cast<int>(static_cast<std::intptr_t>(wparam));
      if (msg == LB_INSERTSTRING && index > count) return LB_ERR;
      return Insert(hwnd, *s, index, text != nullptr ? text : u"", sort);
    }
    case LB_DELETESTRING: {
      const int index = static_cast<int>(wparam);
      if (!Valid(*s, index)) return LB_ERR;
      s->items.erase(s->items.begin() + index);
      if (s->current == index) s->current = -1;
      else if (s->current > index) --s->current;
      if (s->caret > index || s->caret >= Count(*s)) s->caret = std::max(0, s->caret - 1);
      SetTop(hwnd, *s, s->top);
      UpdateScrollBar(hwnd, *s);
      Redraw(hwnd, *s);
      return Count(*s);
    }
    case LB_RESETCONTENT:
      s->items.clear();
      s->current = -1;
      s->caret = 0;
      s->anchor = 0;
      s->top = 0;
      UpdateScrollBar(hwnd, *s);
      Redraw(hwnd, *s);
      return 0;
    case LB_GETCOUNT:
      return count;
    case LB_GETTEXT:
      return GetText(*s, wparam, lparam);
    case LB_GETTEXTLEN:
      return Valid(*s, static_cast<int>(wparam)) ? static_cast<LRESULT>(s->items[wparam].text.size()) : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(*s, static_cast<int>(wparam))) return LB_ERR;
      s->items[wparam].data = static_cast<ULONG_PTR>(lparam);
      return TRUE;
    case LB_GETITEMDATA:
      return Valid(*s, static_cast<int>(wparam)) ? static_cast<LRESULT>(s->items[wparam].data) : LB_ERR;
    case LB_SETCURSEL: {
      if (Multi(hwnd)) return LB_ERR;
      const int index = static_cast<int>(static_cast<std::intptr_t>(wparam));
      if (index == -1) {
        s->current = -1;
        Redraw(hwnd, *s);
        return LB_ERR;  // as the platform answers a deselection
      }
      if (!Valid(*s, index)) return LB_ERR;
      s->current = index;
      s->caret = index;
      EnsureVisible(hwnd, *s, index);
      Redraw(hwnd, *s);
      return index;
    }
    case LB_GETCURSEL:
      if (Multi(hwnd)) return count > 0 ? s->caret : LB_ERR;
      return s->current;
    case LB_SETSEL: {
      if (!Multi(hwnd)) return LB_ERR;
      const int index = static_cast<int>(static_cast<std::intptr_t>(lparam));
      if (index == -1) {
        for (auto& item : s->items) item.selected = wparam != 0;
      } else {
        if (!Valid(*s, index)) return LB_ERR;
        s->items[static_cast<size_t>(index)].selected = wparam != 0;
        s->caret = index;
      }
      Redraw(hwnd, *s);
      return 0;
    }
    case LB_GETSEL: {
      const int index = static_cast<int>(wparam);
      if (!Valid(*s, index)) return LB_ERR;
      return Multi(hwnd) ? (s->items[wparam].selected ? 1 : 0) : (s->current == index ? 1 : 0);
    }
    case LB_GETSELCOUNT: {
      if (!Multi(hwnd)) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
      if (!Multi(hwnd)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lparam);
      int n = 0;
      for (int i = 0; i < count && n < static_cast<int>(wparam); ++i) {
        if (s->items[static_cast<size_t>(i)].selected) {
          if (out != nullptr) out[n] = i;
          ++n;
        }
      }
      return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!Multi(hwnd)) return LB_ERR;
      int first, last;
      bool select;
      if (msg == LB_SELITEMRANGE) {
        select = wparam != 0;
        first = LOWORD(static_cast<std::uintptr_t>(lparam));
        last = HIWORD(static_cast<std::uintptr_t>(lparam));
      } else {
        first = static_cast<int>(wparam);
        last = static_cast<int>(lparam);
        select = first <= last;
      }
      if (first > last) std::swap(first, last);
      for (int i = std::max(0, first); i <= std::min(last, count - 1); ++i) s->items[static_cast<size_t>(i)].selected = select;
      Redraw(hwnd, *s);
      return 0;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lparam);
      return Find(*s, static_cast<int>(static_cast<std::intptr_t>(wparam)), text != nullptr ? text : u"",
                  msg == LB_FINDSTRINGEXACT);
    }
    case LB_SELECTSTRING: {
      const auto* text = reinterpret_cast<LPCWSTR>(lparam);
      const int found = Find(*s, static_cast<int>(static_cast<std::intptr_t>(wparam)), text != nullptr ? text : u"", false);
      if (found == LB_ERR) return LB_ERR;
      if (Multi(hwnd)) {
        s->items[static_cast<size_t>(found)].selected = true;
        s->caret = found;
      } else {
        s->current = found;
        s->caret = found;
      }
      EnsureVisible(hwnd, *s, found);
      Redraw(hwnd, *s);
      return found;
    }
    case LB_SETTOPINDEX:
      if (!Valid(*s, static_cast<int>(wparam)) && wparam != 0) return LB_ERR;
      SetTop(hwnd, *s, static_cast<int>(wparam));
      return 0;
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETCARETINDEX:
      if (!Valid(*s, static_cast<int>(wparam))) return LB_ERR;
      s->caret = static_cast<int>(wparam);
      if (!Multi(hwnd)) s->current = s->caret;
      if (lparam == 0) EnsureVisible(hwnd, *s, s->caret);
      Redraw(hwnd, *s);
      return 0;
    case LB_GETCARETINDEX:
      return count > 0 ? s->caret : LB_ERR;
    case LB_GETITEMRECT: {
      if (!Valid(*s, static_cast<int>(wparam)) || lparam == 0) return LB_ERR;
      *reinterpret_cast<RECT*>(lparam) = ItemRect(hwnd, *s, static_cast<int>(wparam));
      return 1;
    }
    case LB_SETITEMHEIGHT:
      if (LOWORD(static_cast<std::uintptr_t>(lparam)) == 0) return LB_ERR;
      s->item_height = LOWORD(static_cast<std::uintptr_t>(lparam));
      UpdateScrollBar(hwnd, *s);
      Redraw(hwnd, *s);
      return 0;
    case LB_GETITEMHEIGHT:
      return s->item_height;
    case LB_SETCOLUMNWIDTH:
      s->column_width = static_cast<int>(wparam);
      UpdateScrollBar(hwnd, *s);
      Redraw(hwnd, *s);
      return 0;
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      const int index = ItemAt(hwnd, *s, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &outside);
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::max(0, index)), outside ? 1 : 0));
    }
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace gui_internal
