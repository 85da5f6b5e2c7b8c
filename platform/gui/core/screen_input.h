// The screen as the window manager knows it: which screen the process
// draws on, its size, the bars at the handheld's edges, and the input a
// display back end (or a test) feeds in. Drawing it is the display layer's
// (display/screen.h).
//
// A process draws on the handheld's 240x320 screen unless it asks for the
// desktop's before its first window. Handheld layout: the navigation bar
// is the top 26 pixels, the menu bar the bottom 26; the input panel, when
// raised, is the 80 pixels above the menu bar. The desktop screen has no
// bars: top-level windows carry their own frame and caption there.
#pragma once

#include "platform/gui/core/gui_types.h"

namespace gui {

// The handheld's screen.
inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 320;
// The desktop's screen.
inline constexpr int kDesktopScreenWidth = 800;
inline constexpr int kDesktopScreenHeight = 600;
inline constexpr int kNavBarHeight = 26;
inline constexpr int kMenuBarHeight = 26;
inline constexpr int kInputPanelHeight = 80;

enum class ScreenKind { kDevice, kDesktop };
// Chooses the screen the process draws on. Only before the first window:
// false (and nothing changes) once a window has been created, unless the
// screen asked for is the one already in use.
bool UseScreen(ScreenKind kind);
ScreenKind CurrentScreen();
inline bool IsDesktopScreen() { return CurrentScreen() == ScreenKind::kDesktop; }
// The size of the screen in use, in pixels.
SIZE ScreenSize();

// Screen input, in screen coordinates. Taken by the screen thread's loop in
// order.
enum class InputKind { kDown, kMove, kUp, kHold, kChar, kKeyDown, kKeyUp };
void InjectInput(InputKind kind, POINT screen_point = {}, UINT code = 0);

// How long a press must be held to count as tap-and-hold, in ms.
inline constexpr int kTapAndHoldMs = 600;

}  // namespace gui
