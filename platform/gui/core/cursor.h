// The screen's cursor. The handheld shows no pointer; its one visible
// cursor is the wait cursor that a program shows around long work. A
// display back end shows it the way its desktop does (the SDL window
// switches to the desktop's busy pointer).
#pragma once

#include "platform/gui/core/gui_types.h"

using HCURSOR = std::uint32_t;

inline LPCWSTR const IDC_ARROW = MAKEINTRESOURCEW(32512);
inline LPCWSTR const IDC_WAIT = MAKEINTRESOURCEW(32514);

// The system cursors IDC_ARROW and IDC_WAIT (module 0); 0 for anything else.
HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name);
// Makes the cursor current (0: none) and returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace gui {
// True while the wait cursor is current.
bool IsWaitCursorShown();
}  // namespace gui
