// EntryEditor: the modal screen in which one journal entry is created or
// changed. Its rows are the entry's fields as DbJournal::Read gives them,
// each showing its label and value; a tap on a value opens the control for
// the field's kind over it. The Note tab holds the entry's note. The
// title-bar OK saves the entry when anything changed; there is no cancel.
#pragma once

#include "app/editing/entry_fields.h"
#include "app/editing/in_place_control.h"
#include "app/editing/note_page.h"
#include "app/entries/entry_selection.h"
#include "app/main_window/pim_handover.h"
#include "app/start/app_settings.h"
#include "store/db_journal.h"
#include "ui/controls/field_list_view.h"
#include "ui/controls/tab_strip.h"
#include "ui/dialog_base.h"

// Opens the editor modally over `owner` on the current entry of
// `selection` (0: a new entry), opening the row of its `first_field` first;
// or, with `prefill` (a PIM hand-over, recognised by its tag), on a new
// entry filled from it. Returns 1 when the editor closed, -1 when it could
// not be shown.
// Callers refresh their entry list afterwards.
INT_PTR RunEntryEditor(HINSTANCE module, HWND owner, AppSettings& settings, DbJournal& journal,
                       EntrySelection& selection, const PimData* prefill);

class EntryEditor : public DialogBase {
 public:
  // The stopwatch's timer: one tick a minute.
  static constexpr UINT kStopwatchTimer = 119;
  static constexpr UINT kStopwatchPeriodMs = 60000;
  // Geometry of the rows (pixels).
  static constexpr int kRowHeight = 20;
  static constexpr COLORREF kLabelColor = RGB(125, 125, 60);
  static constexpr COLORREF kTimedColor = RGB(0, 0, 255);

  // What the editor opens on.
  struct Request {
    EntrySelection* selection = nullptr;
    const PimData* prefill = nullptr;  // tag "PIMDATA": a new entry filled from it
  };

  EntryEditor(HINSTANCE module, AppSettings& settings, DbJournal& journal);
  ~EntryEditor() override;

  // The entry's record: 0 for a new entry until it is saved.
  CEOID EntryOid() const { return oid_; }

  // data: the Request.
  BOOL OnInitDialog(void* data) override;
  BOOL OnSize(int width, int height) override;
  BOOL OnDrawItem(int id, DRAWITEMSTRUCT* draw) override;
  BOOL OnMeasureItem(int id, MEASUREITEMSTRUCT* measure) override;
  BOOL OnNotify(NMHDR* header, LRESULT* result) override;
  BOOL OnCommand(WORD code, WORD id, HWND control) override;
  BOOL OnTimer(UINT id) override;
  void OnDestroy() override;

 private:
  enum Tab { kEntryTab = 0, kNoteTab = 1 };

  // ---- opening ----
  void CreateControls();
  void CreateFonts();
  // The fields' texts as the rows show them, the prefill taken in.
  void FillFieldTexts(const PimData* prefill);
  void InsertRows();
  // The row opened first: the last whose property number is `wanted`
  // (0, a prefill or no match: row 0).
  int ChosenRow(WORD wanted) const;
  // A tap near the right end of the row's value, as the user would make.
  void TapRow(int row);

  // ---- the rows and the in-place control ----
  void OnListTap(int row, POINT point);
  void OpenControl(DbJItem& field, int row);
  void OpenCombo(DbJItem& field, const RECT& area);
  void FillCombo(DbJItem& field);
  // Body: the Note tab; Categories, Contacts: their picker.
  void OpenPicker(DbJItem& field);
  void Commit();
  void CommitText(DbJItem& field);
  void CommitDay(DbJItem& field);
  void CommitTime(DbJItem& field);
  void CommitCombo(DbJItem& field);
  void CommitList(DbJItem& field);
  void OnInPlaceCommand(WORD code);
  void OnInPlaceNotify(NMHDR* header);
  // Date and Time both take `when`; their rows show it.
  void SetDateTime(const DateTime& when);
  // The row shows the field's text, or its default text when empty.
  void ShowFieldText(const DbJItem& field);
  void SetRowText(int row, LPCWSTR text);
  void UnmarkRows();
  // The value area of a row in the editor's client coordinates.
  bool ValueRectInEditor(int row, RECT* out) const;
  // Moves the open control to its row while the row is in view, else hides it.
  void FollowRow();

  // ---- tabs, note, stopwatch ----
  void OnTabChanged();
  void ShowNoteTab();
  void ShowEntryTab();
  void CheckZoomItem(DWORD zoom);
  void OnNoteCommand(UINT id);
  void OnEntryEditCommand(UINT id);
  void OnStopwatchButton();
  void OnStopwatchTick();
  void RepaintDurationRow();
  bool StopwatchRuns() const { return IsTimerRunning(kStopwatchTimer) != FALSE; }

  // ---- state ----
  void RefreshTitle();
  void RaiseInputPanel();
  void LowerInputPanel();
  void Save();
  void Layout();
  RECT PageRect() const;
  DbJItem* Field(CEPROPID property, int control_kind = -1) const { return fields_.Find(property, control_kind); }

  HINSTANCE module_ = 0;
  AppSettings& settings_;
  DbJournal& journal_;
  EntrySelection* selection_ = nullptr;

  CEOID oid_ = 0;
  bool modified_ = false;
  // The stopwatch added minutes to Duration: OK saves them even when
  // nothing else changed (a tick itself writes nothing).
  bool timed_ = false;
  // False when the note control could not be created: nothing was read and
  // OK writes nothing.
  bool ready_ = false;
  int tab_height_ = 0;
  Tab tab_ = kEntryTab;
  DbJItem* current_ = nullptr;  // the field of the open control (Body on the Note tab)
  int current_row_ = -1;

  EntryFields fields_;
  InPlaceControl in_place_;
  NotePage note_;
  FieldListView list_;
  TabStrip tabs_;
  // The note is being streamed in by the editor itself: its change
  // notifications are not the user's.
  bool loading_note_ = false;
  bool committing_ = false;
};
