// Timers: each belongs to the thread that owns its window; the thread's
// loop produces WM_TIMER when one is due (message_loop.cpp).
#include <algorithm>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/thread_queue.h"
#include "platform/gui/core/window_record.h"

namespace gui_internal {

void KillTimersOf(HWND hwnd) {
  auto w = Find(hwnd);
  if (!w) return;
  std::lock_guard lock(w->queue->m);
  std::erase_if(w->queue->timers, [hwnd](const TimerEntry& t) { return t.hwnd == hwnd; });
}

}  // namespace gui_internal

using namespace gui_internal;

namespace {
constexpr UINT kMinimumTimerPeriod = 10;
}  // namespace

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
