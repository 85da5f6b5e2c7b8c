// The window manager's own state: the window table, window classes, the
// per-thread queues and the screen geometry of windows. Private to
// platform/gui; nothing outside this folder includes it.
//
// Locking: one recursive lock (Lock()) guards the table, the classes, the
// z-order and every Window's fields. It is never held while a window
// procedure runs: callers copy what they need, unlock, then call.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/gui_types.h"
#include "platform/gui/core/display_services.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window_manager_services.h"

namespace gui_internal {

std::recursive_mutex& Lock();
using Guard = std::lock_guard<std::recursive_mutex>;

// ---- clock ----------------------------------------------------------------
// Milliseconds of the window system's clock (steady, plus the offset tests
// add to it).

// ---- classes ----------------------------------------------------------------
struct WindowClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = 0;
  HICON icon = 0;
  HBRUSH background = 0;
  ATOM atom = 0;
  int window_count = 0;
};
// Looks the class up by name (case-insensitive); runs the layers' class
// registrars first (window_manager_services.h). REQUIRES: Lock() held.
std::shared_ptr<WindowClass> FindClassLocked(std::u16string_view name);

// ---- queues -----------------------------------------------------------------
struct SentMessage {
  HWND hwnd = 0;
  UINT msg = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  LRESULT result = 0;
  std::atomic<bool> done{false};
  int sender_wake_fd = -1;
};

struct InputEvent {
  enum class Kind { kDown, kMove, kUp, kHold, kChar, kKeyDown, kKeyUp };
  Kind kind = Kind::kDown;
  POINT pt;          // screen point for pointer events
  UINT code = 0;     // character or virtual key
  std::uint64_t time = 0;
};

struct TimerEntry {
  HWND hwnd = 0;
  UINT_PTR id = 0;
  UINT period = 0;
  std::uint64_t due = 0;
  TIMERPROC proc = nullptr;
};

struct ThreadQueue {
  ThreadQueue();
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  void Wake() const;
  void DrainWake() const;

  std::mutex m;  // guards the containers below (independent of Lock())
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::deque<InputEvent> input;
  std::vector<TimerEntry> timers;
  bool quit = false;
  int quit_code = 0;

  int wake_fd = -1;
  std::thread::id thread;
  std::atomic<bool> alive{true};

  // Guarded by Lock().
  HWND focus = 0;
  HWND active = 0;
  HWND capture = 0;
  HWND pressed = 0;  // window that took the last button-down
  POINT last_down_pt;
  std::uint64_t last_down_time = 0;
  HWND last_down_window = 0;
  bool button_down = false;
  bool shift_down = false;
  bool control_down = false;
  DWORD last_message_time = 0;
  HWND outside_tap_popup = 0;  // closes on a tap outside it and its owner
  HWND outside_tap_owner = 0;
};
// The calling thread's queue, created on first use.
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueueShared();
// Wakes every queue (clock changes, display events).
void WakeAllQueues();
// Blocks until the queue is woken, a watched descriptor is readable or the
// timeout (ms, -1 none) passes; the display back end pumps its events.
void WaitForActivity(ThreadQueue& q, int timeout_ms);
// Runs the messages other threads sent to this thread.
void RunSentMessages(ThreadQueue& q);
// The queue that receives screen input: the thread of the foreground
// window, else the thread that created the screen, else the caller's.
std::shared_ptr<ThreadQueue> InputQueue();
// Makes q the queue that takes screen input when no window is in front.
void SetScreenQueue(std::shared_ptr<ThreadQueue> q);

// ---- windows ----------------------------------------------------------------
struct ScrollBar {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int track_pos = 0;
};

struct Window {
  HWND hwnd = 0;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = 0;  // WS_CHILD windows
  HWND owner = 0;   // top-level windows
  std::vector<HWND> children;  // creation order
  RECT rect;                   // parent client coordinates (screen for top-level)
  std::u16string text;
  UINT_PTR id = 0;
  HINSTANCE instance = 0;
  LONG_PTR user_data = 0;
  std::vector<std::uint8_t> extra;
  std::shared_ptr<ThreadQueue> queue;

  // Painting state: the merged dirty rectangle in client coordinates.
  RECT update;
  bool erase = false;
  bool nc_dirty = false;
  bool in_paint = false;

  ScrollBar vscroll;
  ScrollBar hscroll;
  WindowValueHandler* value_handler = nullptr;  // borrowed; values a higher layer keeps
  std::map<std::u16string, HANDLE> props;

  bool follows_owner = false;  // shown only while its owner shows (menu bars)
  bool passes_taps = false;     // taps fall through to what lies below
  bool created = false;     // WM_CREATE succeeded
  bool destroying = false;  // WM_DESTROY sent
  bool sized_sent = false;
};

// The window for a handle of this process, or nullptr.
std::shared_ptr<Window> Find(HWND hwnd);
// Same, REQUIRES: Lock() held.
Window* FindLocked(HWND hwnd);
// Whether the handle's slot bits belong to this process's current bus slot.
bool IsLocalHandle(HWND hwnd);
// Table management.
HWND AllocateHandle(std::shared_ptr<Window> window);
void ReleaseHandle(HWND hwnd);
// Every live window of this process (a snapshot).
std::vector<std::shared_ptr<Window>> AllWindows();

// Top-level windows from bottom to top. REQUIRES: Lock() held.
std::vector<HWND>& ZOrderLocked();
// Raises a top-level window (and the windows it owns) to the top of its
// band (topmost windows stay above the others). REQUIRES: Lock() held.
void RaiseLocked(HWND hwnd);

// Geometry helpers (REQUIRES: Lock() held).
int BorderWidthLocked(const Window& w);
RECT ClientRectLocked(const Window& w);         // (0,0,w,h)
POINT ClientOriginScreenLocked(const Window& w);  // screen position of client (0,0)
RECT WindowRectScreenLocked(const Window& w);
RECT ClientRectScreenLocked(const Window& w);
// The part of the window's rectangle that can be seen through its
// ancestors' client areas (screen coordinates); empty when hidden.
RECT VisibleWindowRectLocked(const Window& w);
RECT VisibleClientRectLocked(const Window& w);
bool IsVisibleLocked(const Window& w);
bool IsEnabledLocked(const Window& w);
HWND TopLevelOfLocked(HWND hwnd);
bool IsDescendantLocked(HWND ancestor, HWND hwnd);
// Windows in painting order (bottom to top, each before its children),
// visible ones only.
std::vector<Window*> PaintOrderLocked();

// ---- painting ---------------------------------------------------------------
// Marks part of the screen to be redrawn: every visible window under it (or
// only those painted after `after`, when given) gets it in its dirty area.
void InvalidateScreenLocked(const RECT& screen, HWND after = 0);
// The next window of this thread that needs WM_PAINT, 0 when none.
HWND NextDirtyWindow(const ThreadQueue& q);
void ValidateAll(HWND hwnd);

// ---- sending ----------------------------------------------------------------
// Runs the window's current procedure on this thread (the window is kept
// alive for the call).
LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Removes every timer of the window.
void KillTimersOf(HWND hwnd);
// Posts a message whose lParam was built locally (payload messages).
bool PostLocal(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// ---- input -----------------------------------------------------------------
// Turns one screen input event into the message it produces (hit testing,
// capture, focus, activation). Returns false when the event is dropped or
// fully handled (a held press).
bool TranslateInput(ThreadQueue& q, const InputEvent& ev, MSG* out);
void PushInput(const InputEvent& ev);
// Taps on a window's scroll bar (and the drag of its thumb) are handled by
// the window manager: true when the event was taken. target 0 only
// continues a drag.
bool HandleScrollBarInput(const InputEvent& ev, HWND target);
// Called when a window dies: focus, capture and activation leave it.
void ForgetWindowInput(HWND hwnd);
// Activates a top-level window of this thread (WM_ACTIVATE to the old and
// the new one) and raises it.
void Activate(HWND hwnd, WORD how);
// Picks another window to activate when the active one goes away.
void ActivateNextAfter(HWND gone);

// A private message: another process asked for this window to come to the
// front (handled by DispatchMessageW).
inline constexpr UINT kBusForegroundMessage = 0x0398;
// Tells every layer that watches for it that the window is gone (after
// WM_NCDESTROY).
void NotifyWindowDestroyed(HWND hwnd);

}  // namespace gui_internal
