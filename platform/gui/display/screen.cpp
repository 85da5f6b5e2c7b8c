// The back buffer, the display back end and screen input.
#include "platform/gui/display/screen.h"

#include <poll.h>

#include <mutex>
#include <thread>

#include "platform/gui/core/messages.h"
#include "platform/gui/core/window_manager_internal.h"

using namespace gui_internal;

namespace gui {
namespace {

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
  poll(p.data(), p.size(), timeout_ms);
}

}  // namespace

std::shared_ptr<gfx::Surface> ScreenSurface() {
  static auto* surface = new std::shared_ptr<gfx::Surface>(gfx::Surface::create(kScreenWidth, kScreenHeight, RGB(255, 255, 255)));
  return *surface;
}

bool WriteScreenPng(const std::string& path) { return ScreenSurface()->write_png(path); }

void PaintPending() {
  ThreadQueue& q = CurrentQueue();
  // Each window paints at most a few times; the bound guards against a
  // window that dirties itself while painting.
  for (int guard = 0; guard < 10000; ++guard) {
    HWND dirty = NextDirtyWindow(q);
    if (dirty == 0) break;
    SendMessageW(dirty, WM_PAINT, 0, 0);
    ValidateAll(dirty);
  }
  RECT damage;
  if (TakeScreenDamage(&damage) && GetHooks().present) GetHooks().present(damage);
}

void SetDisplayBackend(std::unique_ptr<DisplayBackend> backend) {
  DisplayState& d = Display();
  {
    std::lock_guard lock(d.m);
    d.backend = std::move(backend);
    d.thread = std::this_thread::get_id();
  }
  SetScreenQueue(CurrentQueueShared());
  Hooks& hooks = GetHooks();
  hooks.wait = [](int timeout_ms, const std::vector<int>& fds) {
    DisplayState& ds = Display();
    DisplayBackend* b = nullptr;
    {
      std::lock_guard lock(ds.m);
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
    if (ds.backend) ds.backend->Present(*ScreenSurface(), damage);
  };
  InvalidateScreenLocked(RECT{0, 0, kScreenWidth, kScreenHeight});
}

bool HasDisplay() {
  DisplayState& d = Display();
  std::lock_guard lock(d.m);
  return d.backend != nullptr;
}

void InjectInput(InputKind kind, POINT screen_point, UINT code) {
  InputEvent ev;
  ev.kind = static_cast<InputEvent::Kind>(kind);
  ev.pt = screen_point;
  ev.code = code;
  ev.time = NowMs();
  PushInput(ev);
}

}  // namespace gui
