// FoundDialog: the "Found..." screen (template 143). Opening it runs the
// search; with no hit it says "No Records Found" and closes at once,
// otherwise it lists every hit (date and subject) in the order found. A tap
// on a hit opens the entry's detail view, and from there its editor.
#pragma once

#include "app/find/find_state.h"
#include "app/start/app_settings.h"
#include "store/db_journal.h"
#include "ui/controls/list_view.h"
#include "ui/controls/static_text.h"
#include "ui/dialog_base.h"

class FoundDialog : public DialogBase {
 public:
  // `current`: the entry the main list stands on, where a search from the
  // current entry starts.
  FoundDialog(HINSTANCE module, AppSettings& settings, DbJournal& journal, CEOID current)
      : module_(module), settings_(settings), journal_(journal), current_(current) {}

  // Runs the search of `state` and shows its hits modally. Returns 1 when
  // the dialog closed (also after "No Records Found"), -1 when it could not
  // be created. Callers refill their entry list afterwards.
  static INT_PTR Run(FindState& state, AppSettings& settings, DbJournal& journal, CEOID current,
                     HINSTANCE module, HWND owner);

  // data: the FindState.
  BOOL OnInitDialog(void* data) override;
  BOOL OnSize(int width, int height) override;
  BOOL OnNotify(NMHDR* header, LRESULT* result) override;
  void OnDestroy() override;

 private:
  // Rows for state.found: entries deleted since the search are left out,
  // the count still counts them.
  void FillList();
  void StretchLastColumn();
  // A tapped row: the entry's detail view, and the editor on the field
  // tapped there; then the search runs again and the list shows its hits.
  void OpenEntry(CEOID oid);

  HINSTANCE module_ = 0;
  AppSettings& settings_;
  DbJournal& journal_;
  CEOID current_ = 0;
  FindState* state_ = nullptr;
  StaticText count_;
  ListView list_;
};
