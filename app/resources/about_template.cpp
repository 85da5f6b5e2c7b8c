/*
 * Builds the About box template: three centred static lines above a bordered, read-only, scrolling
 * multi-line edit box for the notice. The text controls sit 4 units in from the 160-wide frame,
 * the notice box 6.
 */
#include "app/resources/about_template.h"

#include "platform/gui/controls/controls.h"
#include "platform/gui/core/window.h"

namespace res {

DialogTemplate AboutTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 160;
  t.cy = 200;
  t.title = u"About";
  t.items = {
      {WC_STATIC, u"Journal", kAboutProductLine, WS_VISIBLE | SS_CENTER, 0, 4, 8, 152, 12},
      {WC_STATIC, u"Build", kAboutBuildLine, WS_VISIBLE | SS_CENTER, 0, 4, 22, 152, 10},
      {WC_STATIC, u"Windows\u00AE CE", kAboutSystemLine, WS_VISIBLE | SS_CENTER, 0, 4, 34, 152, 10},
      {WC_EDIT, u"", kAboutNotice, WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 6, 52, 148,
       100},
  };
  return t;
}

}  // namespace res
