/*
 * Builds in code the filter dialog's template and its menu bar. The template is a captioned popup
 * 160 by 164 dialog units, holding two radios, two labels, two date pickers, two checkable report
 * lists, the "Categories Only" box and the state text. The identifiers are those FilterDialog
 * attaches. The menu bar's single button sends the command the dialog handles as Clear.
 */
#include "app/filter/filter_template.h"

#include "app/resources/resource_ids.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/controls/date_time_picker.h"
#include "platform/gui/core/window.h"

namespace res {

DialogTemplate FilterTemplate() {
  // Shared by both lists: report view, single selection, and headers that do not sort.
  constexpr DWORD kList = WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                          LVS_NOSORTHEADER;
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 160;
  t.cy = 164;
  t.title = u"Journal Filter...";
  // WS_GROUP on the first radio starts its group, so the two auto radio buttons exclude each
  // other. The next WS_GROUP, on the start picker, ends that group.
  t.items = {
      {WC_BUTTON, u"On Date Range", kFilterByRange, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 2, 2,
       76, 11},
      {WC_BUTTON, u"On Month(s)", kFilterByMonths, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 81, 2, 76, 11},
      {WC_STATIC, u"Start:", kFilterStartLabel, WS_VISIBLE | SS_LEFT, 0, 2, 16, 76, 8},
      {WC_STATIC, u"End:", kFilterEndLabel, WS_VISIBLE | SS_LEFT, 0, 81, 16, 76, 8},
      {DATETIMEPICK_CLASSW, u"", kFilterStart, WS_VISIBLE | WS_GROUP | WS_TABSTOP | DTS_SHORTDATEFORMAT, 0, 2, 25, 75,
       13},
      {DATETIMEPICK_CLASSW, u"", kFilterEnd, WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT, 0, 81, 25, 76, 13},
      {WC_LISTVIEW, u"", kFilterMonths, kList, 0, 2, 42, 64, 94},
      {WC_LISTVIEW, u"", kFilterCategories, kList, 0, 69, 42, 88, 94},
      {WC_BUTTON, u"Categories Only", kFilterCategoriesOnly, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 2, 142,
       86, 11},
      {WC_STATIC, u"", kFilterState, WS_VISIBLE | SS_RIGHT, 0, 92, 143, 65, 9},
  };
  return t;
}

gui::MenuBarTemplate FilterMenuBar() {
  gui::MenuBarTemplate bar;
  bar.buttons = {{gui::MenuBarButton::Kind::kText, u"Clear", -1, kCmdFilterReset, -1, false}};
  return bar;
}

}  // namespace res
