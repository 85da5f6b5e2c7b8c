// The window classes every process has: dialogs, menus, shell bars and the
// basic controls. Registered on the first class lookup.
#include "platform/gui/dialog.h"
#include "platform/gui/menu.h"
#include "platform/gui/shell.h"
#include "platform/gui/window.h"
#include "platform/gui/window_manager_internal.h"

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
}  // namespace

void RegisterSystemClasses() {
  Add(WC_DIALOG, DialogClassProc, CS_DBLCLKS, 0);
  Add(WC_MENU_POPUP, MenuPopupProc, 0, GetSysColorBrush(COLOR_MENU));
  Add(WC_MENUBAR, MenuBarClassProc, CS_DBLCLKS, 0);
}

}  // namespace gui_internal
