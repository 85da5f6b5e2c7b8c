// ExportDialog: the "Export..." screen (template 141). It asks for the
// file and its format in the save-file dialog first, then offers which
// entries to export (all, the selected ones, those that pass the filter)
// and, for comma-separated values, which fields; the title-bar OK writes
// the file with a progress bar showing and tells how many entries went out.
#pragma once

#include <functional>

#include "app/entries/entry_selection.h"
#include "app/export/entry_writer.h"
#include "app/export/journal_export.h"
#include "app/filter/entry_filter.h"
#include "app/start/wait_cursor.h"
#include "store/db_journal.h"
#include "ui/controls/button.h"
#include "ui/controls/list_box.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/static_text.h"
#include "ui/dialog_base.h"
#include "ui/output_file.h"

// What the export works with; the dialog borrows every object.
// REQUIRES: journal (open), filter and selection are given.
struct ExportRequest {
  DbJournal* journal = nullptr;
  const EntryFilter* filter = nullptr;
  const EntrySelection* selection = nullptr;
  WaitCursor* wait_cursor = nullptr;  // may be null
  // The scope chosen at the start when it can be offered (the context
  // menu's "Export Selected" asks for the selected entries); otherwise all.
  ExportScope first_scope = ExportScope::kAll;
};

class ExportDialog : public DialogBase {
 public:
  ExportDialog(HINSTANCE module, const ExportRequest& request);
  ~ExportDialog() override;

  // Runs the dialog modally over `owner`. Returns 1 after an export (also
  // when the file could not be opened), 0 when there was nothing to export
  // or the save dialog was cancelled, -1 when it could not be created.
  static INT_PTR Run(HINSTANCE module, HWND owner, const ExportRequest& request);

  BOOL OnInitDialog(void* data) override;
  BOOL OnSize(int width, int height) override;
  BOOL OnCommand(WORD code, WORD id, HWND control) override;
  void OnDestroy() override;

 private:
  // The save-file dialog: the file name and the format. False when the
  // user cancelled.
  bool ChooseFile();
  // The journal's fields into the list, every one chosen.
  void FillFields(CEOID first_record);
  // Each field's export flag follows its item's selection.
  void OnFieldsChanged();
  ExportScope ChosenScope() const;
  // Writes the file and ends the dialog.
  void Export();
  void ShowProgress(int exported);

  HINSTANCE module_ = 0;
  ExportRequest request_;
  ExportFormat format_ = ExportFormat::kCsv;
  WCHAR file_name_[OutputFile::kMaxPathChars + 1] = {};
  TSList<DbJItem> fields_;  // the field definitions, with their export flags
  StaticText format_text_;
  Button all_;
  Button selected_;
  Button filtered_;
  ListBox field_list_;
  Button header_;
  ProgressBar progress_;
  int painted_percent_ = -1;
};

namespace export_testing {
// Called after each record of an export with the number exported so far,
// while the progress bar shows (a test paints the screen mid-export).
// Empty: none.
void SetProgressObserverForTesting(std::function<void(int exported)> observer);
}  // namespace export_testing
