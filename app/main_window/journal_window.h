// JournalWindow: the application's one top-level window (class "JCLASS",
// title "Orvan Journal"). It owns the menu bar, the header bar and the
// entry list, and turns taps, commands, notifications and the messages of
// other processes (the end of a synchronization, a hand-over from the PIM,
// a close request) into work on the list, the filter and the dialogs.
#pragma once

#include <vector>

#include "app/entries/entry_list.h"
#include "app/entries/entry_selection.h"
#include "app/export/journal_export.h"
#include "app/filter/entry_filter.h"
#include "app/find/find_state.h"
#include "app/main_window/header_bar.h"
#include "app/main_window/owner_drawn_menu.h"
#include "app/main_window/pim_handover.h"
#include "app/start/app_settings.h"
#include "app/start/wait_cursor.h"
#include "store/db_journal.h"
#include "ui/window_base.h"

// What the window works with: the application's shared objects.
struct JournalContext {
  HINSTANCE module = 0;
  AppSettings* settings = nullptr;
  DbJournal* journal = nullptr;
  EntryFilter* filter = nullptr;
  EntrySelection* selection = nullptr;
  WaitCursor* wait_cursor = nullptr;
};

class JournalWindow : public WindowBase {
 public:
  explicit JournalWindow(const JournalContext& context);
  ~JournalWindow() override;

  // The window procedure of class "JCLASS".
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  // Creation: menu bar, header bar, filter and sort labels, the list, the
  // journal opened with this window for its notifications, the one-time
  // reset, the list filled. -1 refuses the creation.
  LRESULT OnCreate(CREATESTRUCTW* create) override;

  // While held, hand-overs from the PIM are kept instead of carried out
  // (the password is being asked). Releasing carries out what was kept;
  // Dropping forgets it.
  void HoldHandOvers() { holding_ = true; }
  void ReleaseHandOvers();
  void DropHandOvers();

  EntryList& List() { return list_; }
  HeaderBar& Header() { return header_; }

 private:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // The menu bar removed, the component system released, the quit posted.
  void OnDestroy();
  void OnCommand(WORD code, WORD id);
  LRESULT OnNotify(NMHDR* header);
  void OnInputPanelChange();
  void OnPimItem(WPARAM wparam, LPARAM lparam);
  // The entry editor on the selection's current entry (0: a new one), or
  // on a new entry filled from a PIM hand-over; the list refilled after.
  void RunEditor(const PimData* prefill);
  // The detail view of the current entry; a tap on one of its fields opens
  // the editor on that field. The list is refilled afterwards either way.
  void RunDetail();
  // A tap on an entry waits out the double-tap time before its detail view
  // opens; anything else the user does first cancels it.
  void OnDetailTimer();
  void CancelDetail();
  // The export dialog, offering `first_scope` first when it can (the
  // context menu's "Export Selected": the selected entries).
  void RunExport(ExportScope first_scope);
  void OnHeaderDropDown(int button);
  void RunFilterDialog();
  // The search dialog, then the result list over the search it describes;
  // the list refilled after.
  void RunFind();
  void ResetFilter();
  void UpdateShowLabel();
  void Close();

  JournalContext context_;
  HeaderBar header_;
  EntryList list_;
  MenuLook context_look_;
  FindState find_;
  bool holding_ = false;
  std::vector<std::pair<WPARAM, LPARAM>> held_hand_overs_;
  bool com_initialised_ = false;
  // The entry whose detail view waits for the double-tap time, 0: none.
  CEOID pending_detail_ = 0;
};
