// OptionsDialog: "Options", four rows of labels and values in the
// owner-drawn field list:
//   Password         sets a new password, or (after the current one) clears it
//   Confirm Deletes  "Yes"/"No" from the options database's Yes/No list,
//                    stored as the setting "Confirm Deletes" only on OK
//   Subjects         opens the quick subjects dialog
//   Categories       opens the categories picker to edit the category list
// Each row's text is the setting of the same name under "Options" (the
// row's default text when missing). The password, the quick subjects and
// the categories are stored by their own screens at once.
#pragma once

#include "app/start/app_settings.h"
#include "store/db_jitem.h"
#include "store/db_options.h"
#include "store/db_optitem.h"
#include "store/ts_list.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/field_list_view.h"
#include "ui/dialog_base.h"

namespace options_dialog {
inline constexpr UINT kFieldList = 1121;
inline constexpr UINT kDropDown = 1122;
// The rows' control kinds.
inline constexpr int kKindPicker = 2;
inline constexpr int kKindList = 6;
inline constexpr int kKindPassword = 8;
inline constexpr int kRowHeight = 22;
inline constexpr int kDropDownHeight = 80;
}  // namespace options_dialog

// Runs the options dialog over `owner` (the main window's Tools "Options").
void RunOptionsDialog(HINSTANCE module, HWND owner, AppSettings& settings);

class OptionsDialog : public DialogBase {
 public:
  OptionsDialog(HINSTANCE module, AppSettings& settings) : module_(module), settings_(settings) {}
  ~OptionsDialog() override;

  // Runs the dialog modally over `owner`; returns 0 (-1 when it could not
  // be created).
  static INT_PTR Run(HINSTANCE module, HWND owner, AppSettings& settings);

  BOOL OnInitDialog(void* data) override;
  BOOL OnSize(int width, int height) override;
  BOOL OnMeasureItem(int id, MEASUREITEMSTRUCT* measure) override;
  BOOL OnDrawItem(int id, DRAWITEMSTRUCT* draw) override;
  BOOL OnNotify(NMHDR* header, LRESULT* result) override;
  BOOL OnCommand(WORD code, WORD id, HWND control) override;
  // The drop-down's own close request (posted, so that it is not destroyed
  // inside its own notification).
  BOOL OnOtherMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;

 private:
  void CreateFieldList();
  void BuildRows();
  DbJItem* Row(int index) const;
  // The row is the one labelled by string `label_id`.
  bool IsRow(const DbJItem& row, UINT label_id, const char16_t* fallback) const;
  LPCWSTR RowValue(DbJItem& row);
  void ShowRowValue(int index);
  void OnTap(POINT point);
  void OnPasswordRow();
  void OpenDropDown(int index);
  // Takes the drop-down's selection into the current row.
  void TakeDropDownSelection();
  // Closes an open drop-down.
  void CommitInPlace();

  HINSTANCE module_;
  AppSettings& settings_;
  DbOptions options_;
  bool open_ = false;
  FieldListView list_;
  TSList<DbJItem> rows_;
  int current_ = -1;
  ComboBox drop_down_;
  TSList<DbOptItem> option_items_;
  ULONG option_items_list_ = 0;
};
