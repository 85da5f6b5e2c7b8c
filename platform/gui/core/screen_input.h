// The handheld's screen as the window manager knows it: its size, the
// bars at its edges, and the input a display back end (or a test) feeds in.
// Drawing it is the display layer's (display/screen.h).
//
// Layout: the navigation bar is the top 26 pixels, the menu bar the bottom
// 26; the input panel, when raised, is the 80 pixels above the menu bar.
#pragma once

#include "platform/gui/core/gui_types.h"

namespace gui {

inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 320;
inline constexpr int kNavBarHeight = 26;
inline constexpr int kMenuBarHeight = 26;
inline constexpr int kInputPanelHeight = 80;

// Screen input, in screen coordinates. Taken by the screen thread's loop in
// order.
enum class InputKind { kDown, kMove, kUp, kHold, kChar, kKeyDown, kKeyUp };
void InjectInput(InputKind kind, POINT screen_point = {}, UINT code = 0);

// How long a press must be held to count as tap-and-hold, in ms.
inline constexpr int kTapAndHoldMs = 600;

}  // namespace gui
