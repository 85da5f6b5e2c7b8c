/*
 * Builds the export dialog's template: a format line, three radio buttons for the scope, a
 * multi-column, multiple-selection list of fields, a header check box and a progress bar.
 */
#include "app/resources/export_template.h"

#include "platform/gui/controls/controls.h"
#include "platform/gui/core/window.h"

namespace res {

DialogTemplate ExportTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 160;
  t.cy = 164;
  t.title = u"Export Journal...";
  t.items = {
      {WC_STATIC, u"Format\nComma Separated Value", kExportFormat, WS_VISIBLE | SS_CENTER, 0, 4, 2, 152, 18},
      {WC_BUTTON, u"&Export all Journal entries", kExportAll, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON,
       0, 4, 24, 152, 11},
      {WC_BUTTON, u"Export only &selected Journal entries", kExportSelected, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 4, 36,
       152, 11},
      {WC_BUTTON, u"Export filtered journal entries", kExportFiltered, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 4, 48, 152,
       11},
      {WC_STATIC, u"Fields to export", kExportFieldsLabel, WS_VISIBLE | SS_LEFT, 0, 4, 62, 152, 8},
      {WC_LISTBOX, u"", kExportFields,
       WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_HSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL | LBS_MULTICOLUMN |
           LBS_NOINTEGRALHEIGHT,
       0, 4, 72, 152, 64},
      {WC_BUTTON, u"Write column &header to file", kExportHeader, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 140,
       152, 11},
      {PROGRESS_CLASSW, u"", kExportProgress, WS_BORDER | PBS_SMOOTH, 0, 4, 140, 152, 11},
  };
  return t;
}

}  // namespace res
