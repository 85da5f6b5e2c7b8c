// What the window manager core offers the layers of the window system that
// are built on it (display, controls, shell): registration of their window
// classes, the hooks and observers through which the core reaches up to
// them, and a few window flags that only those layers set. Programs and the
// system's own code use the public headers instead.
//
// The core never calls a higher layer directly: every call upward goes
// through something installed here.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gui/core/gui_types.h"

namespace gui_internal {

// ---- class registration ---------------------------------------------------------
// A layer registers its window classes from a registrar: a function that
// calls RegisterClassW for each. Registrars added before the first class
// lookup run at that lookup; later ones run at once. A layer adds its
// registrar when its library is loaded.
void AddClassRegistrar(void (*registrar)());

// ---- observers ----------------------------------------------------------------
// Called on the window's thread after WM_NCDESTROY, before its handle is
// released: layers drop the state they keep for the window. Observers must
// not create or destroy windows.
void AddWindowDestroyedObserver(void (*observer)(HWND hwnd));

// Window values a layer keeps for some windows (the dialog layer's DWL_*
// slots): the core asks the handler for an index it does not know before
// trying the window's extra bytes. `size` is that of the value the caller
// reads or writes (a LONG or a LONG_PTR). Called with the window manager's
// lock held: a handler must not call back into the window manager.
enum class ValueAccess {
  kNotOwned,      // not the handler's: the core goes on to the extra bytes
  kDone,          // read (or written)
  kInvalidIndex,  // the handler's, but not at this size: the call fails
};
class WindowValueHandler {
 public:
  virtual ~WindowValueHandler() = default;
  virtual ValueAccess ReadValue(int index, std::size_t size, LONG_PTR* value) const = 0;
  // Called only after ReadValue answered kDone for the same index and size.
  virtual void WriteValue(int index, std::size_t size, LONG_PTR value) = 0;
};
// Installs (or with nullptr removes) the handler of a window of this
// process. The handler is borrowed: it must outlive the window or be
// removed first. Returns false for a dead window.
[[nodiscard]] bool SetWindowValueHandler(HWND hwnd, WindowValueHandler* handler);

// ---- hooks ----------------------------------------------------------------------
struct Hooks {
  // Title or foreground changed: the navigation bar redraws.
  std::function<void()> shell_changed;
  // A held press on `target` at a screen point: raises the tap-and-hold
  // notification.
  std::function<void(HWND target, POINT screen)> tap_and_hold;
  // Waits for activity: the display back end may pump its own events.
  // Returns when the timeout (ms, -1 forever) passes or a descriptor is
  // readable.
  std::function<void(int timeout_ms, const std::vector<int>& fds)> wait;
  // The painted screen area is ready to show.
  std::function<void(const RECT&)> present;
  // The default drawing of a message DefWindowProcW leaves to the display
  // layer (WM_NCPAINT, WM_ERASEBKGND, WM_CTLCOLOR*). Returns false when
  // not installed or not handled.
  std::function<bool(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result)> default_drawing;
};
Hooks& GetHooks();
void NotifyShellChanged();

// Functions the calling thread's loop runs when it is idle and about to
// wait; a hook returns true when it did something (test steps,
// screenshots), so the loop looks again before waiting. Returns an id for
// RemoveIdleHook.
int AddIdleHook(std::function<bool()> fn);
void RemoveIdleHook(int id);

// ---- window flags of the layers above -------------------------------------------
// Taps on the window go to what lies below it (statics without SS_NOTIFY,
// group boxes).
void SetPassesTaps(HWND hwnd, bool passes);
// Shown only while its owner shows (menu bars).
void SetFollowsOwner(HWND hwnd);
// The topmost window of this process owned by hwnd's top-level window that
// follows its owner and has the given class; 0 when none.
HWND FindOwnedFollower(HWND hwnd, const char16_t* class_name);

// The window's children in creation order (which is also the tab order);
// empty for a dead window.
std::vector<HWND> ChildWindows(HWND hwnd);

// ---- presses --------------------------------------------------------------------
// What the calling thread's next screen input is, for code that waits to
// see whether a press becomes a tap-and-hold: a hold is taken off the queue.
enum class NextInput { kHold, kOther, kNone };
NextInput TakeHoldIfNext();
// Waits (at most timeout_ms) until the calling thread's queue has
// something to do.
void WaitForQueueActivity(int timeout_ms);

// ---- popups that close on a tap elsewhere ----------------------------------------
// While set, a tap on the calling thread's screen outside `popup` and
// `owner` is swallowed and `owner` gets kOutsideTapMessage (a drop-down
// list closes that way). One popup per thread; a new one replaces it.
void SetOutsideTapPopup(HWND popup, HWND owner);
// Clears it when `popup` is the current one.
void ClearOutsideTapPopup(HWND popup);
inline constexpr UINT kOutsideTapMessage = 0x0399;

// ---- windows ----------------------------------------------------------------------
// The top-level windows of this process, bottom to top.
std::vector<HWND> TopLevelWindows();
// Whether the window was made by the calling thread.
bool BelongsToCallingThread(HWND hwnd);

// ---- clock ----------------------------------------------------------------------
// Milliseconds of the window system's clock: steady, plus what tests add.
std::uint64_t NowMs();
// Moves the clock forward (tests); a frozen clock moves only this way.
void AdvanceClockMs(std::uint64_t ms);
void FreezeClock(bool frozen);

}  // namespace gui_internal
