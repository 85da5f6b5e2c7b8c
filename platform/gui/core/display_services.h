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

// What a window's frame takes from each side of it, in pixels.
struct FrameInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A desktop window's caption bar and its buttons, in window coordinates;
// empty rectangles where the window has none.
struct CaptionLayout {
  RECT bar{};
  RECT close_button{};
  RECT help_button{};
};

// The desktop frame's measures (the handheld draws no caption: its title
// shows in the navigation bar).
inline constexpr int kDesktopFrameWidth = 3;
inline constexpr int kDesktopCaptionHeight = 18;
inline constexpr int kCaptionButtonWidth = 16;
inline constexpr int kCaptionButtonHeight = 14;

// The frame a window of these styles gets on the screen in use.
FrameInsets FrameInsetsFor(DWORD style, DWORD ex_style);
// The caption of a window of these styles and this size (window
// coordinates).
CaptionLayout CaptionLayoutFor(DWORD style, DWORD ex_style, SIZE window_size);

// What the frame of a window looks like: its border width (a plain
// border's), the desktop frame with its caption, styles and size.
struct FrameInfo {
  int border = 0;
  FrameInsets insets;
  bool desktop_frame = false;  // a raised desktop frame (dialogs, main windows)
  CaptionLayout caption;
  bool active = false;         // the caption shows as the active window's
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
