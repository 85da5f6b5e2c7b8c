// What the window manager core tells the display layer, which draws
// windows into the screen's back buffer: where a window lies on the screen
// and what of it must be painted. Only the display layer includes this.
#pragma once

#include "platform/gui/core/gui_types.h"
#include "platform/gui/gfx/gdi.h"

namespace gui_internal {

// What BeginPaint takes from a window: its dirty area (client
// coordinates), whether the background and the frame are to be drawn, and
// the screen position and visible part (screen coordinates) of the dirty
// area. The window is clean afterwards.
struct PaintRequest {
  RECT update;
  RECT clip;
  POINT origin;
  bool erase = false;
  bool frame = false;
};
// false for a dead window.
[[nodiscard]] bool TakePaintRequest(HWND hwnd, PaintRequest* out);

// The screen position of the window's client area (with frame: of the whole
// window) and the part of it that can be seen. false for a dead window.
[[nodiscard]] bool GetDrawingArea(HWND hwnd, bool frame, POINT* origin, RECT* visible);

// What the frame of a window looks like: its border width, styles and size.
struct FrameInfo {
  int border = 0;
  DWORD style = 0;
  DWORD ex_style = 0;
  SIZE size;
};
[[nodiscard]] bool GetFrameInfo(HWND hwnd, FrameInfo* out);

// Where a window's scroll bar lies, in window coordinates. false when the
// window is dead or shows no such bar (SB_VERT or SB_HORZ).
struct ScrollBarLayout {
  RECT bar;
  RECT arrow1;
  RECT arrow2;
  RECT track;
  RECT thumb;
};
[[nodiscard]] bool GetScrollBarLayout(HWND hwnd, int bar, ScrollBarLayout* out);

// The background brush of the window's class (0 when none or dead).
HBRUSH ClassBackground(HWND hwnd);

// The screen area painted since the display last showed it.
void AddScreenDamage(const RECT& screen);
[[nodiscard]] bool TakeScreenDamage(RECT* out);
// Marks part of the screen to be redrawn by every window under it.
void InvalidateScreen(const RECT& screen);
// Sends WM_PAINT to every dirty window of the calling thread now.
void PaintDirtyWindows();
// Makes the calling thread the one that takes screen input.
void BecomeScreenThread();
// Wakes the calling thread's loop (something was drawn outside WM_PAINT).
void WakeCallingThread();

}  // namespace gui_internal
