// The per-thread message queues and sending between them. Private to the
// window manager core (thread_queue.cpp, send.cpp, timers.cpp, the loop,
// input and the bus).
//
// Locking: each queue's own mutex guards its containers; the fields marked
// below are guarded by the window manager's lock (window_record.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gui/core/gui_types.h"

namespace gui_internal {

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
  HWND help_window = 0;        // in help mode: the window that asked for it
  HWND dragged = 0;            // a window moved by its caption
  POINT drag_grab{};           // where the caption was taken, from the window's corner
  bool help_press = false;     // the rest of the help tap is dropped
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

// ---- sending ----------------------------------------------------------------
// Runs the window's current procedure on this thread (the window is kept
// alive for the call).
LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Removes every timer of the window.
void KillTimersOf(HWND hwnd);
// Posts a message whose lParam was built locally (payload messages).
[[nodiscard]] bool PostLocal(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace gui_internal
