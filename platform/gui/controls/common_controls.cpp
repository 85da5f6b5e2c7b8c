// Registration of the list view, tab strip and toolbar classes.
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/common_controls_internal.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/core/window.h"

namespace gui_internal {

void RegisterCommonControlClasses() {
  // One WNDCLASSW is reused for all three registrations, changing only the class name and
  // procedure, so all three classes get CS_DBLCLKS and reserve kControlExtraBytes for their state
  // pointer.
  WNDCLASSW wc;
  wc.cbWndExtra = kControlExtraBytes;
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = WC_LISTVIEW;
  wc.lpfnWndProc = ListViewProc;
  RegisterClassW(&wc);
  wc.lpszClassName = WC_TABCONTROL;
  wc.lpfnWndProc = TabControlProc;
  RegisterClassW(&wc);
  wc.lpszClassName = TOOLBARCLASSNAME;
  wc.lpfnWndProc = ToolbarProc;
  RegisterClassW(&wc);
}

}  // namespace gui_internal
