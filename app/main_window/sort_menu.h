// The header bar's Sort menu: one item per sortable field of the journal
// form, the field chosen in "SortBy" checked, then "Ascending".
#pragma once

#include "app/main_window/header_bar.h"
#include "app/start/app_settings.h"
#include "store/db_journal.h"

namespace sort_menu {

// The field the Sort menu shows as chosen: the setting "SortBy", Date (101)
// when it is missing.
DWORD ChosenField(AppSettings& settings);

// The label of the sortable field with that number, null when none.
LPCWSTR FieldLabel(HeaderBar& bar, WORD field);

// Shows the menu right-aligned below the Sort button and carries out the
// choice: a field is stored in "SortBy" and sent to the main window as
// JCN_SORTKEY; "Ascending" flips the direction and sends JCN_SORTORDER.
// The Sort button's label follows. Returns the command chosen, 0 for none.
UINT Run(HeaderBar& bar, AppSettings& settings, DbJournal& journal, HWND main_window);

}  // namespace sort_menu
