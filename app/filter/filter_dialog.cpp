/*
 * Runs the filter screen over an EntryFilter and writes every edit straight into it. Run hands the
 * dialog and the filter to DialogRoute, and OnInitDialog takes the filter as its data. It attaches
 * the controls, fills the month and category lists from the filter, then replays the stored mode
 * through Click so the checks and enabled controls match. Later picker and list notifications
 * change the filter directly, while the radios and "Categories Only" go through OnButton. filling_
 * keeps refills from counting as user checks, and changed_ decides whether OK asks the main window
 * to save.
 */
#include "app/filter/filter_dialog.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "app/filter/filter_template.h"
#include "app/resources/resource_ids.h"
#include "platform/base/message_box.h"
#include "store/db_categories.h"
#include "ui/dialog_route.h"

namespace {

using namespace res;

// Width of the Months column, and the narrowest the Categories column may be.
constexpr int kMonthColumnWidth = 75;
// A category row's text is read into this many characters (with the NUL).
constexpr int kCategoryTextChars = 100;

// Layout in pixels (the handheld's 240-pixel-wide screen).
constexpr int kMargin = 4;
constexpr int kRowHeight = 18;
constexpr int kLabelHeight = 14;
constexpr int kPickerHeight = 22;
constexpr int kMonthsWidth = 96;

// A row's check image index: 0 when the row has no check image, otherwise compared with
// kStateImageChecked in OnCheckChanged.
UINT CheckImage(UINT state) { return STATEIMAGEMASKTOINDEX(state); }

}  // namespace

FilterDialog::FilterDialog(HINSTANCE module, HWND main_window) : module_(module), main_window_(main_window) {}

INT_PTR FilterDialog::Run(EntryFilter& filter, HINSTANCE module, HWND main_window) {
  FilterDialog dialog(module, main_window);
  InitBlock init{&dialog, &filter};
  return DialogRoute<FilterDialog>::Run(module, kFilterTemplate, main_window, &init);
}

BOOL FilterDialog::OnInitDialog(void* data) {
  filter_ = static_cast<EntryFilter*>(data);
  MenuBar(1, module_, kFilterMenuBar);
  SetText(u"Journal Filter...");
  by_range_.Attach(GetItem(kFilterByRange));
  by_months_.Attach(GetItem(kFilterByMonths));
  categories_only_.Attach(GetItem(kFilterCategoriesOnly));
  start_.Attach(GetItem(kFilterStart));
  end_.Attach(GetItem(kFilterEnd));
  months_.Attach(GetItem(kFilterMonths));
  categories_.Attach(GetItem(kFilterCategories));
  state_.Attach(GetItem(kFilterState));
  // Without a filter the controls stay empty, and the notify and button handlers skip their work.
  if (filter_ == nullptr) return TRUE;

  FillMonths();
  if (!FillCategories()) return TRUE;  // the dialog stays with its months only

  // A zero start counts as unset, so today is stored and shown. The end goes to its picker with a
  // nonzero flag only when it holds a date.
  if (filter_->start.Ticks() == 0) filter_->start.SetNow();
  filter_->start.PutToPicker(start_.GetHwnd(), 1);
  filter_->end.PutToPicker(end_.GetHwnd(), filter_->end.Ticks() != 0);
  if (!filter_->active) filter_->active = TRUE;

  // Replaying the mode through Click also sets changed_, so OK asks for a save even when the user
  // changed nothing.
  Click(filter_->range ? by_range_ : by_months_);
  const bool only = categories_only_.GetCheck() == BST_CHECKED;
  // Click toggles the box, so it runs only when the box differs from the stored flag. For example,
  // an unchecked box with categories_only TRUE takes one click, which checks it and disables the
  // date controls.
  if (only != (filter_->categories_only != FALSE)) Click(categories_only_);
  return TRUE;
}

void FilterDialog::FillMonths() {
  months_.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  months_.InsertColumn(0, u"Months", kMonthColumnWidth);
  // Each SetCheckState raises LVN_ITEMCHANGED; without filling_, OnCheckChanged would take it as a
  // user toggle and flip the month's bit.
  filling_ = true;
  for (int month = 1; month <= 12; ++month) {
    // The item data is the month number 1..12, which OnCheckChanged reads back. March tests bit 2
    // (value 4).
    const int row = months_.InsertItem(month - 1, MonthName(month, true).CStr(), month);
    months_.SetCheckState(row, (filter_->months & (1u << (month - 1))) != 0);
  }
  filling_ = false;
}

bool FilterDialog::FillCategories() {
  std::vector<CategoryRecord> all;
  if (!ReadCategories(categories::kPropVisible, &all)) return false;
  categories_.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  RECT client{};
  categories_.GetClientRect(&client);
  // The column fills the list's client width, but is never narrower than kMonthColumnWidth.
  categories_.InsertColumn(0, u"Categories", std::max<int>(kMonthColumnWidth, client.right));
  filling_ = true;
  int row = 0;
  for (const CategoryRecord& category : all) {
    // Hidden categories get no row. Records without the visible property are listed.
    if (!category.IsShown()) continue;
    // The row's item data carries the record so OnCheckChanged can rebuild the category. Row
    // numbers advance only for listed categories.
    const int inserted = categories_.InsertItem(row++, category.name.c_str(), static_cast<LPARAM>(category.record));
    DbCItem item(categories::kPropName);
    item.SetMatchName(category.name.c_str());
    item.SetRecordOid(category.record);
    categories_.SetCheckState(inserted, filter_->FindCategory(item) != nullptr);
  }
  filling_ = false;
  return true;
}

BOOL FilterDialog::OnSize(int width, int height) {
  // Two equal columns share the width less three margins. At 240 pixels, half = (240 - 12) / 2 =
  // 114 and right = 8 + 114 = 122.
  const int half = (width - 3 * kMargin) / 2;
  const int right = kMargin * 2 + half;
  auto place = [this](int id, int x, int y, int w, int h) {
    // Missing controls are skipped, and negative sizes from a tiny window become 0.
    if (HWND item = GetItem(id)) MoveWindow(item, x, y, std::max(0, w), std::max(0, h), TRUE);
  };
  int y = kMargin;
  place(kFilterByRange, kMargin, y, half, kRowHeight);
  place(kFilterByMonths, right, y, half, kRowHeight);
  y += kRowHeight + kMargin;
  place(kFilterStartLabel, kMargin, y, half, kLabelHeight);
  place(kFilterEndLabel, right, y, half, kLabelHeight);
  y += kLabelHeight;
  place(kFilterStart, kMargin, y, half, kPickerHeight);
  place(kFilterEnd, right, y, half, kPickerHeight);
  y += kPickerHeight + 2 * kMargin;
  // The bottom row is pinned to the bottom edge and the lists take the height between. With y = 70
  // and height 300, bottom_row = 278 and list_height = 204.
  const int bottom_row = height - kMargin - kRowHeight;
  const int list_height = bottom_row - kMargin - y;
  place(kFilterMonths, kMargin, y, kMonthsWidth, list_height);
  // The categories list takes the width left after the months list. At 240 pixels that is 240 - 12
  // - 96 = 132.
  place(kFilterCategories, 2 * kMargin + kMonthsWidth, y, width - 3 * kMargin - kMonthsWidth, list_height);
  place(kFilterCategoriesOnly, kMargin, bottom_row, half + kMargin * 3, kRowHeight);
  place(kFilterState, right + kMargin * 3, bottom_row + 2, half - kMargin * 3, kLabelHeight);
  return TRUE;
}

BOOL FilterDialog::OnNotify(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (filter_ == nullptr) return FALSE;
  const int id = static_cast<int>(header->idFrom);
  // Date changes from either picker are consumed here, even from other ids.
  if (header->code == DTN_DATETIMECHANGE) {
    if (id == kFilterStart) OnStartChanged();
    else if (id == kFilterEnd) OnEndChanged();
    return TRUE;
  }
  if (id != kFilterMonths && id != kFilterCategories) return FALSE;
  if (header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // LVN_ITEMCHANGED also reports non-state changes; only state changes can carry a check.
    if ((change->uChanged & LVIF_STATE) != 0)
      OnCheckChanged(id, change->iItem, CheckImage(change->uOldState), CheckImage(change->uNewState));
    return TRUE;
  }
  if (header->code == NM_CLICK) {
    const auto* tap = reinterpret_cast<const NMITEMACTIVATE*>(header);
    OnListTap(id == kFilterMonths ? months_ : categories_, tap->ptAction);
    return TRUE;
  }
  return FALSE;
}

BOOL FilterDialog::OnCommand(WORD code, WORD id, HWND control) {
  // Every button click, whatever its id, marks a change before dispatch.
  if (code == BN_CLICKED) changed_ = true;
  switch (id) {
    case kFilterByRange:
    case kFilterByMonths:
    case kFilterCategoriesOnly:
      // Other notifications from these buttons are consumed without action.
      if (code == BN_CLICKED && filter_ != nullptr) OnButton(id);
      return TRUE;
    case kCmdFilterReset:
      if (filter_ != nullptr) Clear();
      return TRUE;
    case IDOK:
      // Saving is left to the main window, and only when something changed.
      if (changed_) SendToMain(kCmdFilterSave);
      EndOk();
      return TRUE;
    default:
      return DialogBase::OnCommand(code, id, control);
  }
}

void FilterDialog::OnDestroy() {
  // The controls go with the dialog's window; the objects only let go.
  for (WindowBase* control : std::initializer_list<WindowBase*>{&by_range_, &by_months_, &categories_only_, &start_,
                                                                &end_, &months_, &categories_, &state_})
    control->Detach();
}

void FilterDialog::Click(Button& button) {
  changed_ = true;
  const int id = button.GetControlId();
  if (id == kFilterCategoriesOnly) {
    // The check box is flipped as a tap would flip it. The radios are set as a pair so that
    // exactly one is checked.
    button.SetCheck(button.GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  } else {
    by_range_.SetCheck(id == kFilterByRange ? BST_CHECKED : BST_UNCHECKED);
    by_months_.SetCheck(id == kFilterByMonths ? BST_CHECKED : BST_UNCHECKED);
  }
  OnButton(id);
}

void FilterDialog::OnButton(int id) {
  if (id == kFilterByRange) OnByRange();
  else if (id == kFilterByMonths) OnByMonths();
  else if (id == kFilterCategoriesOnly) OnCategoriesOnly();
  ShowState();
}

void FilterDialog::OnByRange() {
  EnableItem(kFilterStart, TRUE);
  EnableItem(kFilterEnd, TRUE);
  EnableItem(kFilterMonths, FALSE);
  filter_->range = TRUE;
  filter_->active = TRUE;
}

void FilterDialog::OnByMonths() {
  EnableItem(kFilterStart, FALSE);
  EnableItem(kFilterEnd, FALSE);
  EnableItem(kFilterMonths, TRUE);
  filter_->range = FALSE;
  filter_->active = TRUE;
}

void FilterDialog::OnCategoriesOnly() {
  const bool only = categories_only_.GetCheck() == BST_CHECKED;
  filter_->categories_only = only ? TRUE : FALSE;
  if (only) {
    // The radios keep their checks while disabled, so unchecking the box restores the earlier mode
    // below.
    for (int id : {kFilterStart, kFilterEnd, kFilterMonths, kFilterByRange, kFilterByMonths}) EnableItem(id, FALSE);
    return;
  }
  EnableItem(kFilterByRange, TRUE);
  EnableItem(kFilterByMonths, TRUE);
  const bool by_range = by_range_.GetCheck() == BST_CHECKED;
  EnableItem(kFilterStart, by_range);
  EnableItem(kFilterEnd, by_range);
  EnableItem(kFilterMonths, !by_range);
}

void FilterDialog::ShowState() {
  WString text;
  if (filter_->active) {
    // A missing string resource falls back to "Active". An inactive filter clears the text.
    if (text.LoadResource(module_, kStrFilterActive) <= 0) text.Assign(u"Active");
  }
  state_.SetText(text.CStr());
}

void FilterDialog::OnStartChanged() {
  // The end picker is read too, so the comparison uses its current date.
  filter_->start.SetFromPicker(start_.GetHwnd());
  filter_->end.SetFromPicker(end_.GetHwnd());
  // When the start passes the end, the end is raised to the start and shown. A change to the end
  // alone is taken as it is.
  if (filter_->start > filter_->end) {
    filter_->end = filter_->start;
    filter_->end.PutToPicker(end_.GetHwnd(), 1);
  }
  filter_->active = TRUE;
}

void FilterDialog::OnEndChanged() {
  filter_->end.SetFromPicker(end_.GetHwnd());
  filter_->active = TRUE;
}

void FilterDialog::OnCheckChanged(int list_id, int row, UINT old_image, UINT new_image) {
  // Only a check box that changes counts; selection and focus changes carry
  // the same image on both sides.
  if (filling_ || row < 0 || old_image == 0 || new_image == 0 || old_image == new_image) return;
  const bool was_checked = old_image == kStateImageChecked;
  if (list_id == kFilterMonths) {
    const LPARAM month = months_.GetItemData(row);
    // Item data outside 1..12 is ignored, so the shift stays within the twelve month bits.
    if (month < 1 || month > 12) return;
    const DWORD bit = 1u << (month - 1);
    // For example, checking March with months 0x1 gives 0x5.
    filter_->months = was_checked ? (filter_->months & ~bit) : (filter_->months | bit);
    return;
  }
  WCHAR name[kCategoryTextChars] = {};
  // Names longer than 99 characters are read truncated.
  categories_.GetItemText(row, 0, name, kCategoryTextChars);
  const LONG record = static_cast<LONG>(categories_.GetItemData(row));
  if (was_checked) {
    DbCItem item(categories::kPropName);
    item.SetMatchName(name);
    item.SetRecordOid(record);
    // The category is rebuilt from the row's name and record to find the equal filter item. A
    // false result is ignored.
    filter_->RemoveCategory(item);
  } else {
    filter_->AddCategory(name, record);
  }
}

void FilterDialog::OnListTap(ListView& list, POINT point) {
  // The check change itself reaches OnCheckChanged through LVN_ITEMCHANGED; this only records that
  // something changed.
  if (list.ToggleCheckOnTap(point)) changed_ = true;
}

void FilterDialog::Clear() {
  changed_ = true;
  filter_->start.PutToPicker(start_.GetHwnd(), 1);
  filter_->end.PutToPicker(end_.GetHwnd(), filter_->end.Ticks() != 0);
  // Range mode is selected first. The box is then forced checked so that the Click toggles it off,
  // leaving the date controls enabled.
  Click(by_range_);
  categories_only_.SetCheck(BST_CHECKED);
  Click(categories_only_);
  // filling_ is false here, so each uncheck also removes its month bit or category from the filter
  // before the reset command.
  UncheckAll(months_);
  UncheckAll(categories_);
  SendToMain(kCmdFilterReset);
  // Runs last, so the text reflects the filter after the main window has handled the reset.
  ShowState();
}

void FilterDialog::UncheckAll(ListView& list) {
  for (int row = 0; row < list.GetItemCount(); ++row) {
    // Only checked rows are touched, so each one gives a single notification.
    if (list.GetCheckState(row)) list.SetCheckState(row, FALSE);
  }
}

void FilterDialog::SendToMain(WORD id) const {
  // Without a main window the command is dropped. It is sent as a command with notification code 0
  // and no control.
  if (main_window_ != 0) SendMessageW(main_window_, WM_COMMAND, MakeCommandWParam(id, 0), 0);
}
