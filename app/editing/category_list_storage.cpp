/*
 * Backs a list edit panel with the categories database. It refills the list with the shown
 * categories, each carrying its record id, and turns Add and Delete into database calls before
 * handing back to the panel.
 */
#include "app/editing/category_list_storage.h"

#include <vector>

#include "app/filter/entry_filter.h"
#include "platform/base/message_box.h"

CategoryListStorage::CategoryListStorage() { open_ = database_.Open(categories::kPropName, 0) != 0; }

CategoryListStorage::~CategoryListStorage() {
  if (open_) database_.CloseDb();
}

void CategoryListStorage::OnRefill() {
  List().Reset();
  std::vector<CategoryRecord> all;
  // A closed database or a failed read leaves the list empty.
  if (!open_ || !ReadCategories(categories::kPropVisible, &all)) return;
  for (const CategoryRecord& category : all) {
    if (!category.IsShown()) continue;
    const int item = List().AddString(category.name.c_str());
    if (item != LB_ERR) List().SetItemData(item, static_cast<LPARAM>(category.record));
  }
}

void CategoryListStorage::OnAdd() {
  WCHAR name[kMaxNameChars + 1] = {};
  // The buffer holds kMaxNameChars plus the terminator, so a longer text is cut.
  TextBox().GetText(name, kMaxNameChars + 1);
  // An existing shown category stays as it is: the list comes back unchanged.
  if (open_ && name[0] != 0) database_.AddCategory(name);
  FinishAdd();
}

void CategoryListStorage::OnDelete() {
  const int item = List().GetCurrentSelection();
  if (item != LB_ERR && open_) {
    const CEOID record = static_cast<CEOID>(List().GetItemData(item));
    if (ShowMessage(u"Delete category?", u"Warning", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
      database_.DeleteCategory(record);
    }
  }
  // Called whether or not anything was deleted.
  FinishDelete();
}
