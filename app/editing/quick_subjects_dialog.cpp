/*
 * Runs the quick subjects dialog modally. On init it creates the SubjectListStorage panel to fill
 * the client area, fills it and shows it, and every resize lays the panel out again. OK simply
 * closes the dialog, because the panel has already stored each change.
 */
#include "app/editing/quick_subjects_dialog.h"

#include "app/editing/pickers.h"
#include "platform/base/message_box.h"
#include "ui/dialog_route.h"

INT_PTR QuickSubjectsDialog::Run(HINSTANCE module, HWND owner, AppSettings& settings) {
  QuickSubjectsDialog dialog(module, settings);
  InitBlock init{&dialog, nullptr};
  return DialogRoute<QuickSubjectsDialog>::Run(module, kEmptyDialogTemplate, owner, &init);
}

BOOL QuickSubjectsDialog::OnInitDialog(void* /*data*/) {
  MenuBar(1, module_, 0, 0, 0, SHCMBF_EMPTYBAR);
  SetText(u"Journal Subjects...");
  RECT client{};
  GetClientRect(&client);
  // If the panel cannot be created the dialog still opens, only empty; OnSize checks Exists before
  // laying out.
  if (!panel_.CreateSubjectPanel(GetHwnd(), list_edit::kPanelId, client)) return TRUE;
  panel_.Refill();
  panel_.Show();
  return TRUE;
}

BOOL QuickSubjectsDialog::OnSize(int width, int height) {
  if (panel_.Exists()) panel_.Layout(RECT{0, 0, width, height});
  return TRUE;
}

BOOL QuickSubjectsDialog::OnCommand(WORD code, WORD id, HWND control) {
  if (id == IDOK) {
    EndCancel();  // the dialog ends with 0
    return TRUE;
  }
  return DialogBase::OnCommand(code, id, control);
}

void EditQuickSubjects(HINSTANCE module, HWND owner, AppSettings& settings) {
  QuickSubjectsDialog::Run(module, owner, settings);
}
