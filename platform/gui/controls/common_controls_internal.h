// The list view, tab strip and toolbar window procedures and their class
// registration. Private to platform/gui.
#pragma once

#include "platform/gui/core/gui_types.h"

namespace gui_internal {

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT TabControlProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT ToolbarProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// Registers the classes of commctrl.h (called with the system classes).
void RegisterCommonControlClasses();

}  // namespace gui_internal
