/*
 * Runs the search as the result dialog initializes. With no hits it shows a message and ends;
 * otherwise it lists each hit's date and subject. A tapped row opens the entry's detail view and
 * possibly its editor. The search then runs again and the list is refilled, since the entry may
 * have changed. OnSize keeps the count line on top, the list below it, and stretches the last
 * column.
 */
#include "app/find/found_dialog.h"

#include <algorithm>

#include "app/detail/detail_view.h"
#include "app/editing/entry_editor.h"
#include "app/entries/entry_selection.h"
#include "app/find/find_template.h"
#include "app/find/search.h"
#include "app/resources/resource_ids.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_text.h"
#include "store/journal_schema.h"
#include "store/record_buffer.h"
#include "ui/dialog_route.h"

namespace {

using namespace res;

constexpr int kCountHeight = 20;
constexpr int kDateColumnWidth = 60;
constexpr int kEntryColumnWidth = 180;

}  // namespace

INT_PTR FoundDialog::Run(FindState& state, AppSettings& settings, DbJournal& journal, CEOID current,
                         HINSTANCE module, HWND owner) {
  FoundDialog dialog(module, settings, journal, current);
  InitBlock init{&dialog, &state};
  return DialogRoute<FoundDialog>::Run(module, kFoundTemplate, owner, &init);
}

BOOL FoundDialog::OnInitDialog(void* data) {
  state_ = static_cast<FindState*>(data);
  count_.Attach(GetItem(kFoundCount));
  list_.Attach(GetItem(kFoundList));
  // With no hits the dialog ends before the menu bar or columns exist; StretchLastColumn checks
  // for a column before using one.
  if (state_ == nullptr || Search(*state_, journal_, current_) == 0) {
    WString title;
    // The fixed title is used when the title string cannot be loaded.
    if (title.LoadResource(module_, kStrTitle) <= 0) title.Assign(u"Orvan Journal");
    MessageBoxW(GetParentWindow(), u"No Records Found", title.CStr(), MB_OK | MB_ICONINFORMATION);
    EndOk();
    return TRUE;
  }
  MenuBar(1, module_, 0, 0, 0, SHCMBF_EMPTYBAR);
  list_.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  list_.InsertColumn(0, u"Date", kDateColumnWidth);
  list_.InsertColumn(1, u"Entry", kEntryColumnWidth);
  RECT client{};
  GetClientRect(&client);
  // The layout is applied before filling, so the column stretch uses the real list size.
  OnSize(client.right - client.left, client.bottom - client.top);
  FillList();
  return TRUE;
}

BOOL FoundDialog::OnSize(int width, int height) {
  if (!count_.Exists() || !list_.Exists()) return TRUE;
  count_.Move(0, 0, width, kCountHeight);
  // std::max keeps the list height at zero or more when the dialog is shorter than kCountHeight.
  list_.Move(0, kCountHeight, width, std::max(0, height - kCountHeight));
  StretchLastColumn();
  return TRUE;
}

void FoundDialog::StretchLastColumn() {
  if (list_.GetColumnWidth(1) <= 0) return;  // no columns before the search
  // The client area already leaves out the scroll bar when there is one.
  RECT client{};
  list_.GetClientRect(&client);
  // The Entry column takes what the Date column leaves. For example, a 240-wide client area gives
  // 240 - 60 = 180.
  list_.SetColumnWidth(1, std::max<int>(client.right - client.left - list_.GetColumnWidth(0), 0));
}

void FoundDialog::FillList() {
  list_.DeleteAllItems();
  // The count is the size of found, including entries skipped below because they no longer exist.
  count_.SetText(FormatWide(u" Found: %d", static_cast<int>(state_->found.size())).c_str());
  static constexpr CEPROPID kRowProperties[] = {journal::kPropDate, journal::kPropSubject};
  int row = 0;
  for (CEOID oid : state_->found) {
    if (journal_.SeekOid(oid) == 0) continue;
    RecordBuffer record;
    *record.count() = 2;
    if (journal_.ReadRecord(record.count(), kRowProperties, record.buffer()) == 0) continue;
    WCHAR date[DateTime::kShortTextChars] = {};
    if (const CEPROPVAL* value = record.Find(journal::kPropDate)) DateTime(value->val.filetime).ShortDateText(date);
    const CEPROPVAL* subject = record.Find(journal::kPropSubject);
    const bool has_subject = subject != nullptr && subject->val.lpwstr != nullptr && subject->val.lpwstr[0] != 0;
    // Row numbers advance only for inserted rows. The item data keeps the oid for OnNotify.
    const int inserted = list_.InsertItem(row++, date, static_cast<LPARAM>(oid));
    // A missing or empty subject shows a single space.
    list_.SetItemText(inserted, 1, has_subject ? subject->val.lpwstr : u" ");
  }
  StretchLastColumn();
}

BOOL FoundDialog::OnNotify(NMHDR* header, LRESULT* result) {
  *result = 0;
  // Only single clicks on the list are handled; anything else returns FALSE and goes to the
  // default handling.
  if (header == nullptr || static_cast<int>(header->idFrom) != kFoundList || header->code != NM_CLICK) return FALSE;
  const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
  // A click outside any row gives a negative iItem and opens nothing.
  if (row >= 0) OpenEntry(static_cast<CEOID>(list_.GetItemData(row)));
  return TRUE;
}

void FoundDialog::OpenEntry(CEOID oid) {
  if (oid == 0) return;
  const INT_PTR tapped = RunDetailView(module_, GetHwnd(), oid);
  // Only a result from 1 to 0xFFFF is taken as the field to edit; any other result just reruns the
  // search.
  if (tapped != DetailView::kClosed && tapped > 0 && tapped <= 0xFFFF) {
    // The editor opens on the field tapped in the detail view, through a
    // selection of its own: the main list's selection stays as it is.
    EntrySelection entry;
    entry.current = oid;
    entry.first_field = static_cast<WORD>(tapped);
    RunEntryEditor(module_, GetHwnd(), settings_, journal_, entry, nullptr);
  }
  // The entry may have changed or gone: the same search again.
  Search(*state_, journal_, current_);
  FillList();
}

void FoundDialog::OnDestroy() {
  count_.Detach();
  list_.Detach();
}
