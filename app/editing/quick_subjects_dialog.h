// QuickSubjectsDialog: "Journal Subjects...", the list editing panel over
// the quick subjects filling the screen. Every Add and Delete is stored at
// once; OK closes it.
#pragma once

#include "app/editing/subject_list_storage.h"
#include "app/start/app_settings.h"
#include "ui/dialog_base.h"

class QuickSubjectsDialog : public DialogBase {
 public:
  QuickSubjectsDialog(HINSTANCE module, AppSettings& settings) : module_(module), panel_(settings) {}

  // Runs the dialog modally over `owner`; returns 0 (-1 when it could not
  // be created).
  static INT_PTR Run(HINSTANCE module, HWND owner, AppSettings& settings);

  BOOL OnInitDialog(void* data) override;
  BOOL OnSize(int width, int height) override;
  BOOL OnCommand(WORD code, WORD id, HWND control) override;

 private:
  HINSTANCE module_;
  SubjectListStorage panel_;
};
