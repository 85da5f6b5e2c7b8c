// Window creation, destruction, visibility, placement, texts, window
// values and relations.
#include "platform/gui/core/window.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/wide_text.h"
#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/window_manager_internal.h"

using namespace gui_internal;

namespace {

// Default top edge for top-level windows; with a 320-pixel screen the default height becomes 320 -
// 26 = 294.
constexpr int kDefaultTop = 26;  // below the navigation bar

// Returns null and sets ERROR_INVALID_WINDOW_HANDLE for an unknown handle, so callers can simply
// return FALSE.
std::shared_ptr<Window> LiveWindow(HWND hwnd) {
  auto w = Find(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Reads the client size and origin under the lock and marks sized_sent so ShowWindow does not send
// them again; the messages go out after the guard is released, so the procedure runs without the
// window manager's lock held.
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

// Validates the class and the parent or owner under the lock, fills in the record, allocates a
// handle, links it into its parent or the z-order, then sends WM_NCCREATE, WM_CREATE, WM_SIZE and
// WM_MOVE, registers top-level windows on the bus and finally shows the window if WS_VISIBLE was
// asked for.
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
    // A child needs a live parent that is not being destroyed; its menu argument becomes the
    // control id.
    if ((style & WS_CHILD) != 0) {
      Window* p = FindLocked(parent);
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
  // WS_VISIBLE is stripped so the window stays hidden during the creation messages; it is shown at
  // the end through ShowWindow, which sends WM_SHOWWINDOW.
  window->style = style & ~WS_VISIBLE;
  window->ex_style = ex_style;
  window->instance = instance;
  // Extra bytes sized by the class and zeroed; GetWindowLong and SetWindowLong read and write them
  // at non-negative indexes.
  window->extra.assign(static_cast<size_t>(window->cls->window_extra), 0);
  // Binds the window to the creating thread's queue; DestroyWindow and SetTimer compare against
  // it.
  window->queue = CurrentQueueShared();
  // Default placement for top-level windows: the area under the navigation
  // bar.
  if ((style & WS_CHILD) == 0) {
    if (x == CW_USEDEFAULT) {
      x = 0;
      y = kDefaultTop;
    }
    if (width == CW_USEDEFAULT) {
      // With both defaults, x = 0, y = 26, width = 240 - 0 = 240 and height = 320 - 26 = 294.
      width = GetSystemMetrics(SM_CXSCREEN) - x;
      height = GetSystemMetrics(SM_CYSCREEN) - y;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  // Negative sizes are clamped to zero, so the rectangle is never inverted: a width of -5 gives
  // right equal to x.
  window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};

  const HWND hwnd = AllocateHandle(window);
  if (hwnd == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  {
    Guard lock(Lock());
    window->cls->window_count++;
    if (window->parent != 0) {
      // A child goes to the end of its parent's children, a top-level window to the z-order and is
      // then raised.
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

  // A zero reply refuses creation: the window is marked destroying, gets only WM_NCDESTROY, is
  // unlinked from its parent and the z-order, and its handle released.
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
  // A reply of -1 to WM_CREATE runs the full DestroyWindow path, so the procedure also sees
  // WM_DESTROY.
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_CANCELLED);
    return 0;
  }
  {
    Guard lock(Lock());
    if (Window* w = FindLocked(hwnd)) w->created = true;
  }
  // The procedure may have destroyed the window during WM_CREATE; then creation reports failure.
  if (!IsWindow(hwnd)) return 0;  // destroyed itself while being created
  SendSizeAndMove(hwnd);
  if ((style & WS_CHILD) == 0) {
    // Only top-level windows are published on the bus, under the class name and the text held at
    // this point.
    bus::Register(hwnd, window->cls->name, window->text);
  }
  if ((style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

namespace {

// Sends WM_DESTROY to hwnd, destroys its children, then sends WM_NCDESTROY.
void DestroyTree(HWND hwnd) {
  // The shared pointer keeps the record alive across the messages below even after the handle is
  // released.
  std::shared_ptr<Window> w = Find(hwnd);
  if (!w) return;
  std::vector<HWND> owned;
  {
    Guard lock(Lock());
    // The destroying flag makes a second entry return at once, so a window reached twice, or
    // destroyed again from its own WM_DESTROY, is torn down only once.
    if (w->destroying) return;
    w->destroying = true;
    // Owned windows are found by scanning the z-order, which holds the top-level windows, and are
    // destroyed before their owner gets WM_DESTROY.
    for (HWND h : ZOrderLocked()) {
      Window* o = FindLocked(h);
      if (o != nullptr && o->owner == hwnd) owned.push_back(h);
    }
  }
  for (HWND h : owned) DestroyTree(h);

  KillTimersOf(hwnd);
  ForgetWindowInput(hwnd);
  SendMessageW(hwnd, WM_DESTROY, 0, 0);

  std::vector<HWND> children;
  {
    Guard lock(Lock());
    // Copied because each recursive DestroyTree erases the child from this list.
    children = w->children;
  }
  for (HWND c : children) DestroyTree(c);

  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  NotifyWindowDestroyed(hwnd);
  {
    Guard lock(Lock());
    if (Window* p = FindLocked(w->parent)) std::erase(p->children, hwnd);
    std::erase(ZOrderLocked(), hwnd);
    w->cls->window_count--;
  }
  if ((w->style & WS_CHILD) == 0) bus::Unregister(hwnd);
  ReleaseHandle(hwnd);
}

}  // namespace

// Only the owning thread may destroy a window; a window already being destroyed reports TRUE. It
// is hidden first, then the tree is destroyed, and if it or one of its descendants was active
// another top-level window is activated.
BOOL DestroyWindow(HWND hwnd) {
  auto w = LiveWindow(hwnd);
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
    was_active = w->queue->active == hwnd || IsDescendantLocked(hwnd, w->queue->active);
  }
  DestroyTree(hwnd);
  if (top_level && was_active) ActivateNextAfter(hwnd);
  NotifyShellChanged();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  if (hwnd == 0) return FALSE;
  if (Find(hwnd)) return TRUE;
  // A handle whose slot is neither 0 nor this process's slot is checked through the bus; anything
  // else unknown is not a window.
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

// Any command other than SW_HIDE and SW_MINIMIZE shows; the return value is the visibility before
// the call.
BOOL ShowWindow(HWND hwnd, int cmd) {
  auto w = LiveWindow(hwnd);
  if (!w) return FALSE;
  bool was_visible = false;
  bool show = cmd != SW_HIDE && cmd != SW_MINIMIZE;
  bool top_level = false;
  {
    Guard lock(Lock());
    was_visible = (w->style & WS_VISIBLE) != 0;
    top_level = (w->style & WS_CHILD) == 0;
  }
  // WM_SHOWWINDOW is sent only when visibility changes, before the style bit flips.
  if (was_visible != show) {
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    Guard lock(Lock());
    // Windows that show only with this one (its menu bar) appear and go
    // with it.
    std::vector<RECT> followers;
    // Only the screen areas of visible follower windows are invalidated here; their own style bits
    // are not changed.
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
  // A window that has not yet received WM_SIZE and WM_MOVE gets them on its first ShowWindow.
  if (!w->sized_sent) SendSizeAndMove(hwnd);
  if (top_level) {
    // Showing a top-level window activates it unless SW_SHOWNA or SW_SHOWNOACTIVATE; hiding a
    // visible active one passes activation on.
    if (show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) {
      Activate(hwnd, WA_ACTIVE);
    } else if (!show && was_visible) {
      bool was_active = false;
      {
        Guard lock(Lock());
        was_active = w->queue->active == hwnd;
      }
      if (was_active) ActivateNextAfter(hwnd);
    }
    NotifyShellChanged();
  } else if (!show) {
    // A hidden window keeps no focus.
    HWND focus = GetFocus();
    bool inside = false;
    {
      Guard lock(Lock());
      inside = focus == hwnd || IsDescendantLocked(hwnd, focus);
    }
    if (inside) SetFocus(0);
  }
  return was_visible ? TRUE : FALSE;
}

// Example: rect {10,20,110,70} with SWP_NOSIZE and x = 30, y = 20 is offset by 20 to
// {30,20,130,70}, so moved is true and sized is false.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags) {
  auto w = LiveWindow(hwnd);
  if (!w) return FALSE;
  bool moved = false;
  bool sized = false;
  RECT new_rect{};
  {
    Guard lock(Lock());
    RECT old_visible = VisibleWindowRectLocked(*w);
    RECT r = w->rect;
    if ((flags & SWP_NOMOVE) == 0) OffsetRect(&r, x - r.left, y - r.top);
    if ((flags & SWP_NOSIZE) == 0) {
      r.right = r.left + std::max(0, width);
      r.bottom = r.top + std::max(0, height);
    }
    moved = r.left != w->rect.left || r.top != w->rect.top;
    sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
            (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    new_rect = r;
    // For a child, HWND_TOP and HWND_TOPMOST move it to the end of its siblings and HWND_BOTTOM to
    // the front; other values keep the order. A top-level window goes to the front of the z-order
    // on HWND_BOTTOM and is raised on anything else.
    if ((flags & SWP_NOZORDER) == 0) {
      if ((w->style & WS_CHILD) != 0) {
        if (Window* p = FindLocked(w->parent)) {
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
    // The old area is repainted unless SWP_NOREDRAW, but hiding always repaints it; the new area
    // follows SWP_NOREDRAW alone.
    if ((flags & SWP_NOREDRAW) == 0 || (flags & SWP_HIDEWINDOW) != 0) {
      InvalidateScreenLocked(old_visible);
    }
    if ((flags & SWP_NOREDRAW) == 0) InvalidateScreenLocked(VisibleWindowRectLocked(*w));
  }
  // WM_WINDOWPOSCHANGED is always sent with the final rectangle; WM_MOVE and WM_SIZE follow only
  // when position or size actually changed.
  WINDOWPOS pos{hwnd, insert_after, new_rect.left, new_rect.top, new_rect.right - new_rect.left,
                new_rect.bottom - new_rect.top, flags};
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(new_rect.left, new_rect.top));
  if (sized) {
    RECT client{};
    {
      Guard lock(Lock());
      // The client size is read again under the lock because the procedure ran during the earlier
      // messages.
      if (Window* cur = FindLocked(hwnd)) client = ClientRectLocked(*cur);
    }
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  }
  if ((flags & SWP_SHOWWINDOW) != 0 && (w->style & WS_CHILD) == 0 && (flags & SWP_NOACTIVATE) == 0) {
    Activate(hwnd, WA_ACTIVE);
  }
  if ((flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0) NotifyShellChanged();
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // Never changes z-order or activation; repaint FALSE maps to SWP_NOREDRAW.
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

// A zero handle stands for the screen, with origin (0,0). From a client origin at (10,40) to one
// at (0,26), dx = 10 and dy = 14; the return packs dx in the low word and dy in the high word. An
// unknown handle returns 0 with the points untouched.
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
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND WindowFromPoint(POINT p) {
  Guard lock(Lock());
  auto order = PaintOrderLocked();
  // Walks the paint order from its end, so the last window painted that contains the point wins.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    RECT v = VisibleWindowRectLocked(**it);
    if (PtInRect(&v, p)) return (*it)->hwnd;
  }
  return 0;
}

// The point is in the parent's client coordinates; 0 is returned outside the client area, children
// are tried from the end of the list, and the parent itself is returned when no child rectangle
// holds the point.
HWND ChildWindowFromPoint(HWND parent, POINT p) {
  Guard lock(Lock());
  Window* w = FindLocked(parent);
  if (w == nullptr) return 0;
  RECT c = ClientRectLocked(*w);
  if (!PtInRect(&c, p)) return 0;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* ch = FindLocked(*it);
    if (ch != nullptr && PtInRect(&ch->rect, p)) return ch->hwnd;
  }
  return parent;
}

// ---- texts ------------------------------------------------------------------------

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!Find(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A null text is sent as an empty string; any nonzero reply to WM_SETTEXT counts as success.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u"")) != 0 ? TRUE
                                                                                                        : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int buffer_chars) {
  if (buffer == nullptr || buffer_chars <= 0) return 0;
  // Terminated first, so the caller sees an empty string on every failure path.
  buffer[0] = 0;
  if (Find(hwnd)) {
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(buffer_chars),
                                         reinterpret_cast<LPARAM>(buffer)));
  }
  if (auto foreign = bus::Lookup(hwnd)) {
    // Windows of other processes answer from the bus title, truncated to leave room for the
    // terminator: a 10-character title in a 4-character buffer copies 3.
    const size_t n = std::min(foreign->title.size(), static_cast<size_t>(buffer_chars - 1));
    foreign->title.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

int GetWindowTextLengthW(HWND hwnd) {
  if (Find(hwnd)) return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
  if (auto foreign = bus::Lookup(hwnd)) return static_cast<int>(foreign->title.size());
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int buffer_chars) {
  if (buffer == nullptr || buffer_chars <= 0) return 0;
  std::u16string name;
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w != nullptr) name = w->cls->name;
  }
  // For an unknown handle the name stays empty, so an empty string and 0 are returned without
  // setting an error.
  if (name.empty()) {
    if (auto foreign = bus::Lookup(hwnd)) name = foreign->class_name;
  }
  const size_t n = std::min(name.size(), static_cast<size_t>(buffer_chars - 1));
  name.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// ---- window values -----------------------------------------------------------------

namespace {

// Reads a pointer-sized or 32-bit value. *ok false for a bad index.
LONG_PTR ReadValueLocked(Window& w, int index, size_t size, bool* ok) {
  *ok = true;
  // Fixed indexes are answered first, then the window's value handler, which may claim, reject or
  // pass on the index, and last the extra bytes.
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w.proc);
    case GWL_HINSTANCE: return static_cast<LONG_PTR>(w.instance);
    case GWL_HWNDPARENT: return static_cast<LONG_PTR>((w.style & WS_CHILD) != 0 ? w.parent : w.owner);
    case GWL_ID: return static_cast<LONG_PTR>(w.id);
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w.style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w.ex_style));
    case GWL_USERDATA: return w.user_data;
    default: break;
  }
  if (w.value_handler != nullptr) {
    LONG_PTR kept = 0;
    switch (w.value_handler->ReadValue(index, size, &kept)) {
      case ValueAccess::kDone: return kept;
      case ValueAccess::kInvalidIndex: *ok = false; return 0;
      case ValueAccess::kNotOwned: break;
    }
  }
  // The whole value must fit in the extra bytes: with 8 bytes, index 4 and size 4 is read, index 4
  // and size 8 fails; memcpy allows unaligned offsets.
  if (index >= 0 && static_cast<size_t>(index) + size <= w.extra.size()) {
    if (size == sizeof(LONG)) {
      LONG v;
      std::memcpy(&v, w.extra.data() + index, sizeof v);
      return v;
    }
    LONG_PTR v;
    std::memcpy(&v, w.extra.data() + index, sizeof v);
    return v;
  }
  *ok = false;
  return 0;
}

// Reading the previous value first also validates the index, so an unknown index writes nothing
// and returns 0 with ERROR_INVALID_INDEX.
LONG_PTR WriteValue(HWND hwnd, int index, LONG_PTR value, size_t size) {
  DWORD old_style = 0, new_style = 0;
  bool style_changed = false;
  LONG_PTR previous = 0;
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    bool ok = true;
    previous = ReadValueLocked(*w, index, size, &ok);
    if (!ok) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    switch (index) {
      case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
      case GWL_HINSTANCE: w->instance = static_cast<HINSTANCE>(value); break;
      case GWL_HWNDPARENT:
        // On a child the write is ignored; the returned previous value is the parent.
        if ((w->style & WS_CHILD) == 0) w->owner = static_cast<HWND>(value);
        break;
      case GWL_ID: w->id = static_cast<UINT_PTR>(value); break;
      case GWL_STYLE:
        old_style = w->style;
        w->style = static_cast<DWORD>(value);
        new_style = w->style;
        style_changed = old_style != new_style;
        break;
      case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); break;
      case GWL_USERDATA: w->user_data = value; break;
      default:
        // The handler owns the index only when its ReadValue reports kDone; otherwise the bytes go
        // to the extra area whose range was already checked.
        if (LONG_PTR unused = 0;
            w->value_handler != nullptr && w->value_handler->ReadValue(index, size, &unused) == ValueAccess::kDone) {
          w->value_handler->WriteValue(index, size, value);
        } else if (size == sizeof(LONG)) {
          LONG v = static_cast<LONG>(value);
          std::memcpy(w->extra.data() + index, &v, sizeof v);
        } else {
          std::memcpy(w->extra.data() + index, &value, sizeof value);
        }
        break;
    }
    // Only changes to the scroll bars, border or visibility repaint the window's screen area.
    if (style_changed && ((old_style ^ new_style) & (WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_VISIBLE)) != 0) {
      InvalidateScreenLocked(VisibleWindowRectLocked(*w));
    }
  }
  // WM_STYLECHANGED goes out after the lock is released, carrying the old and new styles, with
  // GWL_STYLE in wParam.
  if (style_changed) {
    struct {
      DWORD old_style;
      DWORD new_style;
    } change{old_style, new_style};
    SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
  }
  return previous;
}

}  // namespace

LONG GetWindowLongW(HWND hwnd, int index) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Procedures do not fit a LONG on this host.
  if (index == GWL_WNDPROC) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  bool ok = true;
  LONG_PTR v = ReadValueLocked(*w, index, sizeof(LONG), &ok);
  if (!ok) SetLastError(ERROR_INVALID_INDEX);
  // Values are truncated to 32 bits; a failure also returns 0, so only the last error tells it
  // apart from a stored zero.
  return static_cast<LONG>(v);
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  if (index == GWL_WNDPROC) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // The LONG is sign-extended to LONG_PTR, and the previous value comes back truncated.
  return static_cast<LONG>(WriteValue(hwnd, index, value, sizeof(LONG)));
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  bool ok = true;
  LONG_PTR v = ReadValueLocked(*w, index, sizeof(LONG_PTR), &ok);
  if (!ok) SetLastError(ERROR_INVALID_INDEX);
  return v;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  return WriteValue(hwnd, index, value, sizeof(LONG_PTR));
}

// ---- relations -------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return 0;
  // A child reports its parent, a top-level window its owner.
  return (w->style & WS_CHILD) != 0 ? w->parent : w->owner;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Guard lock(Lock());
  return IsDescendantLocked(parent, hwnd) ? TRUE : FALSE;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // GW_CHILD returns the front of the children list, which HWND_BOTTOM moves to and HWND_TOP moves
  // away from.
  if (cmd == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (cmd == GW_OWNER) return (w->style & WS_CHILD) != 0 ? 0 : w->owner;
  // Siblings: children of the parent in creation order; top-level windows
  // from the topmost down.
  std::vector<HWND> siblings;
  if ((w->style & WS_CHILD) != 0) {
    if (Window* p = FindLocked(w->parent)) siblings = p->children;
  } else {
    // Reversed so the first top-level sibling is the topmost.
    siblings.assign(ZOrderLocked().rbegin(), ZOrderLocked().rend());
  }
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return siblings.empty() ? 0 : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? 0 : siblings.back();
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.end() || it == siblings.begin()) ? 0 : *(it - 1);
    default: return 0;
  }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return 0;
  // Any flag other than GA_PARENT returns the top-level window.
  if (flags == GA_PARENT) return (w->style & WS_CHILD) != 0 ? w->parent : 0;
  return TopLevelOfLocked(hwnd);
}

namespace {
// Checks all direct children before searching any deeper, so a direct child wins over a nested
// match; the caller must hold the lock.
HWND FindChildById(Window& w, UINT_PTR id) {
  for (HWND c : w.children) {
    Window* ch = FindLocked(c);
    if (ch == nullptr) continue;
    if (ch->id == id) return c;
  }
  for (HWND c : w.children) {
    Window* ch = FindLocked(c);
    if (ch == nullptr) continue;
    if (HWND deeper = FindChildById(*ch, id)) return deeper;
  }
  return 0;
}
}  // namespace

HWND GetDlgItem(HWND parent, int id) {
  Guard lock(Lock());
  Window* w = FindLocked(parent);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The id goes through UINT, so -1 becomes 0xFFFFFFFF rather than a sign-extended value.
  return FindChildById(*w, static_cast<UINT_PTR>(static_cast<UINT>(id)));
}

int GetDlgCtrlID(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  // Top-level windows report 0.
  return w != nullptr && (w->style & WS_CHILD) != 0 ? static_cast<int>(w->id) : 0;
}

namespace {
// Depth-first pre-order: each child is followed by its own descendants.
void CollectDescendants(HWND hwnd, std::vector<HWND>& out) {
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return;
  for (HWND c : w->children) {
    out.push_back(c);
    CollectDescendants(c, out);
  }
}
}  // namespace

// The list is taken under the lock and the callback runs without it; windows destroyed by earlier
// callbacks are skipped, and a FALSE from the callback stops the walk and returns FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
  if (proc == nullptr) return FALSE;
  std::vector<HWND> all;
  {
    Guard lock(Lock());
    CollectDescendants(parent, all);
  }
  for (HWND h : all) {
    if (!IsWindow(h)) continue;
    if (!proc(h, lparam)) return FALSE;
  }
  return TRUE;
}

HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name) {
  {
    Guard lock(Lock());
    auto& z = ZOrderLocked();
    // Local top-level windows are searched topmost first, skipping ones being destroyed; a null
    // argument matches anything, the class compares case-insensitively and the title exactly. Only
    // then is the bus asked.
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
      Window* w = FindLocked(*it);
      if (w == nullptr || w->destroying) continue;
      if (class_name != nullptr && !EqualsNoCase(w->cls->name, class_name)) continue;
      if (window_name != nullptr && w->text != window_name) continue;
      return w->hwnd;
    }
  }
  if (auto foreign = bus::Find(class_name, window_name)) return foreign->hwnd;
  return 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id) {
  if (Find(hwnd)) {
    if (process_id != nullptr) *process_id = static_cast<DWORD>(getpid());
    // Any known window reports 1 as its thread id; the process id is this process for local
    // windows and the bus value for foreign ones.
    return 1;
  }
  if (auto foreign = bus::Lookup(hwnd)) {
    if (process_id != nullptr) *process_id = foreign->pid;
    return 1;
  }
  if (process_id != nullptr) *process_id = 0;
  return 0;
}

int GetSystemMetrics(int index) {
  // Metrics of a fixed 240 by 320 screen; an unknown index returns 0.
  switch (index) {
    case SM_CXSCREEN: return 240;
    case SM_CYSCREEN: return 320;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 13;
    case SM_CYCAPTION: return 26;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 13;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CYMENU: return 26;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 8;
    case SM_CXEDGE:
    case SM_CYEDGE: return 1;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
  }
}
