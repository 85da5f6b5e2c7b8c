// The header bar's "Show" drop-down: a quick choice of one of the most used
// categories, "All" (reset) and "More..." (the filter dialog).
#pragma once

#include <functional>

#include "app/filter/entry_filter.h"
#include "platform/gui/core/gui_types.h"

// At most this many categories are offered.
inline constexpr int kShowMenuCategories = 8;

// Shows the Show menu with its top-left corner at `screen_point` (below the
// left half of the header bar) and acts on the choice:
//  - the items are the first kShowMenuCategories categories, in name order,
//    whose journal use count is present and not zero (ids 700, 701, ...),
//    checked when the filter holds the category and dates do not count
//    (months mode or categories only); then "All" (115) and "More..." (121).
//    Every item is owner-drawn: `menu_owner` answers WM_MEASUREITEM and
//    WM_DRAWITEM, with the item's text as its item data (null for the
//    separators);
//  - a choice is sent to `main_window` as WM_COMMAND with its id;
//  - a category makes the filter show that category only (not saved: the
//    settings keep the reset state until the filter is next saved);
//  - `label_changed` runs so that the caller can show filter.Label();
//  - when the menu listed a category and anything was chosen, the main
//    window gets WM_COMMAND with JCN_REFRESH in the high word and 0 in the
//    low word, so that it refills its list without running a command again.
// `module` gives the "All" text (string 40040). Returns the id chosen, 0 for
// none.
UINT RunShowMenu(EntryFilter& filter, HINSTANCE module, HWND menu_owner, POINT screen_point, HWND main_window,
                 const std::function<void()>& label_changed);
