// FilterDialog: the "Journal Filter..." screen (template 107). It edits the
// EntryFilter in place, so every change counts at once; OK asks the main
// window to save the filter (command 136) and "Clear" (menu bar 117,
// command 115) asks it to reset the filter while the dialog stays open.
#pragma once

#include "app/filter/entry_filter.h"
#include "ui/controls/button.h"
#include "ui/controls/date_time_picker.h"
#include "ui/controls/list_view.h"
#include "ui/controls/static_text.h"
#include "ui/dialog_base.h"

class FilterDialog : public DialogBase {
 public:
  // `main_window` owns the dialog and receives its commands.
  FilterDialog(HINSTANCE module, HWND main_window);

  // Runs the dialog modally over `filter`; returns the value it ended with
  // (1 for OK, -1 when it could not be created).
  static INT_PTR Run(EntryFilter& filter, HINSTANCE module, HWND main_window);

  // data: the EntryFilter.
  BOOL OnInitDialog(void* data) override;
  BOOL OnSize(int width, int height) override;
  BOOL OnNotify(NMHDR* header, LRESULT* result) override;
  BOOL OnCommand(WORD code, WORD id, HWND control) override;
  void OnDestroy() override;

 private:
  void FillMonths();
  // False when the categories database cannot be opened.
  bool FillCategories();
  // A click made by the dialog itself: the button's check changes as a tap
  // would change it and its handler runs, even while it is disabled.
  void Click(Button& button);
  void OnButton(int id);
  void OnByRange();
  void OnByMonths();
  void OnCategoriesOnly();
  void ShowState();
  void OnStartChanged();
  void OnEndChanged();
  // A row's check box changed from `old_image` to `new_image`.
  void OnCheckChanged(int list_id, int row, UINT old_image, UINT new_image);
  void OnListTap(ListView& list, POINT point);
  void Clear();
  void UncheckAll(ListView& list);
  void SendToMain(WORD id) const;

  HINSTANCE module_ = 0;
  HWND main_window_ = 0;
  EntryFilter* filter_ = nullptr;
  Button by_range_;
  Button by_months_;
  Button categories_only_;
  DateTimePicker start_;
  DateTimePicker end_;
  ListView months_;
  ListView categories_;
  StaticText state_;
  // While the lists are filled their check changes are not the user's.
  bool filling_ = false;
  // A button was clicked since the dialog opened: OK asks for a save.
  bool changed_ = false;
};
