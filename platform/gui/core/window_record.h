// The window manager's records: the window table, window classes, the
// z-order, the screen geometry of windows and their dirty areas. Private to
// the window manager core; the layers above reach it only through
// window_manager_services.h and display_services.h.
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
#include "platform/gui/core/result.h"
#include "platform/gui/core/window_manager_services.h"

namespace gui_internal {

struct ThreadQueue;  // thread_queue.h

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
// Same, failing with ERROR_INVALID_WINDOW_HANDLE for the public calls to
// report.
Result<std::shared_ptr<Window>> LookUpWindow(HWND hwnd);
// Same, REQUIRES: Lock() held.
Window* FindLocked(HWND hwnd);
// Whether the handle's slot bits belong to this process's current bus slot.
bool IsLocalHandle(HWND hwnd);
// Table management.
[[nodiscard]] HWND AllocateHandle(std::shared_ptr<Window> window);
void ReleaseHandle(HWND hwnd);
// Every live window of this process (a snapshot).
std::vector<std::shared_ptr<Window>> AllWindows();

// Top-level windows from bottom to top. REQUIRES: Lock() held.
std::vector<HWND>& ZOrderLocked();
// Raises a top-level window (and the windows it owns) to the top of its
// band (topmost windows stay above the others). REQUIRES: Lock() held.
void RaiseLocked(HWND hwnd);

// Whether this process has created a window yet.
bool AnyWindowCreated();

// Geometry helpers (REQUIRES: Lock() held).
// What the window's frame (border, caption, see window_frame.cpp) takes
// from each side.
FrameInsets FrameInsetsLocked(const Window& w);
// Where the screen point lies on the window: HTCLIENT, a caption part,
// HTBORDER, or HTNOWHERE outside it.
int HitTestLocked(const Window& w, POINT screen);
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

// A private message: another process asked for this window to come to the
// front (handled by DispatchMessageW).
inline constexpr UINT kBusForegroundMessage = 0x0398;
// Tells every layer that watches for it that the window is gone (after
// WM_NCDESTROY).
void NotifyWindowDestroyed(HWND hwnd);

}  // namespace gui_internal
