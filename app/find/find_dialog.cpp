/*
 * Runs the modal "Find" dialog over a FindState that the caller keeps between runs. OnInitDialog
 * attaches the template's controls and creates the text box on top of the date picker. It then
 * restores the radios and the case box from the settings and fills the text box with the search
 * history. Click and OnSearchBy keep the check marks, the shown control and the FindState in step.
 * OnOk writes the choice back to the settings and, for text searches, writes the reordered
 * history.
 */
#include "app/find/find_dialog.h"

#include <initializer_list>

#include "app/find/find_history.h"
#include "app/find/find_template.h"
#include "platform/base/message_box.h"
#include "ui/dialog_route.h"

namespace {

using namespace res;

// How far the text box's list reaches below the field, in pixels.
constexpr int kDropDownHeight = 70;

}  // namespace

INT_PTR FindDialog::Run(FindState& state, AppSettings& settings, HINSTANCE module, HWND owner) {
  // The hits of the previous search are dropped before the dialog appears, whatever happens in it.
  state.found.clear();
  FindDialog dialog(module, settings);
  InitBlock init{&dialog, &state};
  // The init block carries both the dialog object and the FindState; OnInitDialog receives the
  // state as its data.
  return DialogRoute<FindDialog>::Run(module, kFindTemplate, owner, &init);
}

BOOL FindDialog::OnInitDialog(void* data) {
  state_ = static_cast<FindState*>(data);
  MenuBar(1, module_, 0, 0, 0, SHCMBF_EMPTYBAR);
  by_date_.Attach(GetItem(kFindByDate));
  by_subject_.Attach(GetItem(kFindBySubject));
  by_entry_.Attach(GetItem(kFindByEntry));
  from_top_.Attach(GetItem(kFindFromTop));
  from_current_.Attach(GetItem(kFindFromCurrent));
  match_.Attach(GetItem(kFindMatchCase));
  date_.Attach(GetItem(kFindDate));
  CreateTextBox();
  // Click and OnSearchBy write through state_, so without a state the controls stay at their
  // template defaults.
  if (state_ == nullptr) return TRUE;

  // A date of zero ticks has never been set, so the picker starts at the current date.
  if (state_->date.Ticks() == 0) state_->date.SetNow();
  state_->date.PutToPicker(date_.GetHwnd(), 1);

  const DWORD by = settings_.Number(u"SearchBy", find::kByDate);
  // Any stored value other than the Date or Subject id selects Entry; with no stored value the
  // default is Date.
  Click(by == find::kByDate ? kFindByDate : by == find::kBySubject ? kFindBySubject : kFindByEntry);
  state_->match_case = settings_.Number(u"MatchCase", 1) != 0;
  match_.SetCheck(state_->match_case ? BST_CHECKED : BST_UNCHECKED);
  // Any stored value other than kFromTop selects Current.
  Click(settings_.Number(u"SearchFrom", find::kFromTop) == find::kFromTop ? kFindFromTop : kFindFromCurrent);
  // This comes after the state check because FillHistory reads state_->text.
  FillHistory();
  // The focus went where the search-by radio put it.
  return FALSE;
}

void FindDialog::CreateTextBox() {
  RECT place{};
  // The picker's rectangle is in screen coordinates and is turned into dialog client coordinates.
  // The combo box then gets the picker's corner and width, plus kDropDownHeight. For example, a
  // picker 20 pixels tall gives a 90-pixel rectangle, and the part below the field is the
  // drop-down list.
  date_.GetWindowRect(&place);
  POINT corner{place.left, place.top};
  ::ScreenToClient(GetHwnd(), &corner);
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  const RECT rect{corner.x, corner.y, corner.x + width, corner.y + height + kDropDownHeight};
  text_.Create(GetHwnd(), kFindText, rect, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL);
  // The combo box is created in code, so it takes the dialog's own font to match the template
  // controls.
  text_.BorrowFont(static_cast<HFONT>(SendMessageW(GetHwnd(), WM_GETFONT, 0, 0)));
}

void FindDialog::FillHistory() {
  text_.Reset();
  const std::vector<std::u16string> history = find_history::Load(settings_);
  for (const std::u16string& entry : history) text_.AddString(entry.c_str());
  if (!state_->text.empty()) {
    text_.SetText(state_->text.c_str());
    return;
  }
  // Nothing searched yet in this run: the history entry "Last" names, or
  // the most recent one.
  const WString last = settings_.Text(u"Last", u"");
  // An empty "Last" gives an empty prefix, which selects the first (newest) entry. With no history
  // the index is -1 and nothing is selected.
  const int index = find_history::FirstStartingWith(history, last.IsEmpty() ? u"" : last.CStr());
  if (index >= 0) text_.SetCurrentSelection(index);
}

BOOL FindDialog::OnCommand(WORD code, WORD id, HWND control) {
  switch (id) {
    case kFindByDate:
    case kFindBySubject:
    case kFindByEntry:
    case kFindFromTop:
    case kFindFromCurrent:
      if (code == BN_CLICKED && state_ != nullptr) Click(id);
      return TRUE;
    case kFindMatchCase:
      if (code == BN_CLICKED && state_ != nullptr) state_->match_case = match_.GetCheck() == BST_CHECKED;
      return TRUE;
    case kFindText:
      // The input-panel preference follows the text box's focus: 0 while the box has focus, 1 once
      // it loses it.
      if (code == CBN_SETFOCUS) SetInputPanelPreference(0);
      if (code == CBN_KILLFOCUS) SetInputPanelPreference(1);
      return TRUE;
    case IDOK:
      // Without a state nothing is saved, but OK still closes the dialog.
      if (state_ != nullptr) OnOk();
      // The text box's focus goes with the dialog: the panel goes down now,
      // not over the result list.
      SetInputPanelPreference(1);
      EndOk();
      return TRUE;
    case IDCANCEL:
      return TRUE;  // only OK closes the dialog
    default:
      return DialogBase::OnCommand(code, id, control);
  }
}

void FindDialog::OnDestroy() {
  // The controls go with the dialog's window; the objects only let go.
  for (WindowBase* control : std::initializer_list<WindowBase*>{&by_date_, &by_subject_, &by_entry_, &from_top_,
                                                                &from_current_, &match_, &date_, &text_})
    control->Detach();
}

void FindDialog::Click(int id) {
  // The two groups are handled apart: a From radio only records search_from and does not change
  // which control is shown.
  if (id == kFindFromTop || id == kFindFromCurrent) {
    from_top_.SetCheck(id == kFindFromTop ? BST_CHECKED : BST_UNCHECKED);
    from_current_.SetCheck(id == kFindFromCurrent ? BST_CHECKED : BST_UNCHECKED);
    state_->search_from = static_cast<WORD>(id);
    return;
  }
  by_date_.SetCheck(id == kFindByDate ? BST_CHECKED : BST_UNCHECKED);
  by_subject_.SetCheck(id == kFindBySubject ? BST_CHECKED : BST_UNCHECKED);
  by_entry_.SetCheck(id == kFindByEntry ? BST_CHECKED : BST_UNCHECKED);
  OnSearchBy(id);
}

void FindDialog::OnSearchBy(int id) {
  const bool by_date = id == kFindByDate;
  // The picker and the text box share one place, so only one of them is visible. Match case is off
  // for dates, which have no case.
  date_.Show(by_date ? SW_SHOW : SW_HIDE);
  text_.Show(by_date ? SW_HIDE : SW_SHOW);
  match_.Enable(by_date ? FALSE : TRUE);
  if (by_date) {
    date_.SetFocus();
  } else {
    text_.SetFocus();
  }
  state_->search_by = static_cast<WORD>(id);
}

void FindDialog::OnOk() {
  // The three choices are saved for every kind of search, before the date or text is read.
  settings_.PutNumber(u"SearchBy", state_->search_by);
  settings_.PutNumber(u"SearchFrom", state_->search_from);
  settings_.PutNumber(u"MatchCase", state_->match_case ? 1 : 0);
  if (state_->search_by == find::kByDate) {
    // A date search leaves the text and the history untouched.
    state_->date.SetFromPicker(date_.GetHwnd());
    return;
  }
  WString typed;
  text_.GetText(&typed);
  state_->text = typed.IsEmpty() ? u"" : typed.CStr();
  std::vector<std::u16string> shown;
  // The new history comes from the combo's items in their list order; an item whose text cannot be
  // read is skipped.
  for (int i = 0; i < text_.GetCount(); ++i) {
    WString entry;
    if (text_.GetItemText(i, &entry) >= 0) shown.emplace_back(entry.IsEmpty() ? u"" : entry.CStr());
  }
  // Example: typing "Tea" over the list ["tea", "Lunch"] stores ["Tea", "Lunch"].
  find_history::Store(settings_, find_history::AfterSearch(state_->text, shown));
}
