// Focus, capture, enabling, activation and the translation of screen input
// into messages.
#include "platform/gui/core/input.h"

#include <cstdlib>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/invalidate.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_record.h"
#include "platform/gui/core/thread_queue.h"
#include "platform/gui/core/input_internal.h"
#include "platform/gui/core/window_events.h"

using namespace gui_internal;

namespace {

// The top-level window in front of the screen. Activate and SetForegroundWindow set it,
// ActivateNextAfter clears it, and InputQueue routes screen input to its thread's queue. It may
// name a window that is gone, so readers look it up before using it.
HWND g_foreground = 0;  // guarded by Lock()
// Fallback queue for screen input when the foreground window has no live queue. It is held weakly,
// so this pointer does not keep the queue alive.
std::weak_ptr<ThreadQueue> g_screen_queue;

// A second down counts as a double tap when it lands on the same window within 500 ms and within 4
// pixels on each axis of the previous down. Example: a down at (10,10) at t=1000, then one at
// (13,8) at t=1400: dx 3, dy 2, 400 ms, so the second becomes WM_LBUTTONDBLCLK if the class has
// CS_DBLCLKS.
constexpr std::uint64_t kDoubleTapMs = 500;
constexpr int kDoubleTapDistance = 4;

bool IsToolWindowLocked(const Window& w) { return (w.ex_style & WS_EX_TOOLWINDOW) != 0; }

// The window that takes a pointer event at a screen point, or 0 when the
// event is to be dropped (a disabled top-level window).
HWND PointerTargetLocked(POINT p) {
  // The paint order is walked from its end, so the window painted last (the frontmost) is tested
  // first. Windows marked passes_taps are skipped, so a tap on one reaches whatever lies behind
  // it.
  auto order = PaintOrderLocked();
  Window* hit = nullptr;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if ((*it)->passes_taps) continue;
    RECT v = VisibleWindowRectLocked(**it);
    if (PtInRect(&v, p)) {
      hit = *it;
      break;
    }
  }
  // A disabled child passes the tap to its nearest enabled ancestor.
  while (hit != nullptr && !IsEnabledLocked(*hit) && (hit->style & WS_CHILD) != 0) hit = FindLocked(hit->parent);
  // After climbing, a disabled window that is not a child (or a child whose parent is missing)
  // drops the event. The top-level window must also be enabled, so an enabled child inside a
  // disabled top-level window takes nothing.
  if (hit == nullptr || !IsEnabledLocked(*hit)) return 0;
  Window* top = FindLocked(TopLevelOfLocked(hit->hwnd));
  if (top == nullptr || !IsEnabledLocked(*top)) return 0;
  // Shell bars of a window that a modal dialog disabled take no taps.
  if (IsToolWindowLocked(*top) && top->owner != 0) {
    // An owned tool window whose owner is disabled drops the tap, even when the tool window itself
    // is enabled.
    Window* owner = FindLocked(top->owner);
    if (owner != nullptr && !IsEnabledLocked(*owner)) return 0;
  }
  return hit->hwnd;
}

// Converts a screen point to the window's client coordinates, packed as two signed 16-bit halves;
// 0 when the window is gone. Example: client origin (100,50) and a tap at (90,60) give x -10, y
// 10, and GET_X_LPARAM recovers -10.
LPARAM ClientPointLocked(HWND hwnd, POINT screen) {
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return 0;
  POINT o = ClientOriginScreenLocked(*w);
  return MAKELPARAM(screen.x - o.x, screen.y - o.y);
}

}  // namespace

UINT GetDoubleClickTime() { return static_cast<UINT>(kDoubleTapMs); }

namespace gui_internal {

// Input goes first to the foreground window's queue if it is alive, then to the screen queue, then
// to the caller's own queue. The global lock is released before the weak pointer is locked.
std::shared_ptr<ThreadQueue> InputQueue() {
  {
    Guard lock(Lock());
    if (Window* w = FindLocked(g_foreground); w != nullptr && w->queue->alive) return w->queue;
  }
  if (auto q = g_screen_queue.lock(); q && q->alive) return q;
  return CurrentQueueShared();
}

void SetScreenQueue(std::shared_ptr<ThreadQueue> q) { g_screen_queue = q; }

// The event is queued raw under the queue's own mutex. TranslateInput turns it into a message
// later, inside that thread's NextMessage. Wake runs after the mutex is released, so a thread
// blocked waiting for activity comes round to take it.
void PushInput(const InputEvent& ev) {
  auto q = InputQueue();
  {
    std::lock_guard lock(q->m);
    q->input.push_back(ev);
  }
  q->Wake();
}

// Clears every per-queue reference to the dying window. WM_CAPTURECHANGED is sent only after the
// lock is dropped, so the window procedure runs without the lock held.
void ForgetWindowInput(HWND hwnd) {
  HWND lost_capture = 0;
  {
    Guard lock(Lock());
    auto w = FindLocked(hwnd);
    if (w == nullptr) return;
    ThreadQueue& q = *w->queue;
    if (q.focus == hwnd) q.focus = 0;
    if (q.capture == hwnd) {
      q.capture = 0;
      lost_capture = hwnd;
    }
    if (q.pressed == hwnd) q.pressed = 0;
    if (q.last_down_window == hwnd) q.last_down_window = 0;
  }
  if (lost_capture != 0) SendMessageW(lost_capture, WM_CAPTURECHANGED, 0, 0);
}

void Activate(HWND hwnd, WORD how) {
  HWND old = 0;
  std::shared_ptr<ThreadQueue> q;
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    // Child windows and tool windows are never activated; the call returns without any effect.
    if (w == nullptr || (w->style & WS_CHILD) != 0 || IsToolWindowLocked(*w)) return;
    q = w->queue;
    old = q->active;
    RaiseLocked(hwnd);
    g_foreground = hwnd;
    q->active = hwnd;
    // Raising may bring the window (and what it owns) over others.
    InvalidateScreenLocked(VisibleWindowRectLocked(*w), 0);
    // Only windows whose direct owner is hwnd are repainted here; windows owned through another
    // owner are not visited.
    for (HWND h : ZOrderLocked()) {
      Window* o = FindLocked(h);
      if (o != nullptr && o->owner == hwnd) InvalidateScreenLocked(VisibleWindowRectLocked(*o), 0);
    }
  }
  // Messages go out only when activation moves. Activating the already-active window still raises
  // and repaints it. The old window gets WA_INACTIVE with the new window in lParam, and the new
  // window gets `how` with the old one. old is checked with IsWindow because it may have died
  // meanwhile.
  if (old != hwnd) {
    if (old != 0 && IsWindow(old)) SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), static_cast<LPARAM>(hwnd));
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(how, 0), static_cast<LPARAM>(old));
  }
  NotifyShellChanged();
}

// Uses the calling thread's queue, not the queue of `gone`. The owner of `gone` is preferred when
// it is visible, enabled and not being destroyed. Otherwise the frontmost visible, non-tool window
// of this queue is chosen. When no window qualifies, only the shell is notified.
void ActivateNextAfter(HWND gone) {
  HWND next = 0;
  {
    Guard lock(Lock());
    ThreadQueue& q = CurrentQueue();
    if (q.active == gone) q.active = 0;
    if (g_foreground == gone) g_foreground = 0;
    Window* g = FindLocked(gone);
    HWND owner = g != nullptr ? g->owner : 0;
    Window* o = FindLocked(owner);
    if (o != nullptr && IsVisibleLocked(*o) && IsEnabledLocked(*o) && !o->destroying) {
      next = owner;
    } else {
      auto& z = ZOrderLocked();
      for (auto it = z.rbegin(); it != z.rend(); ++it) {
        Window* w = FindLocked(*it);
        if (w == nullptr || *it == gone || w->destroying || IsToolWindowLocked(*w) || !IsVisibleLocked(*w) ||
            w->queue.get() != &q)
          continue;
        next = *it;
        break;
      }
    }
  }
  if (next != 0) {
    Activate(next, WA_ACTIVE);
  } else {
    NotifyShellChanged();
  }
}

bool TranslateInput(ThreadQueue& q, const InputEvent& ev, MSG* out) {
  *out = MSG{};
  out->pt = ev.pt;
  out->time = static_cast<DWORD>(ev.time);
  using Kind = InputEvent::Kind;
  switch (ev.kind) {
    case Kind::kDown:
    case Kind::kMove:
    case Kind::kUp: {
      // With target 0 this only continues a thumb drag already in progress, so the drag gets the
      // event before any hit testing.
      if (HandleScrollBarInput(ev, 0)) return false;
      HWND target = 0;
      HWND activate = 0;
      HWND dismiss = 0;
      {
        Guard lock(Lock());
        // Capture overrides hit testing only while the capture window still exists.
        if (q.capture != 0 && FindLocked(q.capture) != nullptr) {
          target = q.capture;
        } else {
          target = PointerTargetLocked(ev.pt);
        }
        if (target == 0) {
          // A dropped up event still clears button_down, so later moves do not report MK_LBUTTON.
          if (ev.kind == Kind::kUp) q.button_down = false;
          return false;
        }
        // A tap outside an open popup closes it and goes no further.
        const HWND popup = q.outside_tap_popup;
        const HWND popup_owner = q.outside_tap_owner;
        // A down dismisses the popup when the popup still exists and the target is neither the
        // popup, its owner, nor a descendant of either. The dismiss message goes to the owner, not
        // to the popup.
        if (ev.kind == Kind::kDown && popup != 0 && FindLocked(popup) != nullptr && target != popup &&
            !IsDescendantLocked(popup, target) && target != popup_owner && !IsDescendantLocked(popup_owner, target)) {
          dismiss = popup_owner;
        }
        if (ev.kind == Kind::kDown) {
          Window* top = FindLocked(TopLevelOfLocked(target));
          // A down on a non-tool top-level window that is not active activates it with
          // WA_CLICKACTIVE. The activation runs after the lock is released.
          if (top != nullptr && !IsToolWindowLocked(*top) && top->hwnd != q.active) activate = top->hwnd;
        }
      }
      if (dismiss != 0) {
        SendMessageW(dismiss, kOutsideTapMessage, 0, 0);
        return false;
      }
      if (activate != 0) Activate(activate, WA_CLICKACTIVE);
      // The second scroll bar check is made only for downs, now with a real target and after
      // activation.
      if (ev.kind == Kind::kDown && HandleScrollBarInput(ev, target)) return false;
      Guard lock(Lock());
      // The target is looked up again because Activate, SendMessageW and the scroll bar handler
      // ran without the lock and may have destroyed it.
      if (FindLocked(target) == nullptr) return false;
      out->hwnd = target;
      out->lParam = ClientPointLocked(target, ev.pt);
      if (ev.kind == Kind::kDown) {
        Window* w = FindLocked(target);
        const bool dbl = (w->cls->style & CS_DBLCLKS) != 0 && q.last_down_window == target &&
                         ev.time - q.last_down_time <= kDoubleTapMs &&
                         std::abs(ev.pt.x - q.last_down_pt.x) <= kDoubleTapDistance &&
                         std::abs(ev.pt.y - q.last_down_pt.y) <= kDoubleTapDistance;
        out->message = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        out->wParam = MK_LBUTTON;
        // After a double tap the remembered window is cleared, so a third quick tap starts a new
        // pair instead of producing another double.
        q.last_down_window = dbl ? 0 : target;
        q.last_down_time = ev.time;
        q.last_down_pt = ev.pt;
        q.pressed = target;
        q.button_down = true;
      } else if (ev.kind == Kind::kMove) {
        out->message = WM_MOUSEMOVE;
        out->wParam = q.button_down ? MK_LBUTTON : 0;
      } else {
        out->message = WM_LBUTTONUP;
        out->wParam = 0;
        q.button_down = false;
      }
      return true;
    }
    case Kind::kHold: {
      HWND pressed = 0;
      {
        Guard lock(Lock());
        pressed = q.pressed;
        // A hold produces no message. It only runs the tap_and_hold hook, and only while the
        // button pressed on a live window is still down.
        if (FindLocked(pressed) == nullptr || !q.button_down) return false;
      }
      if (GetHooks().tap_and_hold) GetHooks().tap_and_hold(pressed, ev.pt);
      return false;
    }
    case Kind::kChar:
    case Kind::kKeyDown:
    case Kind::kKeyUp: {
      Guard lock(Lock());
      // Shift and control state comes from key down and key up events only; character events leave
      // it unchanged.
      if (ev.kind != Kind::kChar && ev.code == VK_SHIFT) q.shift_down = ev.kind == Kind::kKeyDown;
      if (ev.kind != Kind::kChar && ev.code == VK_CONTROL) q.control_down = ev.kind == Kind::kKeyDown;
      // Keys go to the focus window; when no window has focus, they go to the active window.
      HWND target = q.focus != 0 ? q.focus : q.active;
      Window* w = FindLocked(target);
      if (w == nullptr || !IsEnabledLocked(*w)) return false;
      Window* top = FindLocked(TopLevelOfLocked(target));
      if (top == nullptr || !IsEnabledLocked(*top)) return false;
      out->hwnd = target;
      out->message = ev.kind == Kind::kChar ? WM_CHAR : ev.kind == Kind::kKeyDown ? WM_KEYDOWN : WM_KEYUP;
      out->wParam = ev.code;
      // Bits 0–15 carry a repeat count of 1. A key up also sets bits 30 and 31 (previous state
      // down, key being released).
      out->lParam = ev.kind == Kind::kKeyUp ? static_cast<LPARAM>(0xC0000001) : 1;
      return true;
    }
  }
  return false;
}

namespace {

void ActivateShown(HWND hwnd) { Activate(hwnd, WA_ACTIVE); }

// A hidden window keeps no focus.
void ForgetFocusOfHidden(HWND hwnd) {
  // GetFocus takes the lock itself, so it is called before the lock is taken. Likewise SetFocus(0)
  // runs after the lock is released.
  const HWND focus = GetFocus();
  bool inside = false;
  {
    Guard lock(Lock());
    inside = focus == hwnd || IsDescendantLocked(hwnd, focus);
  }
  if (inside) SetFocus(0);
}

// Runs during static initialization of this file and wires four window event hooks to the
// functions above; the bool exists only for that side effect.
[[maybe_unused]] const bool g_installed = [] {
  WindowEvents& events = GetWindowEvents();
  events.destroying = ForgetWindowInput;
  events.activated = ActivateShown;
  events.left = ActivateNextAfter;
  events.child_hidden = ForgetFocusOfHidden;
  return true;
}();

}  // namespace

}  // namespace gui_internal

// `changed` is true when the current disabled state differs from the one requested (for example,
// disabled and enable TRUE). Focus is released when it is on hwnd or inside it, but capture only
// when it is on hwnd itself. The return value reports the disabled state before the call.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool was_disabled = false;
  bool changed = false;
  bool release_focus = false;
  bool release_capture = false;
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    was_disabled = (w->style & WS_DISABLED) != 0;
    changed = was_disabled == (enable != FALSE);
    if (changed) {
      if (enable) {
        w->style &= ~WS_DISABLED;
      } else {
        w->style |= WS_DISABLED;
        release_focus = w->queue->focus == hwnd || IsDescendantLocked(hwnd, w->queue->focus);
        release_capture = w->queue->capture == hwnd;
      }
    }
  }
  if (changed) {
    if (release_focus) SetFocus(0);
    if (release_capture) ReleaseCapture();
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  return w != nullptr && IsEnabledLocked(*w) ? TRUE : FALSE;
}

// Works in two locked phases. Activating the top-level window sends WM_ACTIVATE, whose handler may
// move the focus, so the focus is read again afterwards. A dead window sets
// ERROR_INVALID_WINDOW_HANDLE. A window of another thread, a disabled one or one being destroyed
// sets ERROR_ACCESS_DENIED.
HWND SetFocus(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  HWND old = 0;
  HWND activate = 0;
  {
    Guard lock(Lock());
    old = q.focus;
    if (hwnd != 0) {
      Window* w = FindLocked(hwnd);
      if (w == nullptr || w->queue.get() != &q || !IsEnabledLocked(*w) || w->destroying) {
        SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
        return 0;
      }
      // Focusing the window that already has focus returns at once and sends no messages.
      if (hwnd == old) return old;
      HWND top = TopLevelOfLocked(hwnd);
      Window* t = FindLocked(top);
      if (t != nullptr && !IsToolWindowLocked(*t) && q.active != top) activate = top;
    }
  }
  if (activate != 0) Activate(activate, WA_ACTIVE);
  {
    Guard lock(Lock());
    old = q.focus;
    if (hwnd == old) return old;
    q.focus = hwnd;
  }
  if (old != 0 && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, static_cast<WPARAM>(hwnd), 0);
  bool still = false;
  {
    Guard lock(Lock());
    // A WM_KILLFOCUS handler may move the focus elsewhere; WM_SETFOCUS is then not sent to hwnd.
    still = q.focus == hwnd;
  }
  if (hwnd != 0 && still) SendMessageW(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  Guard lock(Lock());
  return CurrentQueue().focus;
}

HWND SetCapture(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  HWND old = 0;
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    // Fails with 0 and no last error for a dead window or one of another thread. A caller cannot
    // tell this from success with no previous capture.
    if (w == nullptr || w->queue.get() != &q) return 0;
    old = q.capture;
    q.capture = hwnd;
  }
  // The loser is told only when it differs from the new capture, and it receives the new window in
  // lParam.
  if (old != 0 && old != hwnd) SendMessageW(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  ThreadQueue& q = CurrentQueue();
  HWND old = 0;
  {
    Guard lock(Lock());
    old = q.capture;
    q.capture = 0;
  }
  if (old != 0) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  Guard lock(Lock());
  return CurrentQueue().capture;
}

HWND GetActiveWindow() {
  Guard lock(Lock());
  return CurrentQueue().active;
}

HWND SetActiveWindow(HWND hwnd) {
  // The previous active window is read before hwnd is checked. Activate may still ignore a child
  // or tool window, yet the call returns old.
  HWND old = GetActiveWindow();
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w == nullptr || w->queue.get() != &CurrentQueue()) return 0;
  }
  Activate(hwnd, WA_ACTIVE);
  return old;
}

namespace {

// A window disabled by a modal dialog it owns is brought forward as that
// dialog: the topmost visible, enabled window that it owns, directly or
// through others. The window itself when it is enabled or owns none.
// REQUIRES: Lock() held.
HWND ActivePopupLocked(HWND top) {
  // Scans from front to back and skips windows marked follows_owner. For each remaining candidate
  // it walks the owner chain, so a dialog owned by a dialog of `top` still counts.
  const Window* window = FindLocked(top);
  if (window == nullptr || (window->style & WS_DISABLED) == 0) return top;
  const std::vector<HWND>& order = ZOrderLocked();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Window* candidate = FindLocked(*it);
    if (candidate == nullptr || candidate->follows_owner) continue;
    if ((candidate->style & WS_VISIBLE) == 0 || (candidate->style & WS_DISABLED) != 0) continue;
    for (const Window* owner = FindLocked(candidate->owner); owner != nullptr; owner = FindLocked(owner->owner)) {
      if (owner->hwnd == top) return candidate->hwnd;
    }
  }
  return top;
}

}  // namespace

// For a local window, the front popup of its top-level window is used. On the same thread it is
// fully activated. For another thread, WM_NULL is posted to wake it, and the window is raised and
// made foreground here without sending WM_ACTIVATE. A handle from another bus slot is forwarded
// over the bus.
BOOL SetForegroundWindow(HWND hwnd) {
  auto w = Find(hwnd);
  if (w) {
    HWND top;
    {
      Guard lock(Lock());
      top = ActivePopupLocked(TopLevelOfLocked(hwnd));
    }
    if (w->queue.get() == &CurrentQueue()) {
      Activate(top, WA_ACTIVE);
    } else {
      // Another thread activates its own window.
      PostMessageW(top, WM_NULL, 0, 0);
      Guard lock(Lock());
      g_foreground = top;
      RaiseLocked(top);
    }
    return TRUE;
  }
  if (bus::SlotOfHandle(hwnd) != 0 && bus::SlotOfHandle(hwnd) != bus::Slot()) {
    return bus::Foreground(hwnd) ? TRUE : FALSE;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

HWND GetForegroundWindow() {
  Guard lock(Lock());
  // Returns 0 once the foreground window has died, even though the stored handle remains set.
  return FindLocked(g_foreground) != nullptr ? g_foreground : 0;
}

// Only shift and control are tracked. A key that is down returns 0x8000 (high bit set); any other
// key returns 0.
SHORT GetKeyState(int virtual_key) {
  Guard lock(Lock());
  ThreadQueue& q = CurrentQueue();
  if (virtual_key == static_cast<int>(VK_SHIFT)) return q.shift_down ? static_cast<SHORT>(0x8000) : 0;
  if (virtual_key == static_cast<int>(VK_CONTROL)) return q.control_down ? static_cast<SHORT>(0x8000) : 0;
  return 0;
}
