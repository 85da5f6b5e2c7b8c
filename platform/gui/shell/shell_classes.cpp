// The shell's window classes (dialogs, popup menus, menu bars): registered
// with the window manager when this library is loaded.
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_manager_services.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/shell/shell.h"

namespace gui_internal {

LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT MenuPopupProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT MenuBarClassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

namespace {

void Add(const char16_t* name, WNDPROC proc, UINT style, HBRUSH background) {
  WNDCLASSW wc;
  wc.lpszClassName = name;
  wc.lpfnWndProc = proc;
  wc.style = style;
  wc.hbrBackground = background;
  RegisterClassW(&wc);
}

void RegisterShellClasses() {
  Add(WC_DIALOG, DialogClassProc, CS_DBLCLKS, 0);
  Add(WC_MENU_POPUP, MenuPopupProc, 0, GetSysColorBrush(COLOR_MENU));
  Add(WC_MENUBAR, MenuBarClassProc, CS_DBLCLKS, 0);
}

[[maybe_unused]] const bool g_registered = (AddClassRegistrar(&RegisterShellClasses), true);

}  // namespace
}  // namespace gui_internal
