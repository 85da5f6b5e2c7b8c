// The message loop: taking posted messages, screen input, paint requests
// and due timers in turn, and dispatching them; idle hooks and the hooks
// other layers install.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_record.h"
#include "platform/gui/core/thread_queue.h"
#include "platform/gui/core/input_internal.h"

namespace gui_internal {
namespace {

// A filter of -1 matches only thread messages (hwnd 0). min and max both 0 match every message.
bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
  if (filter != 0) {
    if (filter == static_cast<HWND>(-1)) {
      if (m.hwnd != 0) return false;
    } else if (m.hwnd != filter) {
      return false;
    }
  }
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

struct IdleHook {
  int id = 0;
  std::thread::id thread;
  std::function<bool()> fn;
};
std::mutex g_idle_mutex;
// Allocated once and never freed, so the list stays usable during static destruction.
std::vector<IdleHook>& IdleHooks() {
  static auto* hooks = new std::vector<IdleHook>();
  return *hooks;
}
int g_next_idle_id = 1;

// The calling thread's hooks are copied under the mutex and run without it, so a hook may add or
// remove hooks. Every hook runs because fn() is evaluated before `||`; the result is true if any
// hook did work.
bool RunIdleHooks() {
  std::vector<std::function<bool()>> mine;
  {
    std::lock_guard lock(g_idle_mutex);
    for (auto& h : IdleHooks())
      if (h.thread == std::this_thread::get_id()) mine.push_back(h.fn);
  }
  bool did = false;
  for (auto& fn : mine) did = fn() || did;
  return did;
}

}  // namespace


namespace {

// The common body of GetMessageW, PeekMessageW and WaitMessage.
// Returns true with *out filled when a message is there.
bool NextMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool wait, bool take = true) {
  // Each pass checks, in order: sent messages, the bus, posted messages, quit, screen input,
  // paint, screen damage, then timers, and only then idles or waits. With take false
  // (WaitMessage), any match returns at once and *out is left untouched.
  ThreadQueue& q = CurrentQueue();
  for (;;) {
    RunSentMessages(q);
    bus::Drain();
    {
      std::lock_guard lock(q.m);
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, filter, min, max)) continue;
        if (!take) return true;
        *out = *it;
        if (remove) q.posted.erase(it);
        return true;
      }
      // Quit is reported only after no matching posted message is left.
      if (q.quit) {
        if (!take) return true;
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(q.quit_code);
        out->time = static_cast<DWORD>(NowMs());
        if (remove) q.quit = false;
        return true;
      }
    }
    // Screen input becomes a message now, so hit testing sees the windows
    // as they are when the message is taken.
    bool converted = false;
    // Events are translated one at a time until one yields a message. That message is pushed to
    // the front, and `continue` makes the next pass take it ahead of older posted messages. Events
    // that yield nothing are consumed.
    for (;;) {
      InputEvent ev;
      {
        std::lock_guard lock(q.m);
        if (q.input.empty()) break;
        ev = q.input.front();
        q.input.pop_front();
      }
      MSG m;
      if (TranslateInput(q, ev, &m)) {
        std::lock_guard lock(q.m);
        q.posted.push_front(m);
        converted = true;
        break;
      }
    }
    if (converted) continue;

    // WM_PAINT comes only when nothing posted matched, and only if the filter admits the dirty
    // window and WM_PAINT.
    if (HWND dirty = NextDirtyWindow(q); dirty != 0 && (filter == 0 || filter == dirty) &&
                                         ((min == 0 && max == 0) || (WM_PAINT >= min && WM_PAINT <= max))) {
      if (!take) return true;
      *out = MSG{};
      out->hwnd = dirty;
      out->message = WM_PAINT;
      out->time = static_cast<DWORD>(NowMs());
      return true;
    }
    if (RECT damage; TakeScreenDamage(&damage)) {
      if (GetHooks().present) GetHooks().present(damage);
    }

    const std::uint64_t now = NowMs();
    std::uint64_t next_due = UINT64_MAX;
    {
      std::lock_guard lock(q.m);
      TimerEntry* due = nullptr;
      for (auto& t : q.timers) {
        MSG probe;
        probe.hwnd = t.hwnd;
        probe.message = WM_TIMER;
        if (!Matches(probe, filter, min, max)) continue;
        // Picks the earliest due timer among those the filter admits; next_due also counts only
        // those timers.
        if (t.due <= now && (due == nullptr || t.due < due->due)) due = &t;
        next_due = std::min(next_due, t.due);
      }
      if (due != nullptr) {
        if (!take) return true;
        *out = MSG{};
        out->hwnd = due->hwnd;
        out->message = WM_TIMER;
        out->wParam = due->id;
        out->lParam = reinterpret_cast<LPARAM>(due->proc);
        out->time = static_cast<DWORD>(now);
        // The next due time is counted from now, so missed periods do not pile up. Example: period
        // 100, due 1000, taken at 1250, next due 1350.
        if (remove) due->due = now + due->period;
        return true;
      }
    }
    if (!wait) return false;
    if (RunIdleHooks()) continue;
    int timeout = -1;
    if (next_due != UINT64_MAX) {
      const std::uint64_t left = next_due > NowMs() ? next_due - NowMs() : 0;
      // With no timers the wait is unlimited (-1); otherwise it lasts until the next due time, at
      // most 60000 ms.
      timeout = static_cast<int>(std::min<std::uint64_t>(left, 60000));
    }
    WaitForActivity(q, timeout);
  }
}

}  // namespace

// A hook belongs to the thread that adds it and runs only in that thread's loop.
int AddIdleHook(std::function<bool()> fn) {
  std::lock_guard lock(g_idle_mutex);
  const int id = g_next_idle_id++;
  IdleHooks().push_back(IdleHook{id, std::this_thread::get_id(), std::move(fn)});
  return id;
}

void RemoveIdleHook(int id) {
  std::lock_guard lock(g_idle_mutex);
  std::erase_if(IdleHooks(), [id](const IdleHook& h) { return h.id == id; });
}



}  // namespace gui_internal

using namespace gui_internal;




BOOL GetMessageW(MSG* msg, HWND hwnd, UINT min, UINT max) {
  if (msg == nullptr) return -1;
  // Returns -1 for a null record or a dead window filter; the thread filter -1 is accepted.
  if (hwnd != 0 && hwnd != static_cast<HWND>(-1) && !Find(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  NextMessage(msg, hwnd, min, max, true, true);
  {
    Guard lock(Lock());
    CurrentQueue().last_message_time = msg->time;
  }
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  if (msg == nullptr) return FALSE;
  if (!NextMessage(msg, hwnd, min, max, (remove & PM_REMOVE) != 0, false)) return FALSE;
  return TRUE;
}

BOOL WaitMessage() {
  MSG unused;
  NextMessage(&unused, 0, 0, 0, false, true, false);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  const UINT vk = static_cast<UINT>(msg->wParam);
  // Only these four keys yield WM_CHAR, with the same wParam. The character is pushed to the
  // front, so it is taken next.
  if (vk != VK_BACK && vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE) return FALSE;
  auto w = Find(msg->hwnd);
  if (!w) return FALSE;
  MSG ch = *msg;
  ch.message = WM_CHAR;
  {
    std::lock_guard lock(w->queue->m);
    w->queue->posted.push_front(ch);
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr) return 0;
  // A timer with a procedure calls it directly with the current tick count, and the window
  // procedure is not invoked.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  auto w = Find(msg->hwnd);
  // Messages for a dead window or a window of another thread are dropped and return 0.
  if (!w || w->queue.get() != &CurrentQueue()) return 0;
  if (msg->message == kBusForegroundMessage) {
    SetForegroundWindow(msg->hwnd);
    return 0;
  }
  if (msg->message == WM_PAINT) {
    LRESULT r = CallWindow(msg->hwnd, WM_PAINT, 0, 0);
    // A procedure that did not paint is taken as having painted, so the
    // loop does not ask again forever.
    ValidateAll(msg->hwnd);
    return r;
  }
  return CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}


DWORD GetMessageTime() {
  Guard lock(Lock());
  return CurrentQueue().last_message_time;
}

DWORD GetTickCount() { return static_cast<DWORD>(NowMs()); }




