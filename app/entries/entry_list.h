// EntryList: the main window's list of journal entries: a virtual report
// list with a Date and an Entry column, one row per entry that passes the
// filter, in the database's sort order. Rows are read only as the list
// asks for them, through a two-block cache.
//
// It keeps the application's EntrySelection in step with the list's
// selection, and runs the list commands Copy and Delete.
#pragma once

#include "app/entries/entry_reader.h"
#include "app/entries/entry_selection.h"
#include "app/entries/row_cache.h"
#include "app/filter/entry_filter.h"
#include "app/start/app_settings.h"
#include "store/db_journal.h"
#include "ui/controls/list_view.h"

class EntryList : public ListView {
 public:
  static constexpr int kDateColumnWidth = 60;
  static constexpr int kEntryColumnWidth = 180;

  EntryList(DbJournal& journal, EntryFilter& filter, EntrySelection& selection);

  // Creates the list as child `id` of the main window, hidden.
  BOOL CreateEntryList(HWND parent, UINT id, const RECT& rect);

  // Rebuilds the rows after any change of data, filter or sort, keeping the
  // selection: every selected entry that still has a row stays selected
  // and the current one focused and visible. The keyboard focus moves to
  // the list only when it is not in another window (an open editor).
  void Refill();
  // Selects and focuses the entry's row and makes it current; clears the
  // selection when the entry has no row. `take_focus` false leaves the
  // keyboard focus where it is.
  void SelectEntry(CEOID oid, bool take_focus = true);
  // The row at a position: cached, or read now (oid 0 when there is none).
  EntryRow Row(int position);
  // Widens the Entry column so the columns fill the client width (less a
  // scroll bar when the rows do not fit on one page).
  void StretchLastColumn();

  // The list's notifications (they arrive at the main window). TRUE when
  // handled; `result` is what goes back to the list. `main_window` gets
  // the commands of a tap and a double tap.
  BOOL HandleNotify(const NMHDR* header, LRESULT* result, HWND main_window);

  // Copies every selected entry into a new record, then refills.
  void CopySelected();
  // Deletes the selected entries after asking when the settings say so
  // ("Confirm Deletes" is "Yes"), then refills. False when the user said no.
  bool DeleteSelected(AppSettings& settings);

  int RowCount() const { return row_count_; }

 private:
  void OnItemChanged(const NMLISTVIEW* change);
  void OnRangeStateChanged(const NMLVODSTATECHANGE* change);
  void FillDisplayInfo(NMLVDISPINFOW* info);

  DbJournal& journal_;
  EntryFilter& filter_;
  EntrySelection& selection_;
  EntryReader reader_;
  RowCache cache_;
  int row_count_ = 0;
};
