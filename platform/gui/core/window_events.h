// The changes in a window's life that focus and activation follow. The
// window calls (window_lifecycle.cpp, window_geometry.cpp) report them
// here; input.cpp, which keeps focus, capture and activation, installs the
// handlers when the library loads. So the window calls sit below input and
// never call up into it. Private to the window manager core.
#pragma once

#include "platform/gui/core/gui_types.h"

namespace gui_internal {

struct WindowEvents {
  // Before WM_DESTROY: focus, capture and activation leave the window.
  void (*destroying)(HWND hwnd) = nullptr;
  // A top-level window was shown or placed to be used: it becomes active.
  void (*activated)(HWND top_level) = nullptr;
  // The active top-level window was hidden or destroyed: another one takes
  // over.
  void (*left)(HWND top_level) = nullptr;
  // A child window was hidden: it keeps no focus.
  void (*child_hidden)(HWND child) = nullptr;
};
WindowEvents& GetWindowEvents();

// Calls the handler when one is installed.
inline void Report(void (*handler)(HWND), HWND hwnd) {
  if (handler != nullptr) handler(hwnd);
}

}  // namespace gui_internal
