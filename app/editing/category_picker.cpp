/*
 * Runs the categories dialog for one entry field. In select mode, a bottom tab strip switches
 * between a Select page (a check list of the shown categories) and an Add/Delete panel; otherwise
 * only the panel appears. Each checkbox change at once updates the category's use count in the
 * database and the target's reference list. OK writes the field from that list in select mode, and
 * database change notifications rebuild the Select page while keeping its selection.
 */
#include "app/editing/category_picker.h"

#include <algorithm>
#include <vector>

#include "app/editing/pickers.h"
#include "app/editing/reference_fields.h"
#include "app/filter/entry_filter.h"
#include "platform/base/message_box.h"
#include "platform/objectstore/change_notifier.h"
#include "ui/dialog_route.h"

namespace {

using namespace category_picker;

constexpr int kFirstTabHeight = 24;

// The checkbox image index held in a list item's state bits; 0 means no state image.
UINT CheckImage(UINT state) { return STATEIMAGEMASKTOINDEX(state); }

}  // namespace

INT_PTR CategoryPicker::Run(HINSTANCE module, HWND owner, const Target& target) {
  CategoryPicker picker(module);
  Target data = target;
  InitBlock init{&picker, &data};
  return DialogRoute<CategoryPicker>::Run(module, kEmptyDialogTemplate, owner, &init);
}

BOOL CategoryPicker::OnInitDialog(void* data) {
  if (data != nullptr) target_ = *static_cast<const Target*>(data);
  MenuBar(1, module_, 0, 0, 0, SHCMBF_EMPTYBAR);
  open_ = database_.Open(GetHwnd()) != 0;
  if (!open_) return TRUE;  // the dialog stays empty; OK closes it
  SetText(u"Categories");

  if (SelectMode()) CreateSelectPage();
  if (!page_.CreatePanel(GetHwnd(), list_edit::kPanelId, PageRect())) return TRUE;
  if (!SelectMode()) {
    page_.Refill();
    page_.Show();
    page_.SetFocus();
    // FALSE because the focus was already set to the panel here.
    return FALSE;
  }
  page_.Hide();
  tabs_.SetCurrent(kEditTab);
  // The Add/Delete tab is shown once first so the panel is laid out and filled; then Select
  // becomes the visible page.
  ShowTab(kEditTab);
  tabs_.SetCurrent(kSelectTab);
  ShowTab(kSelectTab);
  tabs_.Show();
  return TRUE;
}

void CategoryPicker::CreateSelectPage() {
  RECT client{};
  GetClientRect(&client);
  const RECT strip{0, client.bottom - kFirstTabHeight, client.right, client.bottom};
  if (!tabs_.Create(GetHwnd(), kTabs, strip, TCS_BOTTOM | TCS_FOCUSNEVER | TCS_OWNERDRAWFIXED)) return;
  tabs_.InsertTab(kSelectTab, u"Select");
  tabs_.InsertTab(kEditTab, u"Add/Delete");
  RECT tab{};
  // The strip height is one tab's height times the rows plus 2, so 20-pixel tabs in one row give
  // 22. Without a tab rectangle, the fixed 24 is kept.
  tab_height_ = tabs_.GetItemRect(0, &tab) ? static_cast<int>(tab.bottom - tab.top) * tabs_.GetRowCount() + 2
                                            : kFirstTabHeight;
  tabs_.Move(0, client.bottom - tab_height_, client.right, tab_height_);
  select_.CreateList(LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS, PageRect(), GetHwnd(), kSelectList,
                     LVS_EX_CHECKBOXES);
  FillSelectList();
}

RECT CategoryPicker::PageRect() const {
  RECT client{};
  GetClientRect(&client);
  // The page ends above the tab strip and never gets a negative height.
  client.bottom = std::max<LONG>(client.top, client.bottom - tab_height_);
  return client;
}

void CategoryPicker::FillSelectList() {
  if (!select_.Exists()) return;
  const int selected = select_.GetSelectedItem();
  // The selected row's record is kept so the same category can be selected again after the
  // rebuild; 0 means no selection.
  const LPARAM selected_record = selected >= 0 ? select_.GetItemData(selected) : 0;
  // filling_ stops OnNotify from treating the check changes made below as the user's.
  filling_ = true;
  select_.DeleteAllItems();
  std::vector<CategoryRecord> all;
  ReadCategories(categories::kPropVisible, &all);
  for (const CategoryRecord& category : all) {
    if (!category.IsShown()) continue;
    select_.InsertItem(select_.GetItemCount(), category.name.c_str(), static_cast<LPARAM>(category.record));
  }
  for (int row = 0; row < select_.GetItemCount(); ++row) {
    const LPARAM record = select_.GetItemData(row);
    bool referenced = false;
    // A row is checked when any reference in the target points to its record.
    for (const TSNode<DbCItem>* node = target_.references->first; node != nullptr && !referenced; node = node->next)
      referenced = node->element != nullptr && node->element->GetRecordOid() == static_cast<LONG>(record);
    select_.SetCheckState(row, referenced);
    if (record == selected_record && selected_record != 0) {
      select_.SelectItem(row);
      select_.EnsureVisible(row);
    }
  }
  filling_ = false;
}

void CategoryPicker::ShowTab(int tab) {
  if (tab == kEditTab) {
    page_.Layout(PageRect());
    page_.Refill();
    page_.Show();
    select_.Hide();
    page_.SetFocus();
  } else {
    select_.Show();
    page_.Hide();
  }
}

BOOL CategoryPicker::OnSize(int width, int height) {
  // The tab strip stays at the bottom, and both pages take the rest of the client area.
  if (tabs_.Exists()) tabs_.Move(0, height - tab_height_, width, tab_height_);
  const RECT page = PageRect();
  if (select_.Exists()) select_.Move(page.left, page.top, page.right - page.left, page.bottom - page.top);
  if (page_.Exists()) page_.Layout(page);
  return TRUE;
}

BOOL CategoryPicker::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
  if (id != static_cast<int>(kTabs)) return FALSE;
  tabs_.DrawTab(draw);
  return TRUE;
}

BOOL CategoryPicker::OnNotify(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (header->idFrom == kTabs) {
    if (header->code == TCN_SELCHANGE) ShowTab(tabs_.GetCurrent());
    return TRUE;
  }
  if (header->idFrom != kSelectList) return FALSE;
  if (header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    const UINT old_image = CheckImage(change->uOldState);
    const UINT new_image = CheckImage(change->uNewState);
    // Only a check box that changes counts; selection and focus changes
    // carry the same image on both sides.
    if (!filling_ && (change->uChanged & LVIF_STATE) != 0 && change->iItem >= 0 && old_image != 0 &&
        new_image != 0 && old_image != new_image) {
      OnCheckChanged(change->iItem, new_image == kStateImageChecked);
    }
    return TRUE;
  }
  if (header->code == NM_CLICK) {
    select_.ToggleCheckOnTap(reinterpret_cast<const NMITEMACTIVATE*>(header)->ptAction);
    return TRUE;
  }
  return FALSE;
}

DbCItem* CategoryPicker::FindReference(const DbCItem& wanted) const {
  for (TSNode<DbCItem>* node = target_.references->first; node != nullptr; node = node->next) {
    if (node->element != nullptr && *node->element == wanted) return node->element;
  }
  return nullptr;
}

void CategoryPicker::OnCheckChanged(int row, bool checked) {
  WCHAR name[kReferenceNameChars + 1] = {};
  // The row's text, cut to kReferenceNameChars, becomes both the reference's value and its match
  // name.
  select_.GetItemText(row, 0, name, kReferenceNameChars + 1);
  const LONG record = static_cast<LONG>(select_.GetItemData(row));
  DbCItem reference(categories::kPropName);
  reference.SetStrValue(name);
  reference.SetMatchName(name);
  reference.SetRecordOid(record);
  if (checked) {
    database_.IncrementUse(static_cast<CEOID>(record));
    // A heap copy goes into the target's list; unchecking finds the equal element, removes it and
    // deletes it.
    target_.references->AddItem(new DbCItem(reference));
  } else {
    database_.DecrementUse(static_cast<CEOID>(record));
    if (DbCItem* found = FindReference(reference)) {
      target_.references->RemoveItem(found);
      delete found;
    }
  }
  // Set on any change, so checking and then unchecking a category still ends with OK.
  changed_ = true;
}

BOOL CategoryPicker::OnCommand(WORD code, WORD id, HWND control) {
  if (id != IDOK) return DialogBase::OnCommand(code, id, control);
  // The field is rewritten from the reference list only in select mode.
  if (SelectMode()) WriteCategoriesField(*target_.field, *target_.references);
  if (changed_) EndOk();
  else EndCancel();
  return TRUE;
}

BOOL CategoryPicker::OnOtherMessage(UINT message, WPARAM /*wparam*/, LPARAM /*lparam*/) {
  if (message != DB_CEOID_CREATED && message != DB_CEOID_RECORD_DELETED && message != DB_CEOID_CHANGED) return FALSE;
  // Any created, changed or deleted record rebuilds the Select list; the panel refills whenever
  // its tab is shown.
  if (SelectMode()) FillSelectList();
  return TRUE;
}

void CategoryPicker::OnDestroy() {
  // Detached rather than destroyed, since the child windows go with the dialog.
  select_.Detach();
  tabs_.Detach();
  page_.Detach();
  if (open_) database_.CloseDb();
  open_ = false;
}

int PickCategories(HINSTANCE module, HWND owner, DbJItem* field, TSList<DbCItem>* references) {
  CategoryPicker::Target target;
  if (field != nullptr && references != nullptr) target = {field, references};
  const INT_PTR ended = CategoryPicker::Run(module, owner, target);
  // Returns 1 only when a field was given and the dialog ended with a positive result.
  return target.field != nullptr && ended > 0 ? 1 : 0;
}
