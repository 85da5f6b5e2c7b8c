// FindDialog: the "Find" screen (template 102). The user picks what to
// search (Date, Subject or Entry), where from (Top or Current), whether case
// matters, and the date or the text; OK keeps the choice in the FindState,
// stores it in the settings with the history of search texts, and closes.
// The dialog closes only with OK.
#pragma once

#include <string>
#include <vector>

#include "app/find/find_state.h"
#include "app/start/app_settings.h"
#include "ui/controls/button.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/date_time_picker.h"
#include "ui/dialog_base.h"

class FindDialog : public DialogBase {
 public:
  FindDialog(HINSTANCE module, AppSettings& settings) : module_(module), settings_(settings) {}

  // Runs the dialog modally over `state`; returns 1 after OK, -1 when it
  // could not be created. state.found is emptied either way.
  static INT_PTR Run(FindState& state, AppSettings& settings, HINSTANCE module, HWND owner);

  // data: the FindState.
  BOOL OnInitDialog(void* data) override;
  BOOL OnCommand(WORD code, WORD id, HWND control) override;
  void OnDestroy() override;

 private:
  // The text box over the date picker, its list reaching below it.
  void CreateTextBox();
  void FillHistory();
  // Checks the radio of `id` in its group and acts as a tap on it would.
  void Click(int id);
  void OnSearchBy(int id);
  void OnOk();

  HINSTANCE module_ = 0;
  AppSettings& settings_;
  FindState* state_ = nullptr;
  Button by_date_;
  Button by_subject_;
  Button by_entry_;
  Button from_top_;
  Button from_current_;
  Button match_;
  DateTimePicker date_;
  ComboBox text_;
};
