// The control classes: registered with the window manager when this
// library is loaded, so every program that links the controls has them.
#include "platform/gui/controls/common_controls_internal.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/controls/picker_internal.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_manager_services.h"

namespace gui_internal {
namespace {

void Add(const char16_t* name, WNDPROC proc, UINT style, int extra = 0) {
  WNDCLASSW wc;
  wc.cbWndExtra = extra;
  wc.lpszClassName = name;
  wc.lpfnWndProc = proc;
  wc.style = style;
  RegisterClassW(&wc);
}

void RegisterControlClasses() {
  Add(WC_STATIC, StaticProc, CS_DBLCLKS, kControlExtraBytes);
  Add(WC_BUTTON, ButtonProc, CS_DBLCLKS, kControlExtraBytes);
  Add(WC_EDIT, EditProc, CS_DBLCLKS, kControlExtraBytes);
  Add(WC_CAPEDIT, EditProc, CS_DBLCLKS, kControlExtraBytes);
  Add(WC_LISTBOX, ListBoxProc, CS_DBLCLKS, kControlExtraBytes);
  Add(WC_COMBOBOX, ComboBoxProc, CS_DBLCLKS, kControlExtraBytes);
  Add(u"ComboDropDown", ComboDropDownProc, 0);
  Add(PROGRESS_CLASSW, ProgressProc, 0, kControlExtraBytes);
  RegisterCommonControlClasses();
  RegisterPickerClasses();
}

[[maybe_unused]] const bool g_registered = (AddClassRegistrar(&RegisterControlClasses), true);

}  // namespace
}  // namespace gui_internal
