// Window placement: moving and sizing, rectangles, point mapping and hit
// testing, and the screen's metrics.
#include "platform/gui/core/window.h"

#include <algorithm>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/core/window_events.h"
#include "platform/gui/core/window_record.h"

using namespace gui_internal;

// The new rectangle, z-order and visibility change under the lock; the messages go out only after
// it is released, so window procedures can call back into these functions. Example: rect
// {10,20,110,70} with SWP_NOMOVE, width 50 and height 30 becomes {10,20,60,50}, so moved is false
// and sized is true.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags) {
  auto w = LookUpWindow(hwnd).OrReport();
  if (!w) return FALSE;
  bool moved = false;
  bool sized = false;
  RECT new_rect{};
  {
    Guard lock(Lock());
    // Taken before anything changes so the area the window used to cover can be repainted.
    RECT old_visible = VisibleWindowRectLocked(*w);
    RECT r = w->rect;
    // Moves the top-left corner to (x, y) and keeps the current size.
    if ((flags & SWP_NOMOVE) == 0) OffsetRect(&r, x - r.left, y - r.top);
    if ((flags & SWP_NOSIZE) == 0) {
      // Negative sizes clamp to 0.
      r.right = r.left + std::max(0, width);
      r.bottom = r.top + std::max(0, height);
    }
    // Compared against w->rect before it is overwritten; these two flags decide whether WM_MOVE
    // and WM_SIZE are sent.
    moved = r.left != w->rect.left || r.top != w->rect.top;
    sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
            (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    new_rect = r;
    if ((flags & SWP_NOZORDER) == 0) {
      if ((w->style & WS_CHILD) != 0) {
        if (Window* p = FindLocked(w->parent)) {
          // A child's place in its parent's list is its drawing and tab order, the last one drawn
          // on top. A specific sibling handle as insert_after leaves the order unchanged.
          auto& sib = p->children;
          if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST) {
            std::erase(sib, hwnd);
            sib.push_back(hwnd);
          } else if (insert_after == HWND_BOTTOM) {
            std::erase(sib, hwnd);
            sib.insert(sib.begin(), hwnd);
          }
        }
      } else {
        // For a top-level window, HWND_TOPMOST and HWND_NOTOPMOST only set or clear the flag;
        // every value but HWND_BOTTOM then goes through RaiseLocked, and HWND_BOTTOM moves the
        // window to the start of the z-order list.
        if (insert_after == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
        if (insert_after == HWND_NOTOPMOST) w->ex_style &= ~WS_EX_TOPMOST;
        if (insert_after == HWND_BOTTOM) {
          auto& z = ZOrderLocked();
          std::erase(z, hwnd);
          z.insert(z.begin(), hwnd);
        } else {
          RaiseLocked(hwnd);
        }
      }
    }
    if ((flags & SWP_SHOWWINDOW) != 0) w->style |= WS_VISIBLE;
    if ((flags & SWP_HIDEWINDOW) != 0) w->style &= ~WS_VISIBLE;
    // Hiding repaints the old area even with SWP_NOREDRAW, so what lay beneath becomes visible.
    if ((flags & SWP_NOREDRAW) == 0 || (flags & SWP_HIDEWINDOW) != 0) {
      InvalidateScreenLocked(old_visible);
    }
    if ((flags & SWP_NOREDRAW) == 0) InvalidateScreenLocked(VisibleWindowRectLocked(*w));
  }
  // Built from the copied new_rect rather than reread, so it reports the placement this call made.
  WINDOWPOS pos{hwnd, insert_after, new_rect.left, new_rect.top, new_rect.right - new_rect.left,
                new_rect.bottom - new_rect.top, flags};
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(new_rect.left, new_rect.top));
  if (sized) {
    // Looked up again because the window may have been destroyed during WM_WINDOWPOSCHANGED or
    // WM_MOVE; WM_SIZE then carries 0, 0.
    RECT client{};
    {
      Guard lock(Lock());
      if (Window* cur = FindLocked(hwnd)) client = ClientRectLocked(*cur);
    }
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  }
  if ((flags & SWP_SHOWWINDOW) != 0 && (w->style & WS_CHILD) == 0 && (flags & SWP_NOACTIVATE) == 0) {
    Report(GetWindowEvents().activated, hwnd);
  }
  if ((flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0) NotifyShellChanged();
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // Never changes z-order or activates; repaint FALSE becomes SWP_NOREDRAW.
  return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, RECT* out) {
  if (out == nullptr) return FALSE;
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *out = WindowRectScreenLocked(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* out) {
  if (out == nullptr) return FALSE;
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *out = ClientRectLocked(*w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (point == nullptr) return FALSE;
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return FALSE;
  // The client origin in screen coordinates is added here and subtracted in ScreenToClient.
  POINT o = ClientOriginScreenLocked(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (point == nullptr) return FALSE;
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return FALSE;
  POINT o = ClientOriginScreenLocked(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// Handle 0 stands for the screen, origin (0, 0). Example: from origin (10,40) to origin (30,20)
// gives dx -20 and dy 20, so (5,5) becomes (-15,25); the result packs each as a 16-bit word, -20
// as 0xFFEC. A zero offset and a failure both return 0.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  Guard lock(Lock());
  POINT a{}, b{};
  if (from != 0) {
    Window* w = FindLocked(from);
    if (w == nullptr) return 0;
    a = ClientOriginScreenLocked(*w);
  }
  if (to != 0) {
    Window* w = FindLocked(to);
    if (w == nullptr) return 0;
    b = ClientOriginScreenLocked(*w);
  }
  const int dx = a.x - b.x;
  const int dy = a.y - b.y;
  // A null points array still yields the offset.
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND WindowFromPoint(POINT p) {
  Guard lock(Lock());
  // The last window in paint order is drawn on top, so the reverse scan returns the topmost hit.
  auto order = PaintOrderLocked();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    RECT v = VisibleWindowRectLocked(**it);
    if (PtInRect(&v, p)) return (*it)->hwnd;
  }
  return 0;
}

HWND ChildWindowFromPoint(HWND parent, POINT p) {
  Guard lock(Lock());
  Window* w = FindLocked(parent);
  if (w == nullptr) return 0;
  RECT c = ClientRectLocked(*w);
  if (!PtInRect(&c, p)) return 0;
  // Reverse order picks the child drawn on top; child rectangles are in the parent's client
  // coordinates, like p.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* ch = FindLocked(*it);
    if (ch != nullptr && PtInRect(&ch->rect, p)) return ch->hwnd;
  }
  return parent;
}
