// Tracking a popup menu: its levels drawn as windows, taps and keys that
// move through them, and the command that comes out.
#include "platform/gui/shell/menu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/shell/menu_table_internal.h"

namespace {

using gui_internal::MenuItem;

// Row height of text items, also the height offered to owner-draw items before WM_MEASUREITEM.
constexpr int kTextItemHeight = 20;
constexpr int kSeparatorHeight = 7;
// Left space reserved for check and radio marks; text starts after it.
constexpr int kCheckColumn = 16;
// Added to each text width; at paint time half of it is kept clear to the right of the text.
constexpr int kRightMargin = 14;

// One open level and its popup window; levels[0] is the root and each later level is a submenu
// opened from an item of the level below.
struct Level {
  HMENU menu = 0;
  HWND window = 0;
  std::vector<MenuItem> items;  // snapshot taken when the level opened
  std::vector<RECT> rects;      // client coordinates of the level's window
  // Index into items and rects, -1 for none.
  int highlighted = -1;
};

// One tracking session, living on TrackPopupMenuEx's stack. done ends its message loop; chosen is
// the picked command, 0 when none; pressed_inside is set by a press inside a level and gates
// highlighting on move and choosing on release.
struct Tracker {
  HWND owner = 0;
  UINT flags = 0;
  bool done = false;
  UINT chosen = 0;
  bool pressed_inside = false;
  HFONT font = 0;
  std::vector<Level> levels;
};

// Per thread, so each thread can track one menu; MenuPopupProc reaches the session through it and
// ignores tracking messages while it is null.
thread_local Tracker* t_tracker = nullptr;

bool Selectable(const MenuItem& it) {
  return (it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0;
}

// Owner-draw items are sized by the owner; separators are 20 by 7; text rows are check column plus
// text width plus margin, so a 50-pixel label gives 16 + 50 + 14 = 80 by 20.
SIZE MeasureItem(Tracker& t, const MenuItem& it, HDC dc) {
  if ((it.flags & MF_OWNERDRAW) != 0) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemID = it.id;
    mis.itemData = it.data;
    mis.itemHeight = kTextItemHeight;
    SendMessageW(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return SIZE{static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
  }
  if ((it.flags & MF_SEPARATOR) != 0) return SIZE{20, kSeparatorHeight};
  SIZE text{};
  GetTextExtentPoint32W(dc, it.text.c_str(), static_cast<int>(it.text.size()), &text);
  return SIZE{kCheckColumn + text.cx + kRightMargin, kTextItemHeight};
}

// Builds the level's items and window at (x, y) with the TPM alignment.
bool OpenLevel(Tracker& t, HMENU menu, int x, int y, UINT flags, const RECT* exclude) {
  Level level;
  level.menu = menu;
  // A dead menu fails here, before any message goes to the owner.
  if (!gui_internal::CopyMenuItems(menu, &level.items)) return false;
  // lParam is the depth the new level will take, 0 for the root, since it is not pushed yet; if
  // the owner destroys the menu while handling this, the refresh below fails and the earlier
  // snapshot is kept.
  SendMessageW(t.owner, WM_INITMENUPOPUP, static_cast<WPARAM>(menu), static_cast<LPARAM>(t.levels.size()));
  // WM_INITMENUPOPUP may change the items.
  (void)gui_internal::CopyMenuItems(menu, &level.items);
  // Measuring uses a memory DC with the session font, the same font PaintLevel draws with.
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, t.font);
  int width = 60;
  int height = 0;
  for (const auto& it : level.items) {
    SIZE s = MeasureItem(t, it, dc);
    // Rows stack top to bottom in client coordinates; right edges are set once the widest item is
    // known, so every row spans the full width, at least 60.
    level.rects.push_back(RECT{0, height, 0, height + s.cy});
    height += s.cy;
    width = std::max<int>(width, s.cx);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  for (auto& r : level.rects) r.right = width;
  const int outer_w = width + 2;
  const int outer_h = height + 2;
  const int screen_w = GetSystemMetrics(SM_CXSCREEN);
  const int screen_h = GetSystemMetrics(SM_CYSCREEN);
  int left = x;
  int top = y;
  // x is the left edge by default, the right edge with TPM_RIGHTALIGN and the centre with
  // TPM_CENTERALIGN: x 500 and width 100, right-aligned, gives left 400. y follows the vertical
  // flags the same way.
  if ((flags & TPM_RIGHTALIGN) != 0) {
    left = x - outer_w;
  } else if ((flags & TPM_CENTERALIGN) != 0) {
    left = x - outer_w / 2;
  }
  if ((flags & TPM_BOTTOMALIGN) != 0) {
    top = y - outer_h;
  } else if ((flags & TPM_VCENTERALIGN) != 0) {
    top = y - outer_h / 2;
  }
  // Stay on the screen: flip to the other side of the point first.
  if (left + outer_w > screen_w) left = std::max(0, (flags & TPM_RIGHTALIGN) == 0 ? x - outer_w : screen_w - outer_w);
  if (left < 0) left = 0;
  // A menu past the bottom is moved to end at y, then kept below the screen's top.
  if (top + outer_h > screen_h) top = std::max(0, y - outer_h);
  if (top < 0) top = 0;
  // Overlapping the exclude rectangle moves the menu above it when that fits on screen, else below
  // it when that fits, else leaves it; only the vertical position changes.
  if (exclude != nullptr) {
    RECT menu_rect{left, top, left + outer_w, top + outer_h};
    RECT overlap;
    if (IntersectRect(&overlap, &menu_rect, exclude)) {
      if (exclude->top - outer_h >= 0) {
        top = exclude->top - outer_h;
      } else if (exclude->bottom + outer_h <= screen_h) {
        top = exclude->bottom;
      }
    }
  }
  // Topmost and later shown with SW_SHOWNA, so activation stays where it was.
  level.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WC_MENU_POPUP, u"", WS_POPUP | WS_BORDER, left, top,
                                 outer_w, outer_h, t.owner, 0, 0, nullptr);
  // Nothing is pushed on failure, so levels only holds windows that exist.
  if (level.window == 0) return false;
  t.levels.push_back(std::move(level));
  ShowWindow(t.levels.back().window, SW_SHOWNA);
  // The newest level takes the capture so all pointer input reaches MenuPopupProc.
  SetCapture(t.levels.back().window);
  return true;
}

// Keeps the first keep levels, destroying the rest from the top down; each level is popped before
// its window goes, so messages from the dying window no longer find it. Capture then returns to
// the new top level.
void CloseLevelsAbove(Tracker& t, size_t keep) {
  while (t.levels.size() > keep) {
    HWND w = t.levels.back().window;
    t.levels.pop_back();
    DestroyWindow(w);
  }
  if (!t.levels.empty()) SetCapture(t.levels.back().window);
}

// Only the old and new rows are repainted; -1 clears the highlight, and repeating the current
// index does nothing.
void Highlight(Tracker& t, size_t level, int index) {
  Level& l = t.levels[level];
  if (l.highlighted == index) return;
  if (l.highlighted >= 0) InvalidateRect(l.window, &l.rects[static_cast<size_t>(l.highlighted)], TRUE);
  l.highlighted = index;
  if (index >= 0) InvalidateRect(l.window, &l.rects[static_cast<size_t>(index)], TRUE);
}

// Closing deeper levels first keeps at most one open child per level. The child opens at the
// item's top-right corner in screen coordinates, one pixel higher; if OpenLevel fails, no submenu
// appears.
void OpenSubmenu(Tracker& t, size_t level, int index) {
  CloseLevelsAbove(t, level + 1);
  const Level& l = t.levels[level];
  const MenuItem& it = l.items[static_cast<size_t>(index)];
  RECT item = l.rects[static_cast<size_t>(index)];
  POINT top_right{item.right, item.top};
  ClientToScreen(l.window, &top_right);
  OpenLevel(t, it.submenu, top_right.x, top_right.y - 1, TPM_LEFTALIGN | TPM_TOPALIGN, nullptr);
}

// Which level and item lie under a screen point (-1 item: the level's
// frame). Returns false outside every level.
bool HitTest(Tracker& t, POINT screen, size_t* level, int* index) {
  // Newest level first, so a submenu over its parent gets the hit; the window rect includes the
  // frame, where index stays -1.
  for (size_t i = t.levels.size(); i-- > 0;) {
    RECT r;
    GetWindowRect(t.levels[i].window, &r);
    if (!PtInRect(&r, screen)) continue;
    POINT p = screen;
    ScreenToClient(t.levels[i].window, &p);
    *level = i;
    *index = -1;
    for (size_t k = 0; k < t.levels[i].rects.size(); ++k) {
      if (PtInRect(&t.levels[i].rects[k], p)) *index = static_cast<int>(k);
    }
    return true;
  }
  return false;
}

// Popup items open their child instead of finishing; other items finish only when selectable,
// leaving their id in chosen.
void Choose(Tracker& t, size_t level, int index) {
  const MenuItem& it = t.levels[level].items[static_cast<size_t>(index)];
  if ((it.flags & MF_POPUP) != 0) {
    // Already opened when the item was pressed.
    if (t.levels.size() > level + 1 && t.levels[level + 1].menu == it.submenu) return;
    OpenSubmenu(t, level, index);
    return;
  }
  if (!Selectable(it)) return;
  t.chosen = it.id;
  t.done = true;
}

// The coordinates are client coordinates of the window holding the capture, converted to screen so
// HitTest can compare every level.
void OnPointer(Tracker& t, UINT msg, HWND hwnd, LPARAM lparam) {
  POINT screen{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ClientToScreen(hwnd, &screen);
  size_t level = 0;
  int index = -1;
  const bool inside = HitTest(t, screen, &level, &index);
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    if (!inside) {
      t.done = true;  // a tap outside closes the menu
      return;
    }
    t.pressed_inside = true;
    // A press in a lower level closes the submenus above it; an unusable row or the frame clears
    // the highlight.
    CloseLevelsAbove(t, level + 1);
    const bool usable = index >= 0 && (t.levels[level].items[static_cast<size_t>(index)].flags &
                                       (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0;
    Highlight(t, level, usable ? index : -1);
    // A popup opens on press, which is why Choose skips it on the matching release.
    if (usable && (t.levels[level].items[static_cast<size_t>(index)].flags & MF_POPUP) != 0) {
      OpenSubmenu(t, level, index);
    }
  } else if (msg == WM_MOUSEMOVE) {
    // Without a press inside there is no hover highlight, and moving outside every level keeps the
    // last highlight.
    if (!t.pressed_inside || !inside) return;
    const bool usable = index >= 0 && Selectable(t.levels[level].items[static_cast<size_t>(index)]);
    Highlight(t, level, usable ? index : -1);
  } else if (msg == WM_LBUTTONUP) {
    // The release of the tap that opened the menu does not pick anything.
    if (!t.pressed_inside) return;
    t.pressed_inside = false;
    // Releasing over the frame or outside picks nothing but still ends the press.
    if (inside && index >= 0) Choose(t, level, index);
  }
}

// Keys act on the newest level only.
void OnKey(Tracker& t, UINT vk) {
  if (t.levels.empty()) return;
  Level& l = t.levels.back();
  const int n = static_cast<int>(l.items.size());
  switch (vk) {
    case VK_ESCAPE:
      // Escape closes one submenu at a time and ends tracking only from the root.
      if (t.levels.size() > 1) {
        CloseLevelsAbove(t, t.levels.size() - 1);
      } else {
        t.done = true;
      }
      break;
    case VK_UP:
    case VK_DOWN: {
      // Steps with wraparound, skipping separators and grayed rows: from row 2 of 3, down gives (2
      // + 1 + 3) % 3 = 0. An empty level leaves i at the current highlight, so Highlight does
      // nothing.
      const int step = vk == VK_DOWN ? 1 : -1;
      int i = l.highlighted;
      for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        if ((l.items[static_cast<size_t>(i)].flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0) break;
      }
      Highlight(t, t.levels.size() - 1, i);
      break;
    }
    case VK_RIGHT:
      // Right opens the highlighted popup's child; Left closes the top submenu but never the root.
      if (l.highlighted >= 0 && (l.items[static_cast<size_t>(l.highlighted)].flags & MF_POPUP) != 0)
        OpenSubmenu(t, t.levels.size() - 1, l.highlighted);
      break;
    case VK_LEFT:
      if (t.levels.size() > 1) CloseLevelsAbove(t, t.levels.size() - 1);
      break;
    case VK_RETURN:
      // Return on a popup opens its child through Choose; on a command it ends tracking.
      if (l.highlighted >= 0) Choose(t, t.levels.size() - 1, l.highlighted);
      break;
    default:
      break;
  }
}

// The mark is centred at left + 8, mid check column: a filled circle for radio items, otherwise a
// tick drawn twice one pixel apart for a two-pixel stroke. Each pen and brush is deselected and
// then deleted.
void DrawCheck(HDC dc, const RECT& item, bool radio, COLORREF color) {
  const int cx = item.left + 8;
  const int cy = (item.top + item.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  if (radio) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
    SelectObject(dc, old_brush);
    DeleteObject(brush);
  } else {
    for (int dy = 0; dy < 2; ++dy) {
      MoveToEx(dc, cx - 4, cy - 1 + dy, nullptr);
      LineTo(dc, cx - 2, cy + 1 + dy);
      LineTo(dc, cx + 4, cy - 5 + dy);
    }
  }
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

// The level is found by window; a window no longer in levels is only validated by BeginPaint and
// EndPaint.
void PaintLevel(Tracker& t, HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  auto it = std::find_if(t.levels.begin(), t.levels.end(), [hwnd](const Level& l) { return l.window == hwnd; });
  if (it != t.levels.end()) {
    Level& l = *it;
    HGDIOBJ old_font = SelectObject(dc, t.font);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < l.items.size(); ++i) {
      const MenuItem& item = l.items[i];
      const RECT& r = l.rects[i];
      const bool selected = static_cast<int>(i) == l.highlighted;
      const bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
      if ((item.flags & MF_OWNERDRAW) != 0) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = item.id;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (selected ? ODS_SELECTED : 0) | ((item.flags & MF_CHECKED) != 0 ? ODS_CHECKED : 0) |
                        (grayed ? ODS_GRAYED : 0);
        // The owner gets the menu handle in hwndItem and the item's full row rectangle.
        dis.hwndItem = static_cast<HWND>(l.menu);
        dis.hDC = dc;
        dis.rcItem = r;
        dis.itemData = item.data;
        // SaveDC and RestoreDC undo whatever the owner changes in the DC, so later rows keep the
        // font and mode set here.
        const int saved = SaveDC(dc);
        SendMessageW(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        RestoreDC(dc, saved);
        continue;
      }
      // Each row paints its own background, which is why MenuPopupProc skips WM_ERASEBKGND.
      FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
      if ((item.flags & MF_SEPARATOR) != 0) {
        // A one-pixel shadow line across the middle, inset 2 on each side.
        RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
        continue;
      }
      // Grayed text takes precedence over the selected colour.
      const COLORREF color = GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
      SetTextColor(dc, color);
      if ((item.flags & MF_CHECKED) != 0) DrawCheck(dc, r, (item.flags & MFT_RADIOCHECK) != 0, color);
      RECT text = r;
      text.left += kCheckColumn;
      text.right -= kRightMargin / 2;
      DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      // Popup items get a small filled triangle centred 7 pixels in from the right edge.
      if ((item.flags & MF_POPUP) != 0) {
        const int cx = r.right - 7;
        const int cy = (r.top + r.bottom) / 2;
        POINT arrow[3] = {{cx - 2, cy - 4}, {cx - 2, cy + 4}, {cx + 2, cy}};
        HBRUSH brush = CreateSolidBrush(color);
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HGDIOBJ ob = SelectObject(dc, brush);
        HGDIOBJ op = SelectObject(dc, pen);
        Polygon(dc, arrow, 3);
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(brush);
        DeleteObject(pen);
      }
    }
    SelectObject(dc, old_font);
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

namespace gui_internal {

// Window procedure of the level windows; it acts only while a session runs on this thread.
LRESULT MenuPopupProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Tracker* t = t_tracker;
  switch (msg) {
    case WM_PAINT:
      if (t != nullptr) {
        PaintLevel(*t, hwnd);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // every item fills its own rectangle
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      if (t != nullptr) OnPointer(*t, msg, hwnd, lparam);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to something other than our own levels ends
      // the menu.
      if (t != nullptr) {
        // lParam holds the window gaining the capture; passing it between levels, or releasing it
        // to no window, keeps tracking running.
        const HWND to = static_cast<HWND>(lparam);
        const bool ours = std::any_of(t->levels.begin(), t->levels.end(), [to](const Level& l) { return l.window == to; });
        if (!ours && to != 0) t->done = true;
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace gui_internal

// Only one session per thread: a nested call fails while t_tracker is set. Its own loop runs until
// done is set, the owner is destroyed, or WM_QUIT arrives.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
  if (!IsMenu(menu) || !IsWindow(owner) || t_tracker != nullptr) {
    SetLastError(IsMenu(menu) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  Tracker tracker;
  tracker.owner = owner;
  tracker.flags = flags;
  // The session owns the font and deletes it at the end.
  tracker.font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  t_tracker = &tracker;
  // Saved so cleanup releases only a capture taken during tracking.
  const HWND previous_capture = GetCapture();
  if (OpenLevel(tracker, menu, x, y, flags, params != nullptr ? &params->rcExclude : nullptr)) {
    MSG msg;
    while (!tracker.done && IsWindow(owner)) {
      // A zero return means WM_QUIT was taken; posting it again lets the caller's loop see it.
      if (!GetMessageW(&msg, 0, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      // Key presses go straight to OnKey without translation or dispatch; character and key-up
      // messages are dropped.
      if (msg.message == WM_KEYDOWN) {
        OnKey(tracker, static_cast<UINT>(msg.wParam));
        continue;
      }
      if (msg.message == WM_CHAR || msg.message == WM_KEYUP) continue;
      DispatchMessageW(&msg);
    }
  }
  // Cleared before the windows are destroyed so their messages no longer reach the session.
  t_tracker = nullptr;
  for (auto it = tracker.levels.rbegin(); it != tracker.levels.rend(); ++it) DestroyWindow(it->window);
  tracker.levels.clear();
  if (GetCapture() != 0 && GetCapture() != previous_capture) ReleaseCapture();
  DeleteObject(tracker.font);
  // With TPM_RETURNCMD the id is returned, 0 when nothing was picked, and no WM_COMMAND is posted.
  if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(tracker.chosen);
  if (tracker.chosen != 0) {
    // The id goes in wParam's low word, with a zero high word and lParam.
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(tracker.chosen), 0), 0);
    return TRUE;
  }
  return FALSE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner, const RECT* /*rect*/) {
  // No exclude rectangle is passed; reserved and rect are ignored.
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Acts only on tracking in the calling thread.
BOOL EndMenu() {
  if (t_tracker == nullptr) return FALSE;
  t_tracker->done = true;
  // A null-window WM_NULL wakes a waiting GetMessageW so the loop notices done.
  PostMessageW(0, WM_NULL, 0, 0);
  return TRUE;
}
