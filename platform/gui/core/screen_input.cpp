// Screen input fed in by a display back end or a test.
#include "platform/gui/core/screen_input.h"

#include "platform/gui/core/window_record.h"
#include "platform/gui/core/thread_queue.h"
#include "platform/gui/core/input_internal.h"

namespace gui {

void InjectInput(InputKind kind, POINT screen_point, UINT code) {
  gui_internal::InputEvent ev;
  ev.kind = static_cast<gui_internal::InputEvent::Kind>(kind);
  ev.pt = screen_point;
  ev.code = code;
  ev.time = gui_internal::NowMs();
  gui_internal::PushInput(ev);
}

}  // namespace gui
