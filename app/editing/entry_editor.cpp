/*
 * Runs the journal entry editor: a dialog whose Entry tab holds an owner-drawn list with one row
 * per field and whose Note tab holds the body's text. Opening reads the entry's fields (or a new
 * entry's), fills each field's shown text, inserts the rows and taps the chosen row. A tap on a
 * row's value commits any open in-place control and opens the one the field's control type asks
 * for, or a modal picker. current_ and current_row_ name the field the open control edits and are
 * null and -1 when none is open. Commit copies the control's value into that field and its row,
 * and Save writes all fields when something was modified or the stopwatch ran.
 */
#include "app/editing/entry_editor.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/editing/editor_resources.h"
#include "app/editing/field_text.h"
#include "app/editing/pickers.h"
#include "app/editing/subject_list_storage.h"
#include "app/resources/resource_ids.h"
#include "platform/base/message_box.h"
#include "platform/gui/core/input.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/shell/shell.h"
#include "store/journal_schema.h"
#include "ui/dialog_route.h"
#include "ui/fonts.h"

namespace {

using namespace editor_res;

// Fonts of the rows, all "Tahoma": heights in pixels and weights.
constexpr int kLabelFontHeight = 11;
constexpr int kLabelFontWeight = 100;
constexpr int kValueFontHeight = 12;
constexpr int kValueFontWeight = 400;
constexpr int kHeaderFontHeight = 11;
constexpr int kHeaderFontWeight = 700;
// Where the value area starts after the label column, and where the area
// an in-place control takes ends before the row's right edge.
constexpr int kValueGap = 4;
constexpr int kControlRightMargin = 6;
// Where the editor taps the row it opens first: above the row's bottom and
// left of its right edge.
constexpr int kOpeningTapAboveBottom = 10;
constexpr int kOpeningTapLeftOfRight = 20;

// The change flags a saved entry gets: changed for both partners.
constexpr DWORD kChangedForBoth = journal::kChangedForPartner1 | journal::kChangedForPartner2;

// A resource string that fails to load (length 0 or less) gives the fallback instead.
WString LoadText(HINSTANCE module, UINT id, LPCWSTR fallback) {
  WString text;
  if (text.LoadResource(module, id) <= 0) text.Assign(fallback);
  return text;
}

// The quick subjects the Subject list offers, each as the editor's buffer
// of quick_subjects::kQuickSubjectChars units holds it.
std::vector<std::u16string> OfferedSubjects(AppSettings& settings) {
  std::vector<std::u16string> subjects = quick_subjects::Read(settings);
  // Subjects longer than the buffer are cut to kQuickSubjectChars - 1 units, leaving one unit for
  // the terminating zero.
  for (std::u16string& subject : subjects) subject.resize(std::min<size_t>(subject.size(), quick_subjects::kQuickSubjectChars - 1));
  return subjects;
}

bool IsPrefill(const PimData* prefill) {
  // Prefill data counts only when its tag equals PimData::kTag; any other prefill is treated as if
  // none was given.
  return prefill != nullptr && prefill->tag != nullptr && std::u16string_view(prefill->tag) == PimData::kTag;
}

// A field is a pick-list field when field_text has a non-empty pick list for its property.
bool IsPickListField(const DbJItem& field) { return field_text::PickListOf(field.GetPropID()).count != 0; }

// The text a window holds, trailing blanks and all.
WString WindowText(const WindowBase& window) {
  WString text(u"");
  window.GetText(&text);
  return text;
}

// Compares the whole texts, case and trailing blanks included.
bool SameText(const WString& a, LPCWSTR b) { return std::u16string_view(a.CStr()) == std::u16string_view(b); }

}  // namespace

INT_PTR RunEntryEditor(HINSTANCE module, HWND owner, AppSettings& settings, DbJournal& journal,
                       EntrySelection& selection, const PimData* prefill) {
  EntryEditor editor(module, settings, journal);
  EntryEditor::Request request{&selection, prefill};
  InitBlock init{&editor, &request};
  // The editor and the request live on this frame for the modal run, and OnInitDialog receives the
  // request as its data.
  return DialogRoute<EntryEditor>::Run(module, kEmptyDialogTemplate, owner, &init);
}

EntryEditor::EntryEditor(HINSTANCE module, AppSettings& settings, DbJournal& journal)
    : module_(module), settings_(settings), journal_(journal) {}

EntryEditor::~EntryEditor() {
  // The window goes while the controls and fields it routes to still exist.
  Destroy();
}

// ---- opening ----------------------------------------------------------------

BOOL EntryEditor::OnInitDialog(void* data) {
  const auto* request = static_cast<const Request*>(data);
  // A null request gives no selection and no prefill.
  selection_ = request != nullptr ? request->selection : nullptr;
  const PimData* prefill = request != nullptr && IsPrefill(request->prefill) ? request->prefill : nullptr;
  // Prefilled data always edits a new entry and counts as modified, so OK saves it even when the
  // user changes nothing.
  if (prefill != nullptr) {
    oid_ = 0;
    modified_ = true;
  } else if (selection_ != nullptr) {
    oid_ = selection_->current;
  }

  MenuBar(1, module_, kEntryMenuBar, res::kBitmapToolbar, res::kToolbarImages);
  RefreshTitle();
  CreateControls();
  if (!ready_) return FALSE;  // only the tab strip shows; OK closes without writing

  if (fields_.Read(journal_, oid_) == 0 && oid_ != 0) {
    // The entry is gone (deleted by a synchronization): edit a new one.
    oid_ = 0;
    fields_.Read(journal_, 0);
  }
  // Texts are filled before the rows are inserted, because InsertRows shows each field's text.
  FillFieldTexts(prefill);
  InsertRows();
  // A prefilled entry, or no selection, opens at the first row; otherwise the editor opens at the
  // row of the field the selection names.
  const int row = prefill != nullptr || selection_ == nullptr ? 0 : ChosenRow(selection_->first_field);

  tabs_.SetCurrent(kEntryTab);
  tabs_.Show();
  Layout();
  list_.Show();
  if (prefill != nullptr) BringToForeground();
  // The opening tap goes through OnListTap like a user's tap, so the chosen row's control opens at
  // once.
  TapRow(row);
  // The editor put the focus where it belongs.
  return FALSE;
}

void EntryEditor::CreateControls() {
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left;

  if (!tabs_.Create(GetHwnd(), kTabStripId, client, TCS_BOTTOM | TCS_FOCUSNEVER)) return;
  tabs_.InsertTab(kEntryTab, u"Entry");
  tabs_.InsertTab(kNoteTab, u"Note");
  RECT tab{};
  tabs_.GetItemRect(0, &tab);
  // The tab strip's height covers every row of tabs plus 2 pixels; for example, tabs 20 pixels
  // high in one row give 22.
  tab_height_ = (tab.bottom - tab.top) * std::max(1, tabs_.GetRowCount()) + 2;

  // The note and the list share the page above the tab strip, and only one of them shows at a
  // time.
  const RECT page = PageRect();
  if (!note_.Create(GetHwnd(), kNoteId, page)) return;
  // The label column takes a third of the width and the value column two thirds.
  if (!list_.CreateFieldList(page, GetHwnd(), kFieldListId, width / 3, 2 * (width / 3), WS_VSCROLL)) return;
  list_.SetLabelFont(ui::TahomaFont(kLabelFontHeight, kLabelFontWeight));
  list_.SetValueFont(ui::TahomaFont(kValueFontHeight, kValueFontWeight));
  list_.SetHeaderFont(ui::TahomaFont(kHeaderFontHeight, kHeaderFontWeight));
  list_.SetLabelColor(kLabelColor);
  list_.SetValueColor(RGB(0, 0, 0));
  // ready_ is set only when the tab strip, the note and the list all exist; OnNotify, OnCommand
  // and Save check it.
  ready_ = true;
}

void EntryEditor::FillFieldTexts(const PimData* prefill) {
  // One moment for both Date and Time, so that they agree.
  DateTime now;
  now.SetNow();
  for (TSNode<DbJItem>* node = fields_.Fields().first; node != nullptr; node = node->next) {
    DbJItem& field = *node->element;
    WCHAR text[DateTime::kShortTextChars] = {};
    switch (field.GetPropID()) {
      case journal::kPropDate: {
        // A prefill's non-zero start replaces the stored time, and a time still zero becomes now.
        // The result is stored back, so the Date and Time rows hold the same moment.
        DateTime when(field.GetFileTime());
        if (prefill != nullptr && prefill->start.Ticks() != 0) when = prefill->start;
        if (when.Ticks() == 0) when = now;
        field.SetFileTime(when.GetFileTime());
        // The Date and Time fields both carry kPropDate, and the control type decides which text
        // is shown.
        if (field.GetCtrlType() == journal::kCtrlTime) {
          when.TimeText(text);
        } else {
          when.ShortDateText(text);
        }
        field.SetStrValue(text);
        break;
      }
      case journal::kPropSubject:
        if (prefill != nullptr) field.SetStrValue(prefill->subject.CStr());
        break;
      case journal::kPropCompany:
        if (prefill != nullptr) field.SetStrValue(prefill->company.CStr());
        break;
      case journal::kPropBody:
        // loading_note_ stops the note's EN_CHANGE during loading from marking the entry modified.
        loading_note_ = true;
        note_.Load(field);
        loading_note_ = false;
        // The body's row shows the note's plain text.
        field.SetStrValue(note_.PlainText().CStr());
        break;
      case journal::kPropCategories:
        field.SetStrValue(field_text::CategoryNames(fields_.Categories()).CStr());
        break;
      case journal::kPropContacts:
        field.SetStrValue(field_text::ContactNames(fields_.Contacts()).CStr());
        break;
      case journal::kPropDuration:
        DateTime(field.GetFileTime()).DurationText(text);
        field.SetStrValue(text);
        break;
      default:
        if (IsPickListField(field)) {
          const field_text::PickList pick = field_text::PickListOf(field.GetPropID());
          // A stored index that the pick list has no name for is reset to the list's default
          // index.
          if (pick.Name(field.GetShort()) == nullptr) field.SetShort(static_cast<SHORT>(pick.default_index));
          field.SetStrValue(pick.Name(field.GetShort()));
        }
        break;
    }
  }
}

void EntryEditor::InsertRows() {
  for (TSNode<DbJItem>* node = fields_.Fields().first; node != nullptr; node = node->next) {
    DbJItem& field = *node->element;
    // Each field remembers its row through SetLoc, and ShowFieldText and RepaintDurationRow find
    // the row through it.
    field.SetLoc(list_.AddFieldRow(field.GetLabel(), EntryFields::ShownText(field)));
  }
}

int EntryEditor::ChosenRow(WORD wanted) const {
  // A wanted id of 0 means no field was chosen. When several rows carry the wanted id the last one
  // wins, and no match gives row 0.
  int chosen = 0;
  if (wanted == 0) return chosen;
  for (int row = 0; row < fields_.Count(); ++row) {
    if (fields_.At(row)->GetID() == wanted) chosen = row;
  }
  return chosen;
}

void EntryEditor::TapRow(int row) {
  RECT item{};
  RECT client{};
  if (!list_.GetItemRect(row, &item) || !list_.GetClientRect(&client)) return;
  // The tap lands in the value area: 20 pixels left of the visible right edge and 10 above the
  // row's bottom. For example, a row 0..240 wide and 20..40 high in a 240-wide client is tapped at
  // (220, 30).
  const POINT tap{std::min(item.right, client.right) - kOpeningTapLeftOfRight, item.bottom - kOpeningTapAboveBottom};
  OnListTap(row, tap);
}

// ---- layout and drawing -------------------------------------------------------

RECT EntryEditor::PageRect() const {
  RECT client{};
  GetClientRect(&client);
  // The page never goes above the client's top, so a client shorter than the tab strip gives an
  // empty page.
  client.bottom = std::max(client.top, client.bottom - tab_height_);
  return client;
}

void EntryEditor::Layout() {
  if (!tabs_.Exists()) return;
  RECT client{};
  GetClientRect(&client);
  // The tab strip sits along the bottom edge and is tab_height_ high.
  tabs_.Move(client.left, client.bottom - tab_height_, client.right - client.left, tab_height_, TRUE);
  const RECT page = PageRect();
  const int width = page.right - page.left;
  const int height = page.bottom - page.top;
  if (list_.Exists()) list_.Move(page.left, page.top, width, height, TRUE);
  if (note_.Control().Exists()) note_.Control().Move(page.left, page.top, width, height, TRUE);
  // Layout can move the open control's row, so the control follows it.
  FollowRow();
}

BOOL EntryEditor::OnSize(int /*width*/, int /*height*/) {
  Layout();
  return TRUE;
}

BOOL EntryEditor::OnMeasureItem(int id, MEASUREITEMSTRUCT* measure) {
  if (id != static_cast<int>(kFieldListId) || measure == nullptr) return FALSE;
  // Every row has the same height.
  measure->itemHeight = kRowHeight;
  return TRUE;
}

BOOL EntryEditor::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
  if (id != static_cast<int>(kFieldListId) || draw == nullptr) return FALSE;
  const DbJItem* field = fields_.At(static_cast<int>(draw->itemID));
  const bool timed = field != nullptr && field->GetPropID() == journal::kPropDuration && StopwatchRuns();
  // Only the Duration row is drawn in kTimedColor, and only while the stopwatch runs. The colour
  // is set back to black right after, so the other rows stay black.
  list_.SetValueColor(timed ? kTimedColor : RGB(0, 0, 0));
  list_.DrawItem(draw);
  list_.SetValueColor(RGB(0, 0, 0));
  // Each redraw, scrolling included, re-places or hides the in-place control so it stays over its
  // row.
  FollowRow();
  return TRUE;
}

void EntryEditor::FollowRow() {
  // Only an open control on a row of the Entry tab follows its row; the note has current_row_ -1.
  if (!in_place_.IsOpen() || current_row_ < 0 || tab_ != kEntryTab) return;
  const int top = list_.GetTopIndex();
  // A row scrolled out of view hides its control rather than closing it, so the value stays
  // uncommitted.
  if (current_row_ < top || current_row_ >= top + list_.GetCountPerPage()) {
    in_place_.Hide();
    return;
  }
  RECT area{};
  if (ValueRectInEditor(current_row_, &area)) in_place_.Place(area);
}

bool EntryEditor::ValueRectInEditor(int row, RECT* out) const {
  RECT item{};
  RECT client{};
  if (!list_.GetValueRect(row, out) || !list_.GetItemRect(row, &item) || !list_.GetClientRect(&client)) return false;
  // The area ends kControlRightMargin pixels before the row's visible edge. It is then mapped from
  // list to editor coordinates for the in-place control.
  out->right = std::min(item.right, client.right) - kControlRightMargin;
  return list_.MapRectTo(GetHwnd(), out) != FALSE;
}

void EntryEditor::SetRowText(int row, LPCWSTR text) {
  // A field with no row (-1) has nothing to show.
  if (row >= 0) list_.SetItemText(row, 1, text);
}

void EntryEditor::ShowFieldText(const DbJItem& field) { SetRowText(field.GetLoc(), EntryFields::ShownText(field)); }

// ---- notifications and commands ---------------------------------------------

BOOL EntryEditor::OnNotify(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (header == nullptr || !ready_) return FALSE;
  switch (header->idFrom) {
    case kFieldListId:
      // A second tap soon after the first one is still a tap on a row.
      if (header->code == NM_CLICK || header->code == NM_DBLCLK) {
        const auto* tap = reinterpret_cast<const NMITEMACTIVATE*>(header);
        OnListTap(tap->iItem, tap->ptAction);
        return TRUE;
      }
      return FALSE;
    case kTabStripId:
      // The strip's other notifications are taken and ignored.
      if (header->code == TCN_SELCHANGE) OnTabChanged();
      return TRUE;
    case kInPlaceId:
      OnInPlaceNotify(header);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL EntryEditor::OnCommand(WORD code, WORD id, HWND control) {
  // OK saves even when the controls could not be created; Save then writes nothing.
  if (id == IDOK) {
    Save();
    return TRUE;
  }
  if (!ready_) return DialogBase::OnCommand(code, id, control);
  if (id == kInPlaceId) {
    OnInPlaceCommand(code);
    return TRUE;
  }
  if (id == kNoteId) {
    // Typing in the note marks the entry modified, except while text is being loaded into it.
    if (code == EN_CHANGE && !loading_note_) modified_ = true;
    if (code == EN_MAXTEXT) {
      ShowMessage(LoadText(module_, kStrMaximumReached, u"").CStr(), u"Maximum Reached", MB_OK | MB_ICONEXCLAMATION);
    }
    return TRUE;
  }
  if (id == kCmdStopwatch) {
    OnStopwatchButton();
    return TRUE;
  }
  // Other commands go to the note on the Note tab, and otherwise to the open control's text.
  if (tab_ == kNoteTab) {
    OnNoteCommand(id);
  } else {
    OnEntryEditCommand(id);
  }
  return TRUE;
}

BOOL EntryEditor::OnTimer(UINT id) {
  if (id != kStopwatchTimer) return FALSE;
  OnStopwatchTick();
  return TRUE;
}

void EntryEditor::OnDestroy() {
  // The timer stops and the in-place control closes before the controls they use are destroyed.
  StopTimer(kStopwatchTimer);
  in_place_.Close();
  // The controls go with the window; their objects let go of them here.
  note_.Control().Destroy();
  list_.Destroy();
  tabs_.Destroy();
}

// ---- the rows and the in-place control ------------------------------------

void EntryEditor::OnListTap(int row, POINT point) {
  // Every tap first commits the open control, even a tap on that control's own row or on a label.
  Commit();
  DbJItem* field = fields_.At(row);
  // Rows whose item data is 0 open nothing.
  if (field == nullptr || list_.GetItemData(row) == 0) return;
  // A tap on the label only commits.
  if (point.x < list_.GetColumnWidth(0) + kValueGap) return;
  OpenControl(*field, row);
}

void EntryEditor::OpenControl(DbJItem& field, int row) {
  RECT area{};
  if (!ValueRectInEditor(row, &area)) return;
  HFONT font = list_.GetValueFont();
  DateTime when(field.GetFileTime());
  // The date and time controls start at the field's time, or at now when it is zero.
  if (when.Ticks() == 0) when.SetNow();
  SYSTEMTIME shown{};
  when.ToCalendar(&shown);
  WCHAR text[DateTime::kShortTextChars] = {};
  // The control's first notifications (focus, drop-down) already concern
  // this field.
  current_ = &field;
  current_row_ = row;
  bool opened = false;
  switch (field.GetCtrlType()) {
    case journal::kCtrlCompany:
      opened = in_place_.OpenText(GetHwnd(), kInPlaceId, area, font, field.GetStrValue() ? field.GetStrValue() : u"");
      break;
    case journal::kCtrlList:
      // Pickers are modal, so no field stays current for them.
      current_ = nullptr;
      current_row_ = -1;
      OpenPicker(field);
      return;
    case journal::kCtrlDate: {
      // Below the row, or above it when the row lies in the list's lower half.
      RECT item{};
      RECT client{};
      list_.GetItemRect(row, &item);
      list_.GetClientRect(&client);
      // Compares the row's middle with the list's middle. For example, a row at 180..200 in a list
      // 300 high has middle 190 > 150, so the calendar opens above.
      const bool above = (item.top + item.bottom) / 2 > (client.bottom - client.top) / 2;
      opened = in_place_.OpenCalendar(GetHwnd(), kInPlaceId, area.left, above ? area.top : area.bottom, above, shown);
      if (opened) {
        when.ShortDateText(text);
        // The row shows the date the calendar starts at, which is today when the stored time is
        // zero.
        SetRowText(row, text);
      }
      break;
    }
    case journal::kCtrlTime:
      opened = in_place_.OpenTime(GetHwnd(), kInPlaceId, area, font, shown);
      if (opened) {
        when.TimeText(text);
        SetRowText(row, text);
      }
      break;
    case journal::kCtrlText:
    case journal::kCtrlChoice:
      OpenCombo(field, area);
      // OpenCombo reports nothing, so whether it opened is read from the control.
      opened = in_place_.IsOpen();
      break;
    default:
      break;
  }
  // Only an opened control keeps the field current; a failed open leaves no field current.
  current_ = opened ? &field : nullptr;
  current_row_ = opened ? row : -1;
}

void EntryEditor::OpenCombo(DbJItem& field, const RECT& area) {
  const bool subject = field.GetPropID() == journal::kPropSubject;
  const bool with_edit = field.GetCtrlType() == journal::kCtrlText;
  if (!in_place_.OpenCombo(GetHwnd(), kInPlaceId, area, list_.GetValueFont(), with_edit, subject)) return;
  FillCombo(field);
  // Opening the Subject field raises the input panel for typing.
  if (subject && !IsInputPanelShown()) RaiseInputPanel();
  WString text(u"");
  if (field.GetPropID() == journal::kPropDuration) {
    DateTime(field.GetFileTime()).DurationText(text);
  } else {
    text.Assign(EntryFields::ShownText(field));
  }
  ComboBox& combo = in_place_.Combo();
  // Selects the list item matching the field's text, if there is one. An editable combo also gets
  // the text itself, fully selected, and then the list drops down.
  const int match = combo.FindExact(text.CStr());
  if (match >= 0) combo.SetCurrentSelection(match);
  if (with_edit) combo.SetText(text.CStr());
  combo.SetEditSelection(0, -1);
  combo.ShowDropDown(TRUE);
}

void EntryEditor::FillCombo(DbJItem& field) {
  ComboBox& combo = in_place_.Combo();
  combo.Reset();
  switch (field.GetPropID()) {
    case journal::kPropSubject:
      // The Subject list starts with the edit command, followed by the quick subjects; CommitCombo
      // and OnInPlaceCommand recognise the command by its text.
      combo.AddString(LoadText(module_, res::kStrEditQuickSubjects, u"<Edit Quick Subjects>").CStr());
      for (const std::u16string& subject : OfferedSubjects(settings_)) combo.AddString(subject.c_str());
      break;
    case journal::kPropDuration:
      for (LPCWSTR suggestion : field_text::kDurationSuggestions) combo.AddString(suggestion);
      break;
    default: {
      const field_text::PickList pick = field_text::PickListOf(field.GetPropID());
      for (int i = 0; i < pick.count; ++i) combo.AddString(pick.names[i]);
      break;
    }
  }
}

void EntryEditor::OpenPicker(DbJItem& field) {
  // The body has no picker; its row switches to the Note tab as if the tab had been tapped.
  if (field.GetPropID() == journal::kPropBody) {
    tabs_.SelectAsTapped(kNoteTab);
    return;
  }
  // The input panel's state is noted before the modal picker runs, and the panel is raised again
  // afterwards only if a change was made and the panel had been up.
  const bool panel_was_up = IsInputPanelShown() != FALSE;
  int changed = 0;
  if (field.GetPropID() == journal::kPropCategories) {
    changed = PickCategories(module_, GetHwnd(), &field, &fields_.Categories());
  } else if (field.GetPropID() == journal::kPropContacts) {
    changed = PickContacts(module_, GetHwnd(), &field, &fields_.Contacts());
  }
  if (changed != 0) {
    modified_ = true;
    ShowFieldText(field);
    if (panel_was_up && !IsInputPanelShown()) RaiseInputPanel();
  }
  UnmarkRows();
  RefreshTitle();
}

void EntryEditor::UnmarkRows() {
  // A tapped row stays marked only while its control is open, so that
  // values show in their own colour (the stopwatch's blue) afterwards.
  list_.SetItemState(-1, 0, LVIS_SELECTED);
}

void EntryEditor::Commit() {
  // committing_ stops re-entry: a Commit reached from a notification raised while committing
  // returns here at once.
  if (committing_ || !in_place_.IsOpen() || current_ == nullptr) return;
  committing_ = true;
  DbJItem& field = *current_;
  switch (in_place_.GetKind()) {
    case InPlaceControl::Kind::kText: CommitText(field); break;
    case InPlaceControl::Kind::kCalendar: CommitDay(field); break;
    case InPlaceControl::Kind::kTime: CommitTime(field); break;
    case InPlaceControl::Kind::kCombo: CommitCombo(field); break;
    case InPlaceControl::Kind::kList: CommitList(field); break;
    case InPlaceControl::Kind::kNone: break;
  }
  RefreshTitle();
  if (IsInputPanelShown()) LowerInputPanel();
  in_place_.Close();
  current_ = nullptr;
  current_row_ = -1;
  UnmarkRows();
  // The list takes the focus back from the closed control.
  list_.SetFocus();
  committing_ = false;
}

void EntryEditor::CommitText(DbJItem& field) {
  // The text control's value is stored through field_text::Capitalised.
  field.SetStrValue(field_text::Capitalised(WindowText(in_place_.Text()).CStr()).CStr());
  ShowFieldText(field);
}

void EntryEditor::CommitDay(DbJItem& /*field*/) {
  SYSTEMTIME day{};
  if (!in_place_.Calendar().GetSelection(&day)) return;
  // The day at midnight plus the Time row's hours and minutes.
  SYSTEMTIME time_of_day{};
  // Without a Time field the day keeps 00:00.
  if (const DbJItem* time = Field(journal::kPropDate, journal::kCtrlTime)) {
    DateTime(time->GetFileTime()).ToCalendar(&time_of_day);
  }
  day.wHour = time_of_day.wHour;
  day.wMinute = time_of_day.wMinute;
  day.wSecond = 0;
  day.wMilliseconds = 0;
  DateTime when;
  // Both the Date and Time fields get the new moment, so they stay equal.
  if (when.SetFromCalendar(day)) SetDateTime(when);
}

void EntryEditor::CommitTime(DbJItem& /*field*/) {
  DateTime when;
  if (when.SetFromPicker(in_place_.Time().GetHwnd())) SetDateTime(when);
}

void EntryEditor::SetDateTime(const DateTime& when) {
  WCHAR text[DateTime::kShortTextChars] = {};
  // Either field may be missing; each present one gets the same file time and its own text.
  if (DbJItem* date = Field(journal::kPropDate, journal::kCtrlDate)) {
    date->SetFileTime(when.GetFileTime());
    when.ShortDateText(text);
    date->SetStrValue(text);
    ShowFieldText(*date);
  }
  if (DbJItem* time = Field(journal::kPropDate, journal::kCtrlTime)) {
    time->SetFileTime(when.GetFileTime());
    when.TimeText(text);
    time->SetStrValue(text);
    ShowFieldText(*time);
  }
}

void EntryEditor::CommitCombo(DbJItem& field) {
  ComboBox& combo = in_place_.Combo();
  const WString typed = field_text::WithoutTrailingBlanks(WindowText(combo).CStr());
  if (field.GetPropID() == journal::kPropDuration) {
    // Typed duration text is parsed and written back as duration text, so the combo, the field and
    // the row all show the same text.
    const DateTime span = field_text::ParsedDuration(typed.CStr());
    WString text;
    span.DurationText(text);
    combo.SetText(text.CStr());
    field.SetFileTime(span.GetFileTime());
    field.SetStrValue(text.CStr());
  } else {
    // The combo shows the default text for an empty subject, and the list's
    // first item is a command: neither becomes a subject.
    const WString edit_quick = LoadText(module_, res::kStrEditQuickSubjects, u"<Edit Quick Subjects>");
    const bool none = typed.IsEmpty() || SameText(typed, edit_quick.CStr()) || SameText(typed, field.GetDefault());
    field.SetStrValue(none ? u"" : typed.CStr());
  }
  ShowFieldText(field);
}

void EntryEditor::CommitList(DbJItem& field) {
  ComboBox& combo = in_place_.Combo();
  const int index = combo.GetCurrentSelection();
  // No selection leaves the field unchanged.
  if (index < 0) return;
  WString text;
  combo.GetItemText(index, &text);
  // Pick-list fields store the selected index, which matches the pick list's index because
  // FillCombo adds the names in list order.
  if (IsPickListField(field)) field.SetShort(static_cast<SHORT>(index));
  field.SetStrValue(text.CStr());
  SetRowText(field.GetLoc(), text.CStr());
}

void EntryEditor::OnInPlaceCommand(WORD code) {
  if (current_ == nullptr || !in_place_.IsOpen()) return;
  DbJItem& field = *current_;
  switch (in_place_.GetKind()) {
    case InPlaceControl::Kind::kText:
      if (code == EN_SETFOCUS) RaiseInputPanel();
      if (code == EN_KILLFOCUS) LowerInputPanel();
      // EN_CHANGE marks the entry modified only once the edit control reports itself modified.
      if (code == EN_CHANGE && in_place_.Text().IsModified()) modified_ = true;
      return;
    case InPlaceControl::Kind::kCombo:
    case InPlaceControl::Kind::kList:
      break;
    default:
      return;
  }
  ComboBox& combo = in_place_.Combo();
  if (code == CBN_EDITCHANGE) {
    modified_ = true;
    // Once the user types, later CBN_SELENDOK notifications are ignored, so picking from the list
    // no longer replaces the typed text.
    in_place_.SetTyped();
  } else if (code == CBN_SELENDOK && !in_place_.Typed()) {
    modified_ = true;
    WString picked;
    combo.GetItemText(combo.GetCurrentSelection(), &picked);
    if (field.GetPropID() == journal::kPropSubject &&
        SameText(picked, LoadText(module_, res::kStrEditQuickSubjects, u"<Edit Quick Subjects>").CStr())) {
      // The quick subjects dialog is modal. If the in-place control has closed by the time it
      // returns, nothing more is done; otherwise the combo is refilled with the edited subjects.
      EditQuickSubjects(module_, GetHwnd(), settings_);
      if (!in_place_.IsOpen()) return;
      FillCombo(field);
      // The command never becomes the text: the subject as it was stays.
      combo.SetText(EntryFields::ShownText(field));
    } else if (field.GetPropID() == journal::kPropDuration) {
      // A picked duration suggestion goes into the edit text, which CommitCombo then parses.
      combo.SetText(picked.CStr());
    }
  } else if (code == CBN_CLOSEUP) {
    // Closing the drop-down commits at once for pick lists and Duration; other combos stay open
    // for typing.
    if (IsPickListField(field) || field.GetPropID() == journal::kPropDuration) Commit();
  }
}

void EntryEditor::OnInPlaceNotify(NMHDR* header) {
  if (current_ == nullptr || !in_place_.IsOpen()) return;
  switch (header->code) {
    case DTN_DATETIMECHANGE: {
      modified_ = true;
      DateTime when;
      DbJItem* time = Field(journal::kPropDate, journal::kCtrlTime);
      // A time picker change updates only the Time field's file time; Commit later sets the texts
      // through SetDateTime.
      if (time != nullptr && when.SetFromPicker(in_place_.Time().GetHwnd())) time->SetFileTime(when.GetFileTime());
      break;
    }
    case MCN_SELCHANGE: {
      modified_ = true;
      SYSTEMTIME day{};
      DateTime shown;
      if (in_place_.Calendar().GetSelection(&day) && shown.SetFromCalendar(day)) {
        WCHAR text[DateTime::kShortTextChars] = {};
        shown.ShortDateText(text);
        // The calendar's selection shows on the row right away, but the fields change only when
        // MCN_SELECT commits.
        SetRowText(current_row_, text);
      }
      break;
    }
    case MCN_SELECT:
      Commit();
      break;
    default:
      break;
  }
}

// ---- tabs and the note ------------------------------------------------------

void EntryEditor::OnTabChanged() {
  const int tab = tabs_.GetCurrent();
  // Only a real tab change acts, tracked through tab_.
  if (tab == kNoteTab && tab_ != kNoteTab) ShowNoteTab();
  if (tab == kEntryTab && tab_ != kEntryTab) ShowEntryTab();
}

void EntryEditor::ShowNoteTab() {
  DbJItem* body = Field(journal::kPropBody);
  // Commits any open in-place control unless the body is already current; the body then becomes
  // current_ with no row.
  if (current_ != body) Commit();
  current_ = body;
  current_row_ = -1;
  tab_ = kNoteTab;
  list_.Hide();
  MenuBar(1, module_, kNoteMenuBar, res::kBitmapToolbar, res::kToolbarImages);
  if (body != nullptr) {
    loading_note_ = true;
    note_.Load(*body);
    loading_note_ = false;
  }
  // Applies the note's zoom from the settings and checks the matching View menu item.
  CheckZoomItem(note_.ApplyView(settings_));
  if (!IsInputPanelShown()) RaiseInputPanel();
  const RECT page = PageRect();
  note_.Control().SetPos(HWND_TOP, page.left, page.top, page.right - page.left, page.bottom - page.top,
                         SWP_SHOWWINDOW);
  note_.Control().SetFocus();
}

void EntryEditor::ShowEntryTab() {
  tab_ = kEntryTab;
  MenuBar(1, module_, kEntryMenuBar, res::kBitmapToolbar, res::kToolbarImages);
  // The new menu bar starts with the stopwatch unchecked, so a running stopwatch checks it again.
  if (StopwatchRuns()) SendMessageW(GetMenuBar(), TB_CHECKBUTTON, kCmdStopwatch, TRUE);
  // Leaving the Note tab stores the note's text into the body field before the rows are rebuilt.
  if (DbJItem* body = Field(journal::kPropBody)) note_.StoreInto(*body);
  note_.Control().Hide();
  LowerInputPanel();
  current_ = nullptr;
  current_row_ = -1;
  // Every row is removed and inserted again from the fields' current texts, which renews each
  // field's row through SetLoc.
  list_.DeleteAllItems();
  InsertRows();
  list_.Show();
  RefreshTitle();
}

void EntryEditor::CheckZoomItem(DWORD zoom) {
  const auto menu = static_cast<HMENU>(SendMessageW(GetMenuBar(), SHCMBM_GETMENU, 0, 0));
  HMENU view = menu != 0 ? GetSubMenu(menu, kViewMenuPosition) : 0;
  if (view == 0) return;
  // A percentage the menu does not offer checks the first item (75%).
  int checked = 0;
  for (int i = 0; i < kZoomCount; ++i) {
    // With several equal percentages the last one wins; for example, zoom 150 checks position 2.
    if (kZoomPercents[i] == zoom) checked = i;
  }
  for (int i = 0; i < kZoomCount; ++i) {
    CheckMenuItem(view, static_cast<UINT>(i), MF_BYPOSITION | (i == checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

void EntryEditor::OnNoteCommand(UINT id) {
  // Edit commands the note handles itself come first.
  if (note_.RunEditCommand(id)) return;
  if (id >= kCmdFirstZoom && id < kCmdFirstZoom + kZoomCount) {
    // For example, kCmdFirstZoom + 3 gives 200.
    const DWORD zoom = kZoomPercents[id - kCmdFirstZoom];
    note_.SetZoom(settings_, zoom);
    note_.Control().SetFocus();
    CheckZoomItem(zoom);
  } else if (id == kCmdTimeStamp) {
    note_.InsertStamp(TimeStampNow().CStr());
  } else if (id == kCmdDateStamp) {
    note_.InsertStamp(DateStampNow().CStr());
  }
}

void EntryEditor::OnEntryEditCommand(UINT id) {
  // The Entry tab's Edit menu works on the text of the open control.
  UINT message = 0;
  if (id == kCmdCut) message = WM_CUT;
  if (id == kCmdCopy) message = WM_COPY;
  if (id == kCmdPaste) message = WM_PASTE;
  const HWND control = in_place_.GetHwnd();
  const HWND focus = GetFocus();
  // Does nothing unless the command is Cut, Copy or Paste, a control is open and some window has
  // the focus.
  if (message == 0 || control == 0 || focus == 0) return;
  // The message goes only to the focus window, and only when it is the control or a child of it,
  // such as a combo's edit box.
  if (focus == control || IsChild(control, focus)) SendMessageW(focus, message, 0, 0);
}

// ---- the stopwatch ------------------------------------------------------------

void EntryEditor::OnStopwatchButton() {
  // Pressed while stopped starts the timer, and not pressed stops it. Pressed while already
  // running unchecks the button and stops the timer.
  const bool pressed = SendMessageW(GetMenuBar(), TB_ISBUTTONCHECKED, kCmdStopwatch, 0) != 0;
  if (pressed && !StopwatchRuns()) {
    StartTimer(kStopwatchTimer, kStopwatchPeriodMs);
  } else if (!pressed) {
    StopTimer(kStopwatchTimer);
  } else {
    SendMessageW(GetMenuBar(), TB_CHECKBUTTON, kCmdStopwatch, FALSE);
    StopTimer(kStopwatchTimer);
  }
  RepaintDurationRow();
}

void EntryEditor::OnStopwatchTick() {
  DbJItem* duration = Field(journal::kPropDuration);
  if (duration == nullptr) return;
  DateTime span(duration->GetFileTime());
  // Each tick adds one minute to the Duration field's span.
  span.AddOneMinute();
  duration->SetFileTime(span.GetFileTime());
  WString text;
  span.DurationText(text);
  duration->SetStrValue(text.CStr());
  // The tick changes nothing the user did (no "*"), but OK saves the minutes.
  timed_ = true;
  ShowFieldText(*duration);
  // An open Duration combo gets the new text too, so committing it keeps the minutes ticked so
  // far.
  if (current_ == duration && in_place_.GetKind() == InPlaceControl::Kind::kCombo) in_place_.Combo().SetText(text.CStr());
  RepaintDurationRow();
}

void EntryEditor::RepaintDurationRow() {
  const DbJItem* duration = Field(journal::kPropDuration);
  // Repainting the row lets OnDrawItem pick the timed colour.
  if (duration != nullptr && duration->GetLoc() >= 0 && list_.Exists()) list_.UpdateItem(duration->GetLoc());
}

// ---- state and saving ---------------------------------------------------------

void EntryEditor::RefreshTitle() {
  WString title = LoadText(module_, kStrTitle, u"Journal Entry");
  if (modified_) title.Append(u"*");
  SetText(title.CStr());
}

// RaiseInputPanel and LowerInputPanel differ only in the preference value passed.
void EntryEditor::RaiseInputPanel() { SetInputPanelPreference(0); }
void EntryEditor::LowerInputPanel() { SetInputPanelPreference(1); }

void EntryEditor::Save() {
  // The timer stops first, so no tick changes the duration during the save.
  StopTimer(kStopwatchTimer);
  if (ready_) {
    DbJItem* body = Field(journal::kPropBody);
    // On the Note tab the note's text has not yet been stored into the body, so it is stored here
    // when the entry is modified.
    if (tab_ == kNoteTab && current_ == body && body != nullptr && modified_) note_.StoreInto(*body);
    // An open control's value is committed only when the entry is modified.
    if (modified_) Commit();
    if (modified_ || timed_) {
      // A new entry (oid_ 0) gets its oid from Write, and a write returning 0 sets no flags.
      oid_ = journal_.Write(oid_, &fields_.Fields());
      if (oid_ != 0) journal_.SetFlags(oid_, kChangedForBoth);
    }
  }
  // Save ends the dialog with OK whether or not anything was written.
  EndOk();
}
