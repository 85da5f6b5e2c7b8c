// Window creation, destruction and visibility.
#include "platform/gui/core/window.h"

#include <unistd.h>

#include <algorithm>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/wide_text.h"
#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/thread_queue.h"
#include "platform/gui/core/window_events.h"
#include "platform/gui/core/window_record.h"

using namespace gui_internal;


namespace {

constexpr int kDefaultTop = 26;  // below the navigation bar

// Marks sized_sent under the lock so ShowWindow does not send these again, then sends the messages
// without the lock held; a dead handle sends nothing.
void SendSizeAndMove(HWND hwnd) {
  RECT client{};
  POINT origin{};
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w == nullptr) return;
    client = ClientRectLocked(*w);
    origin = POINT{w->rect.left, w->rect.top};
    w->sized_sent = true;
  }
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

}  // namespace

// Steps: find the class and parent, build the record, take a handle, link it into its parent's
// children or the z-order, send WM_NCCREATE and WM_CREATE, then WM_SIZE and WM_MOVE, register
// top-level windows on the bus, and finally show it if WS_VISIBLE was asked for.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (class_name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto window = std::make_shared<Window>();
  {
    Guard lock(Lock());
    window->cls = FindClassLocked(class_name);
    if (!window->cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return 0;
    }
    if ((style & WS_CHILD) != 0) {
      Window* p = FindLocked(parent);
      // A parent whose teardown has begun is refused, so no child joins a window that is already
      // being dismantled.
      if (p == nullptr || p->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      window->parent = parent;
      window->id = menu;
    } else if (parent != 0) {
      Window* o = FindLocked(parent);
      if (o == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      // A child cannot own: the owner is its top-level window.
      window->owner = TopLevelOfLocked(parent);
    }
  }
  window->proc = window->cls->proc;
  // The window stays hidden through the creation messages; the WS_VISIBLE request is carried out
  // at the end by ShowWindow, which sends WM_SHOWWINDOW and activates.
  window->style = style & ~WS_VISIBLE;
  window->ex_style = ex_style;
  window->instance = instance;
  window->extra.assign(static_cast<size_t>(window->cls->window_extra), 0);
  window->queue = CurrentQueueShared();
  // Default placement for top-level windows: the area under the navigation
  // bar.
  if ((style & WS_CHILD) == 0) {
    // Example on a 240x320 screen: x and width both CW_USEDEFAULT give the rectangle
    // {0,26,240,320}. When width is CW_USEDEFAULT, the height argument is ignored.
    if (x == CW_USEDEFAULT) {
      x = 0;
      y = kDefaultTop;
    }
    if (width == CW_USEDEFAULT) {
      width = GetSystemMetrics(SM_CXSCREEN) - x;
      height = GetSystemMetrics(SM_CYSCREEN) - y;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};

  // A 0 handle means the handle table had no room.
  const HWND hwnd = AllocateHandle(window);
  if (hwnd == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  {
    Guard lock(Lock());
    // The count is what makes UnregisterClassW refuse while windows of the class exist. Children
    // are appended, so creation order is sibling and tab order.
    window->cls->window_count++;
    if (window->parent != 0) {
      FindLocked(window->parent)->children.push_back(hwnd);
    } else {
      ZOrderLocked().push_back(hwnd);
      RaiseLocked(hwnd);
    }
  }

  CREATESTRUCTW cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = window_name;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;

  // A refusal at WM_NCCREATE skips DestroyWindow: only WM_NCDESTROY is sent, and the record is
  // unlinked and its handle released right here.
  if (SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
    // Refused before creation: no WM_DESTROY, only the final message.
    {
      Guard lock(Lock());
      window->destroying = true;
    }
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    {
      Guard lock(Lock());
      window->cls->window_count--;
      if (Window* p = FindLocked(window->parent)) std::erase(p->children, hwnd);
      std::erase(ZOrderLocked(), hwnd);
    }
    ReleaseHandle(hwnd);
    SetLastError(ERROR_CANCELLED);
    return 0;
  }
  // -1 from WM_CREATE goes through the full DestroyWindow, so the procedure gets WM_DESTROY and
  // WM_NCDESTROY.
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_CANCELLED);
    return 0;
  }
  {
    Guard lock(Lock());
    if (Window* w = FindLocked(hwnd)) w->created = true;
  }
  // The procedure may have called DestroyWindow during WM_CREATE; the handle is dead then.
  if (!IsWindow(hwnd)) return 0;  // destroyed itself while being created
  SendSizeAndMove(hwnd);
  if ((style & WS_CHILD) == 0) {
    // Registration lets other processes find the window through FindWindowW and IsWindow.
    bus::Register(hwnd, window->cls->name, window->text);
  }
  if ((style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

namespace {

// Sends WM_DESTROY to hwnd, destroys its children, then sends WM_NCDESTROY.
void DestroyTree(HWND hwnd) {
  // The shared_ptr keeps the record alive after its handle is released. The destroying flag makes
  // a second entry for the same window return at once.
  std::shared_ptr<Window> w = Find(hwnd);
  if (!w) return;
  std::vector<HWND> owned;
  {
    Guard lock(Lock());
    if (w->destroying) return;
    w->destroying = true;
    // Only windows in the z-order list are searched for owned ones; CreateWindowExW always makes
    // the owner a top-level window.
    for (HWND h : ZOrderLocked()) {
      Window* o = FindLocked(h);
      if (o != nullptr && o->owner == hwnd) owned.push_back(h);
    }
  }
  for (HWND h : owned) DestroyTree(h);

  KillTimersOf(hwnd);
  Report(GetWindowEvents().destroying, hwnd);
  SendMessageW(hwnd, WM_DESTROY, 0, 0);

  std::vector<HWND> children;
  {
    Guard lock(Lock());
    // A copy, because each recursive call erases itself from w->children.
    children = w->children;
  }
  for (HWND c : children) DestroyTree(c);

  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  NotifyWindowDestroyed(hwnd);
  {
    Guard lock(Lock());
    // The window is unlinked only after WM_NCDESTROY, so its parent and siblings still see it
    // during its last messages.
    if (Window* p = FindLocked(w->parent)) std::erase(p->children, hwnd);
    std::erase(ZOrderLocked(), hwnd);
    w->cls->window_count--;
  }
  if ((w->style & WS_CHILD) == 0) bus::Unregister(hwnd);
  ReleaseHandle(hwnd);
}

}  // namespace

// Only the owning thread may destroy. A window already being torn down returns TRUE, so a call
// made from its own WM_DESTROY ends quietly.
BOOL DestroyWindow(HWND hwnd) {
  auto w = LookUpWindow(hwnd).OrReport();
  if (!w) return FALSE;
  if (w->queue.get() != &CurrentQueue()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  bool top_level = false;
  bool was_active = false;
  {
    Guard lock(Lock());
    if (w->destroying) return TRUE;
    // The area the window covered shows what lies below it.
    RECT covered = VisibleWindowRectLocked(*w);
    w->style &= ~WS_VISIBLE;
    InvalidateScreenLocked(covered);
    top_level = (w->style & WS_CHILD) == 0;
    // Worked out before the teardown, because the active window may be this one or one of its
    // descendants.
    was_active = w->queue->active == hwnd || IsDescendantLocked(hwnd, w->queue->active);
  }
  DestroyTree(hwnd);
  if (top_level && was_active) Report(GetWindowEvents().left, hwnd);
  NotifyShellChanged();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  if (hwnd == 0) return FALSE;
  if (Find(hwnd)) return TRUE;
  // A handle that carries the slot of another process is checked on the bus; this process's own
  // slot or slot 0 gives FALSE.
  if (bus::SlotOfHandle(hwnd) != 0 && bus::SlotOfHandle(hwnd) != bus::Slot()) {
    return bus::Lookup(hwnd).has_value() ? TRUE : FALSE;
  }
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  return w != nullptr && IsVisibleLocked(*w) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  auto w = LookUpWindow(hwnd).OrReport();
  if (!w) return FALSE;
  bool was_visible = false;
  // Only SW_HIDE and SW_MINIMIZE hide; every other command just shows, with no change of size.
  bool show = cmd != SW_HIDE && cmd != SW_MINIMIZE;
  bool top_level = false;
  {
    Guard lock(Lock());
    was_visible = (w->style & WS_VISIBLE) != 0;
    top_level = (w->style & WS_CHILD) == 0;
  }
  // WM_SHOWWINDOW is sent only when the visibility changes, and before the style is updated.
  if (was_visible != show) {
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    Guard lock(Lock());
    // Windows that show only with this one (its menu bar) appear and go
    // with it.
    std::vector<RECT> followers;
    // Visible windows that follow this owner are repainted with it; their own style is not changed
    // here.
    for (HWND h : ZOrderLocked()) {
      Window* f = FindLocked(h);
      if (f != nullptr && f->follows_owner && f->owner == hwnd && (f->style & WS_VISIBLE) != 0)
        followers.push_back(WindowRectScreenLocked(*f));
    }
    if (show) {
      w->style |= WS_VISIBLE;
      InvalidateScreenLocked(VisibleWindowRectLocked(*w), 0);
    } else {
      RECT covered = VisibleWindowRectLocked(*w);
      w->style &= ~WS_VISIBLE;
      InvalidateScreenLocked(covered);
    }
    for (const RECT& r : followers) InvalidateScreenLocked(r);
  }
  // Covers ShowWindow called before creation has sent WM_SIZE and WM_MOVE, for instance from
  // WM_CREATE.
  if (!w->sized_sent) SendSizeAndMove(hwnd);
  if (top_level) {
    if (show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) {
      Report(GetWindowEvents().activated, hwnd);
    } else if (!show && was_visible) {
      bool was_active = false;
      {
        Guard lock(Lock());
        // Another window takes over only when the hidden one was the active one.
        was_active = w->queue->active == hwnd;
      }
      if (was_active) Report(GetWindowEvents().left, hwnd);
    }
    NotifyShellChanged();
  } else if (!show) {
    // A hidden child is reported so that it keeps no focus.
    Report(GetWindowEvents().child_hidden, hwnd);
  }
  return was_visible ? TRUE : FALSE;
}

