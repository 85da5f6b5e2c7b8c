// The screen's back buffer that every window draws into (the handheld's
// 240x320 portrait screen, or the desktop's, core/screen_input.h) and the
// display back end that shows it. Its size and the
// input fed into it are the core's (core/screen_input.h, included here).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/gui/gfx/surface.h"
#include "platform/gui/core/gui_types.h"
#include "platform/gui/core/screen_input.h"

namespace gui {

// The back buffer of the screen in use (created white on first use; lives
// for the process).
std::shared_ptr<gfx::Surface> ScreenSurface();
// Writes the back buffer as a PNG file; false when the file cannot be
// written. Paint what is pending first with PaintPending().
bool WriteScreenPng(const std::string& path);
// Paints every dirty window of the calling thread now (without taking any
// other message).
void PaintPending();

// A display back end shows the back buffer and brings in input.
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // The screen area `damage` changed; the pixels are in `screen`.
  virtual void Present(const gfx::Surface& screen, const RECT& damage) = 0;
  // Waits until one of fds is readable or timeout_ms passes (-1: no limit),
  // meanwhile turning the back end's own events into input (InjectInput).
  // Called only on the thread that installed the back end.
  virtual void Wait(int timeout_ms, const std::vector<int>& fds) = 0;
};

// Installs the back end for the calling thread's loop (which becomes the
// screen's thread); nullptr returns to headless (nothing shown, input only
// from InjectInput). The back end lives until replaced.
void SetDisplayBackend(std::unique_ptr<DisplayBackend> backend);
bool HasDisplay();

}  // namespace gui
