// Per-thread queues and the calls that send, post and take messages.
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
#include "platform/gui/core/window_manager_internal.h"

namespace gui_internal {
namespace {

constexpr UINT kMinimumTimerPeriod = 10;

struct QueueRegistry {
  std::mutex m;
  std::vector<std::weak_ptr<ThreadQueue>> queues;
};
QueueRegistry& Registry() {
  static auto* r = new QueueRegistry();
  return *r;
}

// Owns the thread's queue; at thread exit the queue dies and anyone waiting
// on a message sent to it is released.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    queue->alive = false;
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
      std::lock_guard lock(queue->m);
      pending.swap(queue->sent);
    }
    for (auto& s : pending) {
      s->done = true;
      if (s->sender_wake_fd >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = write(s->sender_wake_fd, &one, sizeof one);
      }
    }
  }
};
thread_local QueueHolder t_holder;

}  // namespace

ThreadQueue::ThreadQueue() : wake_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), thread(std::this_thread::get_id()) {}

ThreadQueue::~ThreadQueue() {
  if (wake_fd >= 0) close(wake_fd);
}

void ThreadQueue::Wake() const {
  std::uint64_t one = 1;
  [[maybe_unused]] auto n = write(wake_fd, &one, sizeof one);
}

void ThreadQueue::DrainWake() const {
  std::uint64_t value;
  [[maybe_unused]] auto n = read(wake_fd, &value, sizeof value);
}

std::shared_ptr<ThreadQueue> CurrentQueueShared() {
  if (!t_holder.queue) {
    t_holder.queue = std::make_shared<ThreadQueue>();
    auto& reg = Registry();
    std::lock_guard lock(reg.m);
    std::erase_if(reg.queues, [](const std::weak_ptr<ThreadQueue>& w) { return w.expired(); });
    reg.queues.push_back(t_holder.queue);
  }
  return t_holder.queue;
}

ThreadQueue& CurrentQueue() { return *CurrentQueueShared(); }

void WakeAllQueues() {
  auto& reg = Registry();
  std::lock_guard lock(reg.m);
  for (auto& w : reg.queues)
    if (auto q = w.lock()) q->Wake();
}

LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  std::shared_ptr<Window> keep = Find(hwnd);
  if (!keep) return 0;
  WNDPROC proc;
  {
    Guard lock(Lock());
    proc = keep->proc;
  }
  return proc != nullptr ? proc(hwnd, msg, wparam, lparam) : 0;
}

void RunSentMessages(ThreadQueue& q) {
  for (;;) {
    std::shared_ptr<SentMessage> s;
    {
      std::lock_guard lock(q.m);
      if (q.sent.empty()) return;
      s = q.sent.front();
      q.sent.pop_front();
    }
    s->result = CallWindow(s->hwnd, s->msg, s->wparam, s->lparam);
    s->done = true;
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(s->sender_wake_fd, &one, sizeof one);
  }
}

void KillTimersOf(HWND hwnd) {
  auto w = Find(hwnd);
  if (!w) return;
  std::lock_guard lock(w->queue->m);
  std::erase_if(w->queue->timers, [hwnd](const TimerEntry& t) { return t.hwnd == hwnd; });
}

bool PostLocal(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd == 0) {
    q = CurrentQueueShared();
  } else {
    auto w = Find(hwnd);
    if (!w) return false;
    q = w->queue;
  }
  if (!q->alive) return false;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wparam;
  m.lParam = lparam;
  m.time = static_cast<DWORD>(NowMs());
  {
    std::lock_guard lock(q->m);
    q->posted.push_back(m);
  }
  q->Wake();
  return true;
}

namespace {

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
std::vector<IdleHook>& IdleHooks() {
  static auto* hooks = new std::vector<IdleHook>();
  return *hooks;
}
int g_next_idle_id = 1;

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

void WaitForActivity(ThreadQueue& q, int timeout_ms) {
  std::vector<int> fds{q.wake_fd};
  if (int bus_fd = bus::Fd(); bus_fd >= 0) fds.push_back(bus_fd);
  auto& hooks = GetHooks();
  if (hooks.wait) {
    hooks.wait(timeout_ms, fds);
  } else {
    std::vector<pollfd> p;
    for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
    poll(p.data(), p.size(), timeout_ms);
  }
  q.DrainWake();
}

namespace {

// The common body of GetMessageW, PeekMessageW and WaitMessage.
// Returns true with *out filled when a message is there.
bool NextMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool wait, bool take = true) {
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
        if (remove) due->due = now + due->period;
        return true;
      }
    }
    if (!wait) return false;
    if (RunIdleHooks()) continue;
    int timeout = -1;
    if (next_due != UINT64_MAX) {
      const std::uint64_t left = next_due > NowMs() ? next_due - NowMs() : 0;
      timeout = static_cast<int>(std::min<std::uint64_t>(left, 60000));
    }
    WaitForActivity(q, timeout);
  }
}

}  // namespace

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

Hooks& GetHooks() {
  static auto* hooks = new Hooks();
  return *hooks;
}

void NotifyShellChanged() {
  if (GetHooks().shell_changed) GetHooks().shell_changed();
}

}  // namespace gui_internal

using namespace gui_internal;

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      Guard lock(Lock());
      tops = ZOrderLocked();
    }
    for (HWND h : tops) SendMessageW(h, msg, wparam, lparam);
    return 0;
  }
  auto w = Find(hwnd);
  if (!w) {
    if (hwnd != 0 && bus::SlotOfHandle(hwnd) != 0 && bus::SlotOfHandle(hwnd) != bus::Slot()) {
      bus::Post(hwnd, msg, wparam, lparam);
      return 0;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  ThreadQueue& me = CurrentQueue();
  if (w->queue.get() == &me) return CallWindow(hwnd, msg, wparam, lparam);

  // Another thread: queue the call and wait, serving calls made to us.
  if (!w->queue->alive) return 0;
  auto s = std::make_shared<SentMessage>();
  s->hwnd = hwnd;
  s->msg = msg;
  s->wparam = wparam;
  s->lparam = lparam;
  s->sender_wake_fd = me.wake_fd;
  {
    std::lock_guard lock(w->queue->m);
    w->queue->sent.push_back(s);
  }
  w->queue->Wake();
  while (!s->done) {
    RunSentMessages(me);
    if (s->done) break;
    pollfd p{me.wake_fd, POLLIN, 0};
    poll(&p, 1, 100);
    me.DrainWake();
    if (!w->queue->alive) break;
  }
  return s->result;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      Guard lock(Lock());
      tops = ZOrderLocked();
    }
    for (HWND h : tops) PostLocal(h, msg, wparam, lparam);
    return TRUE;
  }
  if (hwnd == 0 || Find(hwnd)) {
    if (PostLocal(hwnd, msg, wparam, lparam)) return TRUE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (bus::SlotOfHandle(hwnd) != 0 && bus::SlotOfHandle(hwnd) != bus::Slot()) {
    if (bus::Post(hwnd, msg, wparam, lparam)) return TRUE;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

void PostQuitMessage(int exit_code) {
  ThreadQueue& q = CurrentQueue();
  {
    std::lock_guard lock(q.m);
    q.quit = true;
    q.quit_code = exit_code;
  }
  q.Wake();
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT min, UINT max) {
  if (msg == nullptr) return -1;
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
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  auto w = Find(msg->hwnd);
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

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return proc != nullptr ? proc(hwnd, msg, wparam, lparam) : 0;
}

DWORD GetMessageTime() {
  Guard lock(Lock());
  return CurrentQueue().last_message_time;
}

DWORD GetTickCount() { return static_cast<DWORD>(NowMs()); }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd != 0) {
    auto w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->queue.get() != &CurrentQueue()) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
    q = w->queue;
  } else {
    q = CurrentQueueShared();
  }
  const UINT period = std::max(elapse_ms, kMinimumTimerPeriod);
  std::lock_guard lock(q->m);
  if (hwnd == 0) {
    // A thread timer gets a fresh id unless it names one of ours.
    bool known = std::any_of(q->timers.begin(), q->timers.end(),
                             [id](const TimerEntry& t) { return t.hwnd == 0 && t.id == id; });
    if (!known) {
      static std::atomic<UINT_PTR> next_thread_timer{0x7F00};
      id = ++next_thread_timer;
    }
  }
  for (auto& t : q->timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.period = period;
      t.due = NowMs() + period;
      t.proc = proc;
      return id == 0 ? 1 : id;
    }
  }
  q->timers.push_back(TimerEntry{hwnd, id, period, NowMs() + period, proc});
  q->Wake();
  return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd != 0) {
    auto w = Find(hwnd);
    if (!w) return FALSE;
    q = w->queue;
  } else {
    q = CurrentQueueShared();
  }
  std::lock_guard lock(q->m);
  const size_t before = q->timers.size();
  std::erase_if(q->timers, [&](const TimerEntry& t) { return t.hwnd == hwnd && t.id == id; });
  // A WM_TIMER already taken is not recalled, but none is produced later.
  return q->timers.size() != before ? TRUE : FALSE;
}

LRESULT NotifyParentCommand(HWND from, UINT code) {
  const HWND parent = GetParent(from);
  if (parent == 0) return 0;
  return SendMessageW(parent, WM_COMMAND, MakeCommandWParam(static_cast<UINT>(GetDlgCtrlID(from)), code),
                      static_cast<LPARAM>(from));
}

LRESULT NotifyParent(HWND from, UINT code, NMHDR* hdr) {
  const HWND parent = GetParent(from);
  if (parent == 0 || hdr == nullptr) return 0;
  hdr->hwndFrom = from;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
  hdr->code = code;
  return SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}
