// Sending and posting: a message sent to a window of this thread runs its
// procedure at once, one sent to another thread waits there, and one for a
// window of another process goes over the window bus.
#include <poll.h>
#include <unistd.h>

#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/thread_queue.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_record.h"

namespace gui_internal {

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
      // Sent to another process: posted there; the result is 0 whether
      // or not that process could take it.
      (void)bus::Post(hwnd, msg, wparam, lparam);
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
    // A broadcast reaches the windows that are still there.
    for (HWND h : tops) (void)PostLocal(h, msg, wparam, lparam);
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

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return proc != nullptr ? proc(hwnd, msg, wparam, lparam) : 0;
}
