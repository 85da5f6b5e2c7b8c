// The back buffer and the display back end.
#include "platform/gui/display/screen.h"

#include <poll.h>

#include <mutex>
#include <thread>

#include "platform/gui/core/messages.h"
#include "platform/gui/core/display_services.h"
#include "platform/gui/core/window_manager_services.h"

using namespace gui_internal;

namespace gui {
namespace {

// This is the state shared between the installing thread and the hooks; m guards both fields, and
// thread records which thread installed the back end.
struct DisplayState {
  std::mutex m;
  std::unique_ptr<DisplayBackend> backend;
  std::thread::id thread;
};
DisplayState& Display() {
  static auto* d = new DisplayState();
  return *d;
}

void PollFds(int timeout_ms, const std::vector<int>& fds) {
  std::vector<pollfd> p;
  for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
  // The poll result is ignored; with an empty fds the call just sleeps for timeout_ms.
  poll(p.data(), p.size(), timeout_ms);
}

}  // namespace

std::shared_ptr<gfx::Surface> ScreenSurface() {
  static auto* surface = new std::shared_ptr<gfx::Surface>();
  static auto* m = new std::mutex();
  std::lock_guard lock(*m);
  // The screen can still change until the first window; the buffer follows.
  const SIZE size = ScreenSize();
  // A size change replaces the buffer with a new white one and drops what was drawn, while callers
  // still holding the old shared_ptr keep the old surface.
  if (!*surface || (*surface)->Width() != size.cx || (*surface)->Height() != size.cy) {
    *surface = gfx::Surface::Create(size.cx, size.cy, RGB(255, 255, 255));
  }
  return *surface;
}

bool WriteScreenPng(const std::string& path) { return ScreenSurface()->WritePng(path); }

void PaintPending() {
  PaintDirtyWindows();
  RECT damage;
  // Damage is taken only after dirty windows have painted, so it includes what they just drew.
  if (TakeScreenDamage(&damage) && GetHooks().present) GetHooks().present(damage);
}

void SetDisplayBackend(std::unique_ptr<DisplayBackend> backend) {
  DisplayState& d = Display();
  {
    std::lock_guard lock(d.m);
    d.backend = std::move(backend);
    d.thread = std::this_thread::get_id();
  }
  BecomeScreenThread();
  Hooks& hooks = GetHooks();
  hooks.wait = [](int timeout_ms, const std::vector<int>& fds) {
    DisplayState& ds = Display();
    DisplayBackend* b = nullptr;
    {
      std::lock_guard lock(ds.m);
      // Only the installing thread waits through the back end; any other thread, or any thread
      // after a nullptr back end, falls back to poll.
      if (std::this_thread::get_id() == ds.thread) b = ds.backend.get();
    }
    if (b != nullptr) {
      b->Wait(timeout_ms, fds);
    } else {
      PollFds(timeout_ms, fds);
    }
  };
  hooks.present = [](const RECT& damage) {
    DisplayState& ds = Display();
    std::lock_guard lock(ds.m);
    // Present runs with ds.m held, so it must not call HasDisplay or SetDisplayBackend.
    if (ds.backend) ds.backend->Present(*ScreenSurface(), damage);
  };
  // The whole screen is invalidated so the new back end receives a full first frame.
  InvalidateScreen(RECT{0, 0, ScreenSize().cx, ScreenSize().cy});
}

bool HasDisplay() {
  DisplayState& d = Display();
  std::lock_guard lock(d.m);
  return d.backend != nullptr;
}

}  // namespace gui
