// The filter dialog's template (107) and its menu bar (117): the controls
// the dialog finds by these identifiers.
#pragma once

#include "platform/gui/shell/dialog.h"
#include "platform/gui/shell/resources.h"

namespace res {

inline constexpr int kFilterStart = 1002;           // date picker: first day of the range
inline constexpr int kFilterEnd = 1004;             // date picker: last day of the range
inline constexpr int kFilterCategories = 1005;      // list with check boxes: the categories
inline constexpr int kFilterMonths = 1006;          // list with check boxes: January..December
inline constexpr int kFilterByRange = 1012;         // radio "On Date Range"
inline constexpr int kFilterByMonths = 1013;        // radio "On Month(s)"
inline constexpr int kFilterCategoriesOnly = 1023;  // check box "Categories Only"
inline constexpr int kFilterState = 1024;           // text: "Active" or nothing
inline constexpr int kFilterStartLabel = 1025;
inline constexpr int kFilterEndLabel = 1026;

// Template 107. The dialog lays its controls out again in pixels when it is
// sized (OnSize), so these positions only matter until then.
DialogTemplate FilterTemplate();
// Menu bar 117: the single text button "Clear" (command 115).
gui::MenuBarTemplate FilterMenuBar();

}  // namespace res
