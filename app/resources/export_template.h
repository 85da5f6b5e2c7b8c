// The export dialog's template (141, "Export Journal..."): the controls the
// dialog finds by these identifiers.
#pragma once

#include "platform/gui/shell/dialog.h"

namespace res {

inline constexpr int kExportAll = 1034;          // radio: every entry
inline constexpr int kExportSelected = 1035;     // radio: the entries selected in the list
inline constexpr int kExportFiltered = 1036;     // radio: the entries that pass the filter
inline constexpr int kExportFields = 1037;       // list box, several columns, multiple selection
inline constexpr int kExportHeader = 1038;       // check box: header line (CSV) or labels (text)
inline constexpr int kExportFormat = 1039;       // centred text: the chosen format
inline constexpr int kExportProgress = 1040;     // progress bar, shown over the check box while exporting
inline constexpr int kExportFieldsLabel = 1041;  // "Fields to export"

// Template 141. The dialog lays its controls out again in pixels when it is
// sized, so these positions only matter until then.
DialogTemplate ExportTemplate();

}  // namespace res
