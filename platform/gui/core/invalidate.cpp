// Invalidation: dirty areas of windows and of the screen.
#include "platform/gui/core/invalidate.h"

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/thread_queue.h"
#include "platform/gui/core/window_record.h"

using namespace gui_internal;

// The rect is clipped first to the client area, then to the visible part of the window on screen,
// and only that part is merged into the update rectangle in client coordinates. Example: client
// (0,0,100,100) and rect (80,80,150,150) give (80,80,100,100). With an origin of (10,20) that is
// (90,100,110,120) on screen before visibility clipping.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Guard lock(Lock());
  if (hwnd == 0) {
    InvalidateScreenLocked(RECT{0, 0, gui::ScreenSize().cx, gui::ScreenSize().cy});
    return TRUE;
  }
  Window* w = FindLocked(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT client = ClientRectLocked(*w);
  RECT r = rect != nullptr ? *rect : client;
  // An empty intersection still returns TRUE; nothing is marked and the thread is not woken.
  if (!IntersectRect(&r, &r, &client)) return TRUE;
  POINT o = ClientOriginScreenLocked(*w);
  RECT screen = r;
  OffsetRect(&screen, o.x, o.y);
  RECT visible = VisibleClientRectLocked(*w);
  if (!IntersectRect(&screen, &screen, &visible)) return TRUE;
  RECT part = screen;
  OffsetRect(&part, -o.x, -o.y);
  // The union merges into the bounding box, so two small separate areas dirty everything between
  // them.
  UnionRect(&w->update, &w->update, &part);
  if (erase) w->erase = true;
  // Whatever is drawn over this part is drawn again after it.
  InvalidateScreenLocked(screen, hwnd);
  // Wakes the owning thread so its loop finds the dirty window.
  w->queue->Wake();
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return FALSE;
  // Only a rect that covers the whole update area clears it; partial overlap leaves it untouched.
  if (rect == nullptr || (rect->left <= w->update.left && rect->top <= w->update.top &&
                          rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
    w->update = RECT{};
    w->erase = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL /*erase*/) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return FALSE;
  if (rect != nullptr) *rect = w->update;
  return IsRectEmpty(&w->update) ? FALSE : TRUE;
}

namespace {
bool IsDirty(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  return w != nullptr && IsVisibleLocked(*w) && (!IsRectEmpty(&w->update) || w->nc_dirty);
}

// Children are copied under the lock and the lock is dropped before recursing, because WM_PAINT
// runs window procedures. ValidateAll after the send keeps a procedure that did not validate from
// being painted again.
void PaintTree(HWND hwnd) {
  if (IsDirty(hwnd)) {
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    ValidateAll(hwnd);
  }
  std::vector<HWND> children;
  {
    Guard lock(Lock());
    if (Window* w = FindLocked(hwnd)) children = w->children;
  }
  for (HWND c : children) PaintTree(c);
}
}  // namespace

BOOL UpdateWindow(HWND hwnd) {
  if (!Find(hwnd)) return FALSE;
  PaintTree(hwnd);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN /*region*/, UINT flags) {
  if ((flags & RDW_INVALIDATE) != 0) {
    InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0 ? TRUE : FALSE);
    if ((flags & RDW_FRAME) != 0) {
      Guard lock(Lock());
      if (Window* w = FindLocked(hwnd)) {
        w->nc_dirty = true;
        InvalidateScreenLocked(VisibleWindowRectLocked(*w), hwnd);
      }
    }
    if ((flags & RDW_ALLCHILDREN) != 0) {
      std::vector<HWND> children;
      {
        Guard lock(Lock());
        if (Window* w = FindLocked(hwnd)) children = w->children;
      }
      // RDW_UPDATENOW is stripped for children, since UpdateWindow on hwnd already walks every
      // child.
      for (HWND c : children) RedrawWindow(c, nullptr, 0, flags & ~RDW_UPDATENOW);
    }
  }
  if ((flags & RDW_VALIDATE) != 0) ValidateRect(hwnd, rect);
  if ((flags & RDW_UPDATENOW) != 0) UpdateWindow(hwnd);
  return TRUE;
}
