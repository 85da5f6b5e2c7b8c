// The main window's tap-and-hold menu: "Copy", "Delete" and "Export
// Selected", owner-drawn, placed by the quadrant of the tap so it stays on
// the screen.
#pragma once

#include "app/main_window/owner_drawn_menu.h"
#include "platform/gui/core/gui_types.h"

namespace context_menu {

// The TPM_* alignment for a tap at `point` in a client area of `client`:
// the menu grows away from the nearest edges.
UINT AlignmentFor(POINT point, const RECT& client);

// Shows the menu at the screen point. The window draws the items with
// `look`, whose font is the menu's own bold font while the menu shows (0
// again afterwards). The window receives the choice as WM_COMMAND.
// Returns the command chosen, 0 for none.
UINT Run(HWND window, POINT screen_point, MenuLook* look);

}  // namespace context_menu
