// CategoryPicker: "Categories", the modal picker of an entry's categories.
//
// Select mode (opened with the Categories field and its references): a
// "Select" page lists the shown categories with check boxes, the entry's
// references checked; ticking one counts a use of the category and appends
// a reference, unticking releases the use and removes the reference. The
// "Add/Delete" page hosts the list editing panel over the categories; what
// it changes reaches the picker as the database's change notifications and
// the Select list is filled again. OK writes the field's blob and text.
//
// Edit-only mode (no field): only the list editing panel.
#pragma once

#include "app/editing/category_list_storage.h"
#include "store/db_cats.h"
#include "store/db_citem.h"
#include "store/db_jitem.h"
#include "store/ts_list.h"
#include "ui/controls/list_view.h"
#include "ui/controls/tab_strip.h"
#include "ui/dialog_base.h"

namespace category_picker {
inline constexpr UINT kSelectList = 1101;
inline constexpr UINT kTabs = 1102;
inline constexpr int kSelectTab = 0;
inline constexpr int kEditTab = 1;
// A reference takes at most this many characters of the category's name.
inline constexpr int kReferenceNameChars = 98;
}  // namespace category_picker

class CategoryPicker : public DialogBase {
 public:
  // What the picker edits: both null for edit-only mode.
  struct Target {
    DbJItem* field = nullptr;
    TSList<DbCItem>* references = nullptr;
  };

  explicit CategoryPicker(HINSTANCE module) : module_(module) {}

  // Runs the picker modally; returns 1 when the user toggled a category,
  // else 0 (-1 when the dialog could not be created).
  static INT_PTR Run(HINSTANCE module, HWND owner, const Target& target);

  // data: the Target.
  BOOL OnInitDialog(void* data) override;
  BOOL OnSize(int width, int height) override;
  BOOL OnDrawItem(int id, DRAWITEMSTRUCT* draw) override;
  BOOL OnNotify(NMHDR* header, LRESULT* result) override;
  BOOL OnCommand(WORD code, WORD id, HWND control) override;
  void OnDestroy() override;
  // The categories database's change notifications: the Select list is
  // filled again.
  BOOL OnOtherMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  bool SelectMode() const { return target_.field != nullptr && target_.references != nullptr; }
  void CreateSelectPage();
  void FillSelectList();
  void ShowTab(int tab);
  RECT PageRect() const;
  void OnCheckChanged(int row, bool checked);
  DbCItem* FindReference(const DbCItem& wanted) const;

  HINSTANCE module_;
  Target target_;
  DbCats database_;
  bool open_ = false;
  int tab_height_ = 0;
  bool changed_ = false;
  // While the list is filled its check changes are not the user's.
  bool filling_ = false;
  ListView select_;
  TabStrip tabs_;
  CategoryListStorage page_;
};
