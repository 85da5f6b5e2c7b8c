// Answers to the display layer: paint requests, drawing areas and frames.
#include "platform/gui/core/display_services.h"

#include "platform/gui/core/messages.h"
#include "platform/gui/core/window_record.h"
#include "platform/gui/core/thread_queue.h"

namespace gui_internal {

// The dirty flags are read and cleared under one lock, so anything invalidated after this call
// stays for the next request.
bool TakePaintRequest(HWND hwnd, PaintRequest* out) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return false;
  out->frame = w->nc_dirty;
  out->erase = w->erase;
  out->update = w->update;
  w->nc_dirty = false;
  w->erase = false;
  w->update = RECT{};
  out->origin = ClientOriginScreenLocked(*w);
  // The dirty area moves into screen coordinates and is cut to the visible client area; for
  // example update {0,0,10,10} at origin (100,50) becomes {100,50,110,60}, or empty when none of
  // it can be seen.
  out->clip = out->update;
  OffsetRect(&out->clip, out->origin.x, out->origin.y);
  RECT visible = VisibleClientRectLocked(*w);
  if (!IntersectRect(&out->clip, &out->clip, &visible)) out->clip = RECT{};
  return true;
}

bool GetDrawingArea(HWND hwnd, bool frame, POINT* origin, RECT* visible) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return false;
  if (frame) {
    RECT r = WindowRectScreenLocked(*w);
    *origin = POINT{r.left, r.top};
    *visible = VisibleWindowRectLocked(*w);
  } else {
    *origin = ClientOriginScreenLocked(*w);
    *visible = VisibleClientRectLocked(*w);
  }
  return true;
}

bool GetFrameInfo(HWND hwnd, FrameInfo* out) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return false;
  out->insets = FrameInsetsLocked(*w);
  // An inset wider than one pixel marks the raised desktop frame; otherwise the left inset is the
  // width of the plain border.
  out->desktop_frame = out->insets.left > 1;
  out->border = out->desktop_frame ? 0 : out->insets.left;
  out->style = w->style;
  out->ex_style = w->ex_style;
  out->size = SIZE{w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  out->caption = CaptionLayoutFor(w->style, w->ex_style, out->size);
  // The caption shows as active only when this window is its own thread queue's active window.
  out->active = w->queue != nullptr && w->queue->active == hwnd;
  return true;
}

HBRUSH ClassBackground(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  return w != nullptr ? w->cls->background : 0;
}

void InvalidateScreen(const RECT& screen) {
  Guard lock(Lock());
  InvalidateScreenLocked(screen);
}

void PaintDirtyWindows() {
  ThreadQueue& q = CurrentQueue();
  // Each window paints at most a few times; the bound guards against a
  // window that dirties itself while painting.
  for (int guard = 0; guard < 10000; ++guard) {
    HWND dirty = NextDirtyWindow(q);
    if (dirty == 0) break;
    SendMessageW(dirty, WM_PAINT, 0, 0);
    // Validating after the send marks the window clean even when its procedure did not paint, so
    // NextDirtyWindow moves on to the next window.
    ValidateAll(dirty);
  }
}

// Hands the screen queue a shared reference to this thread's queue.
void BecomeScreenThread() { SetScreenQueue(CurrentQueueShared()); }

void WakeCallingThread() { CurrentQueue().Wake(); }

}  // namespace gui_internal
