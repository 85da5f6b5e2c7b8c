// CategoryListStorage: the list editing panel over the device's categories
// database. The list shows the shown categories in name order, each item
// carrying its record as item data. Add creates a category (or shows a
// hidden one of that name); Delete asks "Delete category?" and then deletes
// the category, or hides it while some program still counts it.
//
// Its own handle on the database has no notification window, so what it
// changes reaches every other handle's window (the categories picker's
// Select page refills from that).
#pragma once

#include "app/editing/list_edit_panel.h"
#include "store/db_categories.h"

class CategoryListStorage : public ListEditPanel {
 public:
  // Opens the categories database (sorted by name); when that fails the
  // panel stays empty and Add and Delete do nothing.
  CategoryListStorage();
  ~CategoryListStorage() override;

  // The longest category name Add stores; a longer text is cut.
  static constexpr int kMaxNameChars = 119;

 protected:
  void OnRefill() override;
  void OnAdd() override;
  void OnDelete() override;

 private:
  DbCategories database_;
  bool open_ = false;
};
