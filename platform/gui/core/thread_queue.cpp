// The per-thread message queues: one per thread that uses windows, created
// on first use, woken through an eventfd.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/thread_queue.h"
#include "platform/gui/core/window_manager_services.h"

namespace gui_internal {
namespace {

// Holds weak references only, so the registry never keeps a thread's queue alive; expired entries
// are pruned each time a new queue registers.
struct QueueRegistry {
  std::mutex m;
  std::vector<std::weak_ptr<ThreadQueue>> queues;
};
QueueRegistry& Registry() {
  // Allocated once and never deleted, so the registry stays usable even while other statics are
  // being destroyed.
  static auto* r = new QueueRegistry();
  return *r;
}

// Owns the thread's queue; at thread exit the queue dies and anyone waiting
// on a message sent to it is released.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  // Runs at thread exit: alive is cleared, queued sent messages are taken out under the queue
  // lock, then each sender is marked done and its eventfd bumped outside the lock, so a blocked
  // sender returns instead of waiting forever.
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

// Non-blocking so DrainWake never blocks when nothing is pending; if eventfd fails, wake_fd stays
// negative and the destructor skips close.
ThreadQueue::ThreadQueue() : wake_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), thread(std::this_thread::get_id()) {}

ThreadQueue::~ThreadQueue() {
  if (wake_fd >= 0) close(wake_fd);
}

// Adds 1 to the eventfd counter; several wakes before a drain collapse into one readable state.
void ThreadQueue::Wake() const {
  std::uint64_t one = 1;
  [[maybe_unused]] auto n = write(wake_fd, &one, sizeof one);
}

// A read resets the whole counter to zero; with nothing pending it fails at once and changes
// nothing.
void ThreadQueue::DrainWake() const {
  std::uint64_t value;
  [[maybe_unused]] auto n = read(wake_fd, &value, sizeof value);
}

// Created lazily on the thread's first call; expired registry entries are erased before the new
// one is added, so the vector does not grow with dead threads.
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


// Waits on the queue's eventfd plus the bus descriptor when there is one; the wait hook, if set,
// replaces poll. The poll result is ignored and the eventfd is drained either way, so a consumed
// wake is not seen again.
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

}  // namespace gui_internal
