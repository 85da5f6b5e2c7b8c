/*
 * Builds and runs the header bar's Sort popup from the sortable items of the bar's form. It checks
 * the field stored in "SortBy" and checks "Ascending" unless the journal currently sorts
 * descending. The choice is stored, shown as the Sort button's label and sent to the main window
 * as a WM_COMMAND whose high word tells whether the key or the direction changed.
 */
#include "app/main_window/sort_menu.h"

#include "app/entries/sort_order.h"
#include "app/resources/resource_ids.h"
#include "platform/gui/core/window.h"
#include "store/journal_schema.h"
#include "ui/popup_menu.h"

namespace sort_menu {
namespace {

constexpr DWORD kDateField = 101;

template <class Visit>
void ForEachSortable(HeaderBar& bar, Visit visit) {
  // Walks the form's linked list in order, skipping null elements and items without the sortable
  // flag, so the menu and label lookups follow the form's order.
  for (TSNode<DbJItem>* node = bar.Form().first; node != nullptr; node = node->next) {
    if (node->element != nullptr && node->element->IsFlag(journal::kItemSortable) != 0) visit(*node->element);
  }
}

}  // namespace

DWORD ChosenField(AppSettings& settings) { return settings.Number(u"SortBy", kDateField); }

LPCWSTR FieldLabel(HeaderBar& bar, WORD field) {
  LPCWSTR label = nullptr;
  ForEachSortable(bar, [&](const DbJItem& item) {
    if (label == nullptr && item.GetID() == field) label = item.GetLabel();
  });
  return label;
}

UINT Run(HeaderBar& bar, AppSettings& settings, DbJournal& journal, HWND main_window) {
  const DWORD sort_by = ChosenField(settings);
  // Read from the journal's current sort order each time, so the check on "Ascending" reflects the
  // real direction rather than an earlier menu choice.
  bar.descending_seen = (sort_order::Current(journal).dwFlags & CEDB_SORT_DESCENDING) != 0;

  PopupMenu menu;
  menu.Create();
  ForEachSortable(bar, [&](const DbJItem& item) {
    menu.AppendOwnerDrawn(item.GetID(), item.GetLabel(), item.GetID() == sort_by ? MF_CHECKED : 0);
  });
  menu.AppendOwnerDrawn(0, nullptr, MF_SEPARATOR);
  menu.AppendOwnerDrawn(res::kCmdSortAscending, u"Ascending", bar.descending_seen ? 0 : MF_CHECKED);

  RECT bar_rect{};
  bar.GetWindowRect(&bar_rect);
  const UINT chosen = menu.Show(bar_rect.right, bar_rect.bottom, bar.GetHwnd(), TPM_RIGHTALIGN | TPM_TOPALIGN);
  bar.MenuClosed();

  if (chosen == res::kCmdSortAscending) {
    bar.descending_seen = !bar.descending_seen;
    if (LPCWSTR label = FieldLabel(bar, static_cast<WORD>(sort_by))) bar.SetSortLabel(label);
    // The low word carries the new direction, 1 for descending; the label is set from the stored
    // field because the key itself has not changed.
    SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(bar.descending_seen ? 1 : 0, res::JCN_SORTORDER), 0);
  } else if (chosen != 0) {
    settings.PutNumber(u"SortBy", chosen);
    if (LPCWSTR label = FieldLabel(bar, static_cast<WORD>(chosen))) bar.SetSortLabel(label);
    // For example, choosing field 101 sends wparam MAKEWPARAM(101, 1127).
    SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(chosen, res::JCN_SORTKEY), 0);
  } else {
    // When nothing is chosen, the label is restored from the journal's current sort property,
    // whose high word is the field number.
    const WORD current = static_cast<WORD>(sort_order::Current(journal).propid >> 16);
    if (LPCWSTR label = FieldLabel(bar, current)) bar.SetSortLabel(label);
  }
  return chosen;
}

}  // namespace sort_menu
