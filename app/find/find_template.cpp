/*
 * Builds the find screens' dialog templates in code rather than loading them as resources. Each
 * item gives the control class, text, id, style, a zero field, then x, y, width and height. The
 * Find template contains no text box, because FindDialog creates it over the date picker.
 */
#include "app/find/find_template.h"

#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/controls/date_time_picker.h"
#include "platform/gui/core/window.h"

namespace res {
namespace {

// Group box ids: the frames only carry a caption.
constexpr int kGroupBy = 1101;
constexpr int kGroupFrom = 1102;
constexpr int kGroupCase = 1103;
constexpr int kGroupFor = 1104;

}  // namespace

DialogTemplate FindTemplate() {
  // Each radio group starts with an item that has WS_GROUP | WS_TABSTOP, so the auto-radios of one
  // group exclude only each other and Tab stops once per group.
  constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
  constexpr DWORD kGroup = WS_VISIBLE | BS_GROUPBOX;
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 160;
  t.cy = 120;
  t.title = u"Find";
  t.items = {
      {WC_BUTTON, u" Search by ", kGroupBy, kGroup, 0, 4, 2, 152, 26},
      {WC_BUTTON, u"Date", kFindByDate, kRadio | WS_GROUP | WS_TABSTOP, 0, 10, 13, 40, 10},
      {WC_BUTTON, u"Subject", kFindBySubject, kRadio, 0, 54, 13, 48, 10},
      {WC_BUTTON, u"Entry", kFindByEntry, kRadio, 0, 108, 13, 44, 10},
      {WC_BUTTON, u" Search from ", kGroupFrom, kGroup, 0, 4, 31, 96, 26},
      {WC_BUTTON, u"Top", kFindFromTop, kRadio | WS_GROUP | WS_TABSTOP, 0, 10, 42, 36, 10},
      {WC_BUTTON, u"Current", kFindFromCurrent, kRadio, 0, 50, 42, 46, 10},
      {WC_BUTTON, u" Case ", kGroupCase, kGroup, 0, 104, 31, 52, 26},
      {WC_BUTTON, u"Match", kFindMatchCase, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 110, 42, 42, 10},
      {WC_BUTTON, u" Search for", kGroupFor, kGroup, 0, 4, 60, 152, 30},
      {DATETIMEPICK_CLASSW, u"", kFindDate, WS_VISIBLE | WS_GROUP | WS_TABSTOP | DTS_SHORTDATEFORMAT, 0, 10, 72,
       140, 13},
  };
  return t;
}

// The count line sits above a 148-high report list, and the two together fill the 160 by 160 area.
// FoundDialog moves both whenever it is resized.
DialogTemplate FoundTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 160;
  t.cy = 160;
  t.title = u"Found...";
  t.items = {
      {WC_STATIC, u"", kFoundCount, WS_VISIBLE | SS_LEFT, 0, 0, 0, 160, 12},
      {WC_LISTVIEW, u"", kFoundList, WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 0,
       12, 160, 148},
  };
  return t;
}

}  // namespace res
