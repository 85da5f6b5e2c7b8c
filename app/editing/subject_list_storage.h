// SubjectListStorage: the list editing panel over the quick subjects, the
// texts the entry editor offers in its Subject list. They are kept in the
// settings under "Options": "scount" (how many) and "subj0", "subj1", ...
// in the order they were added; the list shows them sorted.
//
// Length: the entry editor reads each subject into a buffer of
// kQuickSubjectChars units (the NUL included), so the text box takes at
// most kQuickSubjectChars - 1 characters and a new subject always fits.
// A longer subject stored by other means is never cut here: it is listed,
// compared and moved with its whole text (as far as the settings store
// reads texts at all, AppSettings::kMaxTextChars).
#pragma once

#include <string>
#include <vector>

#include "app/editing/list_edit_panel.h"
#include "app/start/app_settings.h"

namespace quick_subjects {
// The editor's buffer for one subject, terminator included.
inline constexpr int kQuickSubjectChars = 100;
// The value name of subject `index` ("subj%d").
std::u16string ValueName(int index);
// Every stored subject in stored order, whole.
std::vector<std::u16string> Read(AppSettings& settings);
}  // namespace quick_subjects

class SubjectListStorage : public ListEditPanel {
 public:
  explicit SubjectListStorage(AppSettings& settings) : settings_(settings) {}

  // Creates the panel (see ListEditPanel::CreatePanel) with the text box
  // limited to what the editor's buffers hold.
  BOOL CreateSubjectPanel(HWND parent, UINT id, const RECT& rect);

 protected:
  void OnRefill() override;
  void OnAdd() override;
  // Asks "Delete?" while the "ConfirmDelete" setting (default 1) is
  // non-zero; removes the first stored subject equal to the selected item's
  // text, moving the later ones down one place.
  void OnDelete() override;

 private:
  DWORD Count();
  AppSettings& settings_;
};
