// The window classes every process has: dialogs, menus, shell bars and the
// basic controls. Registered on the first class lookup.
#include "platform/gui/controls/common_controls_internal.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/controls/picker_internal.h"
#include "platform/gui/shell/shell.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_manager_internal.h"

namespace gui_internal {

LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT MenuPopupProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT MenuBarClassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

namespace {
// cbWndExtra defaults to 0 here, so dialogs, menus and the combo drop-down get no extra window
// bytes, while each basic control gets kControlExtraBytes.
void Add(const char16_t* name, WNDPROC proc, UINT style, HBRUSH background, int extra = 0) {
  WNDCLASSW wc;
  wc.cbWndExtra = extra;
  wc.lpszClassName = name;
  wc.lpfnWndProc = proc;
  wc.style = style;
  wc.hbrBackground = background;
  RegisterClassW(&wc);
}
}  // namespace

// Registers the shell classes first, then the basic controls, then the common-control and picker
// classes.
void RegisterSystemClasses() {
  Add(WC_DIALOG, DialogClassProc, CS_DBLCLKS, 0);
  // Popup menus take the system menu colour's brush as their background; the other classes here
  // give none.
  Add(WC_MENU_POPUP, MenuPopupProc, 0, GetSysColorBrush(COLOR_MENU));
  Add(WC_MENUBAR, MenuBarClassProc, CS_DBLCLKS, 0);
  Add(WC_STATIC, StaticProc, CS_DBLCLKS, 0, kControlExtraBytes);
  Add(WC_BUTTON, ButtonProc, CS_DBLCLKS, 0, kControlExtraBytes);
  Add(WC_EDIT, EditProc, CS_DBLCLKS, 0, kControlExtraBytes);
  // WC_CAPEDIT shares EditProc with WC_EDIT, so both classes run the same edit procedure.
  Add(WC_CAPEDIT, EditProc, CS_DBLCLKS, 0, kControlExtraBytes);
  Add(WC_LISTBOX, ListBoxProc, CS_DBLCLKS, 0, kControlExtraBytes);
  Add(WC_COMBOBOX, ComboBoxProc, CS_DBLCLKS, 0, kControlExtraBytes);
  // The combo box's drop-down window class, registered with no extra bytes and no background
  // brush.
  Add(u"ComboDropDown", ComboDropDownProc, 0, 0);
  Add(PROGRESS_CLASSW, ProgressProc, 0, 0, kControlExtraBytes);
  RegisterCommonControlClasses();
  RegisterPickerClasses();
}

}  // namespace gui_internal
