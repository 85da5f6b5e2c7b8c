// Screen input fed in by a display back end or a test.
#include "platform/gui/core/screen_input.h"

#include <atomic>

#include "platform/gui/core/window_record.h"
#include "platform/gui/core/thread_queue.h"
#include "platform/gui/core/input_internal.h"

namespace gui {
namespace {
std::atomic<ScreenKind> g_screen{ScreenKind::kDevice};
}  // namespace

bool UseScreen(ScreenKind kind) {
  if (g_screen.load() == kind) return true;
  // Every window's place was decided on the old screen.
  if (gui_internal::AnyWindowCreated()) return false;
  g_screen = kind;
  return true;
}

ScreenKind CurrentScreen() { return g_screen.load(); }

SIZE ScreenSize() {
  return CurrentScreen() == ScreenKind::kDesktop ? SIZE{kDesktopScreenWidth, kDesktopScreenHeight}
                                                 : SIZE{kScreenWidth, kScreenHeight};
}

void InjectInput(InputKind kind, POINT screen_point, UINT code) {
  gui_internal::InputEvent ev;
  ev.kind = static_cast<gui_internal::InputEvent::Kind>(kind);
  ev.pt = screen_point;
  ev.code = code;
  ev.time = gui_internal::NowMs();
  gui_internal::PushInput(ev);
}

}  // namespace gui
