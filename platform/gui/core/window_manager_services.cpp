// The services the core offers the layers above it: destruction observers,
// value handlers and the window flags only those layers set.
#include "platform/gui/core/window_manager_services.h"

#include <algorithm>
#include <mutex>

#include "platform/gui/core/window_events.h"
#include "platform/gui/core/window_record.h"
#include "platform/gui/core/thread_queue.h"

namespace gui_internal {
namespace {

// Guards only the observer list. It is separate from Lock(), so adding an observer never takes the
// window manager lock.
std::mutex g_observers_mutex;
std::vector<void (*)(HWND)>& DestroyedObservers() {
  // Allocated once and never freed, so the list is never destroyed and stays usable by code that
  // runs during program exit.
  static auto* observers = new std::vector<void (*)(HWND)>();
  return *observers;
}

}  // namespace

void AddWindowDestroyedObserver(void (*observer)(HWND hwnd)) {
  std::lock_guard lock(g_observers_mutex);
  DestroyedObservers().push_back(observer);
}

void NotifyWindowDestroyed(HWND hwnd) {
  std::vector<void (*)(HWND)> observers;
  {
    std::lock_guard lock(g_observers_mutex);
    // Copies the list under the mutex and calls the observers after releasing it, so an observer
    // that adds another observer does not deadlock on the non-recursive mutex; one added during
    // the calls first runs for the next window.
    observers = DestroyedObservers();
  }
  for (auto* observer : observers) observer(hwnd);
}

Hooks& GetHooks() {
  static auto* hooks = new Hooks();
  return *hooks;
}

void NotifyShellChanged() {
  // Does nothing while no layer has installed the hook.
  if (GetHooks().shell_changed) GetHooks().shell_changed();
}

WindowEvents& GetWindowEvents() {
  static auto* events = new WindowEvents();
  return *events;
}

bool SetWindowValueHandler(HWND hwnd, WindowValueHandler* handler) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return false;
  // A null handler removes it; the window stores only the pointer.
  w->value_handler = handler;
  return true;
}

void SetPassesTaps(HWND hwnd, bool passes) {
  Guard lock(Lock());
  if (Window* w = FindLocked(hwnd)) w->passes_taps = passes;
}

void SetFollowsOwner(HWND hwnd) {
  Guard lock(Lock());
  if (Window* w = FindLocked(hwnd)) w->follows_owner = true;
}

HWND FindOwnedFollower(HWND hwnd, const char16_t* class_name) {
  Guard lock(Lock());
  const HWND top = TopLevelOfLocked(hwnd);
  const std::u16string_view wanted(class_name);
  for (HWND h : ZOrderLocked()) {
    Window* w = FindLocked(h);
    // Only top-level windows owned directly by hwnd's top-level window qualify, windows already
    // sent WM_DESTROY are skipped, and the class name is compared case-sensitively, unlike
    // FindClassLocked.
    if (w != nullptr && w->owner == top && w->follows_owner && !w->destroying && w->cls->name == wanted) return h;
  }
  return 0;
}

std::vector<HWND> ChildWindows(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  // Returns a copy, so callers may iterate while children are created or destroyed.
  return w != nullptr ? w->children : std::vector<HWND>{};
}

NextInput TakeHoldIfNext() {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard lock(q.m);
  if (q.input.empty()) return NextInput::kNone;
  // Looks only at the front event: a hold queued behind other input reports kOther and stays
  // queued.
  if (q.input.front().kind != InputEvent::Kind::kHold) return NextInput::kOther;
  q.input.pop_front();
  return NextInput::kHold;
}

void WaitForQueueActivity(int timeout_ms) { WaitForActivity(CurrentQueue(), timeout_ms); }

std::vector<HWND> TopLevelWindows() {
  Guard lock(Lock());
  return ZOrderLocked();
}

bool BelongsToCallingThread(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  // CurrentQueue creates the calling thread's queue if it has none, so a window of another thread
  // always compares unequal.
  return w != nullptr && w->queue.get() == &CurrentQueue();
}

void SetOutsideTapPopup(HWND popup, HWND owner) {
  Guard lock(Lock());
  // The popup fields are guarded by Lock(), not by q.m.
  ThreadQueue& q = CurrentQueue();
  q.outside_tap_popup = popup;
  q.outside_tap_owner = owner;
}

void ClearOutsideTapPopup(HWND popup) {
  Guard lock(Lock());
  ThreadQueue& q = CurrentQueue();
  // An older popup closing after a newer one was set leaves the newer one in place.
  if (q.outside_tap_popup == popup) {
    q.outside_tap_popup = 0;
    q.outside_tap_owner = 0;
  }
}

}  // namespace gui_internal
