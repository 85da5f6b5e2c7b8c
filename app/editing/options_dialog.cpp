/*
 * Runs the modal Options screen as an owner-drawn field list whose four rows come from kRows. Each
 * row is a DbJItem, and its kind decides what a tap on its value does. The password row runs the
 * PasswordLock flow, the list row opens a drop-down combo filled from the options database, and
 * the picker rows open the quick-subjects or categories editors. A pick in the drop-down is copied
 * into the row at once, and the combo is destroyed later through a posted message. OK writes only
 * the Confirm Deletes row back to the settings and ends the dialog.
 */
#include "app/editing/options_dialog.h"

#include <algorithm>
#include <string_view>

#include "app/editing/pickers.h"
#include "app/lock/password_lock.h"
#include "app/resources/resource_ids.h"
#include "platform/base/message_box.h"
#include "ui/dialog_route.h"
#include "ui/fonts.h"

namespace {

using namespace options_dialog;

constexpr char16_t kPasswordSet[] = u"********";
constexpr char16_t kPasswordOff[] = u"<Disabled>";
constexpr COLORREF kLabelColor = RGB(125, 125, 60);
// A tap counts for the value from this far right of the label column.
constexpr int kValueGap = 4;
// Posted rather than sent, so the combo is destroyed after its selection-change notification has
// returned.
constexpr UINT kMsgCloseDropDown = WM_APP + 1;

// One row's definition: the label resource and its fallback text, the control kind, the options
// list it draws from (0 for none), and the default value's resource and fallback.
struct RowSpec {
  UINT label;
  const char16_t* label_text;
  int kind;
  ULONG options_list;
  UINT default_id;
  const char16_t* default_text;
};

// The order here is the row order on screen and the index Row() walks; the list's row numbers are
// that index + 1.
constexpr RowSpec kRows[] = {
    {res::kStrPasswordRow, u"Password", kKindPassword, 0, res::kStrNoPassword, u"<No Password>"},
    {res::kStrConfirmDeletesRow, u"Confirm Deletes", kKindList, options::kListYesNo, 0, u"Yes"},
    {res::kStrSubjectsRow, u"Subjects", kKindPicker, 0, res::kStrEditQuickSubjects, u"<Edit Quick Subjects>"},
    {res::kStrCategoriesRow, u"Categories", kKindPicker, 0, res::kStrEditCategories, u"<Edit Categories>"},
};

WString LoadText(HINSTANCE module, UINT id, const char16_t* fallback) {
  WString text;
  // Id 0, or a resource that loads no characters, falls back to the built-in text.
  if (id == 0 || text.LoadResource(module, id) <= 0) text.Assign(fallback);
  return text;
}

bool SameText(LPCWSTR a, LPCWSTR b) {
  // Null counts as empty, so null and u"" compare equal; otherwise the comparison is exact and
  // case-sensitive.
  return std::u16string_view(a != nullptr ? a : u"") == std::u16string_view(b != nullptr ? b : u"");
}

}  // namespace

OptionsDialog::~OptionsDialog() {
  // The dialog owns the row and option items it allocated, and RemoveAll releases them.
  rows_.RemoveAll();
  option_items_.RemoveAll();
}

INT_PTR OptionsDialog::Run(HINSTANCE module, HWND owner, AppSettings& settings) {
  // The dialog lives on this stack frame for the whole modal loop; DialogRoute reaches it through
  // `init`.
  OptionsDialog dialog(module, settings);
  InitBlock init{&dialog, nullptr};
  return DialogRoute<OptionsDialog>::Run(module, kEmptyDialogTemplate, owner, &init);
}

BOOL OptionsDialog::OnInitDialog(void* /*data*/) {
  SetText(u"Options");
  MenuBar(1, module_, 0, 0, 0, SHCMBF_EMPTYBAR);
  open_ = options_.Open(GetHwnd()) != 0;
  if (!open_) return TRUE;  // no rows; OK closes the dialog
  CreateFieldList();
  BuildRows();
  int index = 0;
  for (TSNode<DbJItem>* node = rows_.first; node != nullptr; node = node->next, ++index) {
    // Rows start with an empty value, and ShowRowValue fills column 1 right after.
    list_.AddFieldRow(node->element->GetLabel(), u"", index + 1);
    ShowRowValue(index);
  }
  list_.Show();
  return TRUE;
}

void OptionsDialog::CreateFieldList() {
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left;
  // Labels get a third of the width and values two thirds. If creation fails, the fonts and
  // colours are not set.
  if (!list_.CreateFieldList(client, GetHwnd(), kFieldList, width / 3, 2 * (width / 3), WS_VSCROLL)) return;
  list_.SetLabelFont(ui::TahomaFont(11, 100));
  list_.SetValueFont(ui::TahomaFont(12, FW_NORMAL));
  list_.SetHeaderFont(ui::TahomaFont(11, FW_BOLD));
  list_.SetLabelColor(kLabelColor);
  list_.SetValueColor(RGB(0, 0, 0));
}

void OptionsDialog::BuildRows() {
  for (const RowSpec& spec : kRows) {
    const WString label = LoadText(module_, spec.label, spec.label_text);
    const WString fallback = LoadText(module_, spec.default_id, spec.default_text);
    // The fallback text becomes the row's default. The stored setting, keyed by the label text,
    // becomes its starting value.
    auto* row = new DbJItem(0, 0, label.CStr(), spec.kind, 0, spec.options_list, fallback.CStr());
    row->SetStrValue(settings_.Text(label.CStr(), fallback.CStr()).CStr());
    rows_.AddItem(row);
  }
}

DbJItem* OptionsDialog::Row(int index) const {
  // Linear walk; an index of -1 or one past the end gives null.
  int i = 0;
  for (TSNode<DbJItem>* node = rows_.first; node != nullptr; node = node->next, ++i) {
    if (i == index) return node->element;
  }
  return nullptr;
}

bool OptionsDialog::IsRow(const DbJItem& row, UINT label_id, const char16_t* fallback) const {
  // Rows are recognised by their label text (resource or fallback), since both picker rows share
  // one kind.
  return SameText(row.GetLabel(), LoadText(module_, label_id, fallback).CStr());
}

LPCWSTR OptionsDialog::RowValue(DbJItem& row) {
  if (row.GetCtrlType() == kKindPassword) {
    // The password row never shows a stored value, only whether a lock is active.
    return PasswordLock(settings_, module_, GetHwnd()).IsActive() ? kPasswordSet : kPasswordOff;
  }
  LPCWSTR text = row.GetStrValue();
  // A null or empty stored value shows the row's default instead.
  return text != nullptr && text[0] != 0 ? text : row.GetDefault();
}

void OptionsDialog::ShowRowValue(int index) {
  if (DbJItem* row = Row(index)) list_.SetItemText(index, 1, RowValue(*row));
}

BOOL OptionsDialog::OnSize(int width, int height) {
  if (!list_.Exists()) return TRUE;
  list_.Move(0, 0, width, height);
  // Keeps the last tapped row in view after a resize.
  if (current_ >= 0) list_.EnsureVisible(current_);
  return TRUE;
}

BOOL OptionsDialog::OnMeasureItem(int id, MEASUREITEMSTRUCT* measure) {
  if (id != static_cast<int>(kFieldList)) return FALSE;
  measure->itemHeight = kRowHeight;
  return TRUE;
}

BOOL OptionsDialog::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
  if (id != static_cast<int>(kFieldList)) return FALSE;
  list_.DrawItem(draw);
  return TRUE;
}

BOOL OptionsDialog::OnNotify(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (header->idFrom != kFieldList || header->code != NM_CLICK) return FALSE;
  OnTap(reinterpret_cast<const NMITEMACTIVATE*>(header)->ptAction);
  return TRUE;
}

void OptionsDialog::OnTap(POINT point) {
  // Any open drop-down is closed before the tap is handled, so at most one exists.
  CommitInPlace();
  const int index = list_.HitTest(point);
  DbJItem* row = Row(index);
  // A tap outside any row, on the label column or within kValueGap of it, does nothing.
  if (row == nullptr || point.x < list_.GetColumnWidth(0) + kValueGap) return;
  current_ = index;
  switch (row->GetCtrlType()) {
    case kKindPassword:
      OnPasswordRow();
      ShowRowValue(index);
      break;
    case kKindList:
      OpenDropDown(index);
      break;
    case kKindPicker:
      if (IsRow(*row, res::kStrSubjectsRow, u"Subjects")) EditQuickSubjects(module_, GetHwnd(), settings_);
      else PickCategories(module_, GetHwnd(), nullptr, nullptr);
      break;
    default:
      break;
  }
}

void OptionsDialog::OnPasswordRow() {
  PasswordLock lock(settings_, module_, GetHwnd());
  if (!lock.IsActive()) {
    // Without a lock, the tap sets a new password.
    lock.SetNew();
    return;
  }
  // With a lock, the current password must be given before it can be cleared.
  if (!lock.Ask()) return;
  if (ShowMessage(u"Clear Password?", u"Journal Password", MB_YESNO | MB_ICONQUESTION) == IDYES) lock.Clear();
}

void OptionsDialog::OpenDropDown(int index) {
  DbJItem* row = Row(index);
  RECT area{};
  if (row == nullptr || !list_.GetValueRect(index, &area) || !list_.MapRectTo(GetHwnd(), &area)) return;
  // The height covers the field and its open list.
  area.bottom = area.top + kDropDownHeight;
  if (!drop_down_.Create(GetHwnd(), kDropDown, area, WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST)) return;
  drop_down_.BorrowFont(list_.GetValueFont());
  // Option items are read again only when a different list is needed or none were read; otherwise
  // the previous read is reused.
  if (option_items_list_ != row->GetOptPropID() || option_items_.count == 0) {
    options_.Read(row->GetOptPropID(), &option_items_);
    option_items_list_ = row->GetOptPropID();
  }
  for (TSNode<DbOptItem>* node = option_items_.first; node != nullptr; node = node->next)
    drop_down_.AddString(node->element->GetStrValue());
  // Exact-text lookup over the combo's items; it returns CB_ERR when none matches.
  auto find = [this](LPCWSTR text) {
    for (int i = 0; i < drop_down_.GetCount(); ++i) {
      WString item;
      drop_down_.GetItemText(i, &item);
      if (SameText(item.CStr(), text)) return i;
    }
    return static_cast<int>(CB_ERR);
  };
  int selected = find(row->GetStrValue());
  if (selected == CB_ERR) selected = find(row->GetDefault());
  if (selected != CB_ERR) drop_down_.SetCurrentSelection(selected);
  else drop_down_.SetText(row->GetStrValue());
  drop_down_.ShowDropDown(TRUE);
  drop_down_.SetFocus();
}

void OptionsDialog::TakeDropDownSelection() {
  DbJItem* row = Row(current_);
  const int selected = drop_down_.GetCurrentSelection();
  // Without a row or a selection, the row keeps its value.
  if (row == nullptr || selected == CB_ERR) return;
  WString text;
  drop_down_.GetItemText(selected, &text);
  row->SetStrValue(text.CStr());
  ShowRowValue(current_);
}

void OptionsDialog::CommitInPlace() {
  // A pick has reached the row already; a list closed without one leaves
  // the row as it was.
  if (drop_down_.Exists()) drop_down_.Destroy();
}

BOOL OptionsDialog::OnCommand(WORD code, WORD id, HWND control) {
  if (id == kDropDown) {
    if (code == CBN_SELCHANGE) {
      TakeDropDownSelection();
      PostMessageW(GetHwnd(), kMsgCloseDropDown, 0, 0);
    }
    return TRUE;
  }
  if (id == IDCANCEL) return TRUE;  // OK is the only way out
  if (id != IDOK) return DialogBase::OnCommand(code, id, control);
  CommitInPlace();
  // Only the Confirm Deletes row is written, keyed by its label as BuildRows read it.
  for (TSNode<DbJItem>* node = rows_.first; node != nullptr; node = node->next) {
    if (!IsRow(*node->element, res::kStrConfirmDeletesRow, u"Confirm Deletes")) continue;
    LPCWSTR text = node->element->GetStrValue();
    settings_.PutText(node->element->GetLabel(), text != nullptr ? text : u"");
  }
  EndCancel();  // the dialog ends with 0
  return TRUE;
}

BOOL OptionsDialog::OnOtherMessage(UINT message, WPARAM /*wparam*/, LPARAM /*lparam*/) {
  if (message != kMsgCloseDropDown) return FALSE;
  if (drop_down_.Exists()) drop_down_.Destroy();
  return TRUE;
}

void OptionsDialog::OnDestroy() {
  // Detach unbinds the wrappers from windows that are destroyed with the dialog.
  drop_down_.Detach();
  list_.Detach();
  // The options database is closed only if OnInitDialog opened it.
  if (open_) options_.CloseDb();
  open_ = false;
}

void RunOptionsDialog(HINSTANCE module, HWND owner, AppSettings& settings) {
  OptionsDialog::Run(module, owner, settings);
}
