// The find screens' templates: the search dialog (102, "Find") and the
// result list (143, "Found..."), with the identifiers of their controls.
#pragma once

#include "app/find/find_state.h"
#include "platform/gui/shell/dialog.h"

namespace res {

inline constexpr UINT kFindTemplate = 102;
inline constexpr UINT kFoundTemplate = 143;

// Search dialog. The radios' ids are the values they stand for.
inline constexpr int kFindByDate = find::kByDate;        // radio "Date"
inline constexpr int kFindBySubject = find::kBySubject;  // radio "Subject"
inline constexpr int kFindByEntry = find::kByEntry;      // radio "Entry"
inline constexpr int kFindFromTop = find::kFromTop;      // radio "Top"
inline constexpr int kFindFromCurrent = find::kFromCurrent;  // radio "Current"
inline constexpr int kFindMatchCase = 1407;              // check box "Match"
inline constexpr int kFindDate = 104;                    // date picker
// The drop-down combo box of search texts; the dialog creates it over the
// date picker, so it is not in the template.
inline constexpr int kFindText = 1105;

// Result list.
inline constexpr int kFoundCount = 1042;  // " Found: n"
inline constexpr int kFoundList = 1041;   // report view: Date, Entry

DialogTemplate FindTemplate();
DialogTemplate FoundTemplate();

}  // namespace res
