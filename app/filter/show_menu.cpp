#include "app/filter/show_menu.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/resources/resource_ids.h"
#include "platform/gui/core/messages.h"
#include "store/db_categories.h"
#include "ui/popup_menu.h"

namespace {

// The first `limit` categories in name order that this program's entries
// use (use count present and not zero). None when the database cannot be
// opened.
std::vector<CategoryRecord> MostUsedCategories(size_t limit) {
  std::vector<CategoryRecord> all;
  ReadCategories(categories::kPropJournalUses, &all);
  std::vector<CategoryRecord> used;
  for (CategoryRecord& category : all) {
    if (used.size() == limit) break;
    if (category.has_value && category.value != 0) used.push_back(std::move(category));
  }
  return used;
}

// A separator the owner draws too (item data null: no text).
void AppendOwnerDrawnSeparator(const PopupMenu& menu) {
  AppendMenuW(menu.GetHandle(), MF_SEPARATOR | MF_OWNERDRAW, 0, nullptr);
}

void SendCommand(HWND window, UINT id, UINT code) {
  SendMessageW(window, WM_COMMAND, MakeCommandWParam(id, code), 0);
}

// The quick choice: only the category named `name` is shown, as if chosen
// alone with "Categories Only" in the dialog.
void ShowOnlyCategory(EntryFilter& filter, LPCWSTR name) {
  filter.Reset();
  filter.AddCategory(name, FindCategoryRecord(name));
  filter.range = FALSE;
  filter.categories_only = TRUE;
  filter.active = TRUE;
}

}  // namespace

UINT RunShowMenu(EntryFilter& filter, HINSTANCE module, HWND menu_owner, POINT screen_point, HWND main_window,
                 const std::function<void()>& label_changed) {
  const std::vector<CategoryRecord> used = MostUsedCategories(kShowMenuCategories);
  // Chosen categories carry a check mark except in date range mode without
  // "Categories Only".
  const bool marks = !filter.range || filter.categories_only;

  PopupMenu menu;
  if (!menu.Create()) return 0;
  for (size_t i = 0; i < used.size(); ++i) {
    const std::unique_ptr<DbCItem> item(NewCategoryItem(used[i].name.c_str(), used[i].record));
    const bool checked = marks && filter.FindCategory(*item) != nullptr;
    menu.AppendOwnerDrawn(res::kFirstShowCategory + static_cast<UINT>(i), used[i].name.c_str(),
                          checked ? MF_CHECKED : 0);
  }
  if (!used.empty()) AppendOwnerDrawnSeparator(menu);
  WString all;
  if (all.LoadResource(module, res::kStrFilterAll) <= 0) all.Assign(u"All");
  menu.AppendOwnerDrawn(res::kCmdFilterReset, all.CStr());
  AppendOwnerDrawnSeparator(menu);
  menu.AppendOwnerDrawn(res::kCmdFilterDialog, u"More...");

  const UINT chosen = menu.Show(screen_point.x, screen_point.y, menu_owner, TPM_LEFTALIGN | TPM_TOPALIGN);
  const bool category = chosen >= res::kFirstShowCategory && chosen < res::kFirstShowCategory + used.size();
  // The name is taken before anything else runs: the menu owns it.
  const LPCWSTR text = category ? menu.GetOwnerDrawnText(chosen) : nullptr;
  const std::u16string name = text != nullptr ? text : u"";
  menu.Destroy();

  if (chosen != 0) SendCommand(main_window, chosen, 0);
  if (category) ShowOnlyCategory(filter, name.c_str());
  if (label_changed) label_changed();
  if (chosen != 0 && !used.empty()) SendCommand(main_window, 0, res::JCN_REFRESH);
  return chosen;
}
