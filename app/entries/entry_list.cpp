/*
 * Drives the main window's virtual report list. The reader counts and reads rows from the journal,
 * and the cache holds the ranges the list hints at. Display requests take rows from the cache, or
 * read them directly when they are not cached. Selection notifications are mirrored into the
 * shared EntrySelection, which Refill replays after each rebuild. Copy and Delete act on that
 * selection, then refill.
 */
#include "app/entries/entry_list.h"

#include <algorithm>
#include <vector>

#include "app/resources/resource_ids.h"
#include "platform/base/message_box.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/window.h"
#include "store/record_buffer.h"

EntryList::EntryList(DbJournal& journal, EntryFilter& filter, EntrySelection& selection)
    : journal_(journal), filter_(filter), selection_(selection), reader_(journal, filter) {}

BOOL EntryList::CreateEntryList(HWND parent, UINT id, const RECT& rect) {
  if (!CreateList(LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS, rect, parent, id,
                  LVS_EX_FULLROWSELECT)) {
    return FALSE;
  }
  InsertColumn(0, u"Date", kDateColumnWidth);
  InsertColumn(1, u"Entry", kEntryColumnWidth);
  StretchLastColumn();
  return TRUE;
}

void EntryList::StretchLastColumn() {
  if (!Exists()) return;
  RECT client{};
  GetClientRect(&client);
  // The Entry column gets the client width left after the Date column, less the scroll bar width
  // when the rows exceed a page. For example, a client of 240 and a Date column of 60 give 180.
  // The result is clamped at 0.
  int width = client.right - client.left - GetColumnWidth(0);
  if (row_count_ > GetCountPerPage()) width -= GetSystemMetrics(SM_CXVSCROLL);
  SetColumnWidth(1, std::max(width, 0));
}

void EntryList::Refill() {
  DeleteAllItems();
  cache_.Clear();
  // Counting also rebuilds the reader's list of passing records, which Row and SelectEntry rely
  // on, so it must come before the selection is replayed.
  row_count_ = static_cast<int>(reader_.Count());
  filter_.matched_count = static_cast<DWORD>(row_count_);
  SetItemCount(row_count_);
  StretchLastColumn();
  // A refill also comes from outside (the end of a synchronization posts
  // it): the list must not take the keyboard from a window open over it,
  // or what the user types in an editor goes to the list instead.
  const HWND focus = ::GetFocus();
  const bool take_focus = focus == 0 || GetAncestor(focus, GA_ROOT) == GetAncestor(GetHwnd(), GA_ROOT);
  // Selecting one entry changes the selection list under us: walk a copy.
  const std::vector<CEOID> selected = selection_.selected;
  const CEOID current = selection_.current;
  for (CEOID oid : selected) SelectEntry(oid, take_focus);
  // The current entry goes last so that its row is the one left focused and scrolled into view.
  SelectEntry(current, take_focus);
}

void EntryList::SelectEntry(CEOID oid, bool take_focus) {
  const int position = reader_.PositionOf(oid);
  if (position >= 0 && Exists()) {
    SetItemState(position, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(position);
    if (take_focus) SetFocus();
    selection_.current = oid;
    return;
  }
  // SetItemState with position -1 applies to every row, so this deselects and unfocuses the whole
  // list.
  SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  selection_.current = 0;
}

EntryRow EntryList::Row(int position) {
  if (const EntryRow* cached = cache_.Find(position)) return *cached;
  return reader_.ReadRow(position);
}

BOOL EntryList::HandleNotify(const NMHDR* header, LRESULT* result, HWND main_window) {
  *result = 0;
  switch (header->code) {
    case LVN_GETDISPINFOW:
      FillDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(header)));
      return TRUE;
    case LVN_ODCACHEHINT: {
      const auto* hint = reinterpret_cast<const NMLVCACHEHINT*>(header);
      cache_.Prepare(hint->iFrom, hint->iTo, row_count_,
                     [this](int from, int count) { return reader_.ReadRows(from, count); });
      return TRUE;
    }
    case LVN_ODFINDITEMW:
      // No type-ahead search in this list.
      *result = -1;
      return TRUE;
    case LVN_DELETEALLITEMS:
      cache_.Clear();
      return TRUE;
    case LVN_ITEMCHANGED:
      OnItemChanged(reinterpret_cast<const NMLISTVIEW*>(header));
      return TRUE;
    case LVN_ODSTATECHANGED:
      OnRangeStateChanged(reinterpret_cast<const NMLVODSTATECHANGE*>(header));
      return TRUE;
    case NM_CLICK:
      // A tap sends the main window the Detail command and a double tap the Edit command, but only
      // while some entry is current.
      if (selection_.current != 0) SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(res::kCmdDetail, 0), 0);
      return TRUE;
    case NM_DBLCLK:
      if (selection_.current != 0) SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(res::kCmdEdit, 0), 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void EntryList::FillDisplayInfo(NMLVDISPINFOW* info) {
  LVITEMW& item = info->item;
  const EntryRow row = Row(item.iItem);
  // Column 0 shows the date and every other column the subject, copied into the list's buffer of
  // cchTextMax characters.
  if ((item.mask & LVIF_TEXT) != 0)
    CopyDisplayText(item.iSubItem == 0 ? row.date : row.subject, item.pszText, item.cchTextMax);
  if ((item.mask & LVIF_PARAM) != 0) item.lParam = static_cast<LPARAM>(row.oid);
}

void EntryList::OnItemChanged(const NMLISTVIEW* change) {
  // Only state changes matter. iItem -1 stands for all rows, and losing the selection there
  // empties the whole selection.
  if ((change->uChanged & LVIF_STATE) == 0) return;
  if (change->iItem == -1) {
    if ((change->uOldState & LVIS_SELECTED) != 0 && (change->uNewState & LVIS_SELECTED) == 0) selection_.Clear();
    return;
  }
  const CEOID oid = Row(change->iItem).oid;
  // Old bits are removed before new ones are added, so a row that stays selected through a focus
  // change is taken out and appended again, moving to the end of the selection order.
  if ((change->uOldState & LVIS_SELECTED) != 0) selection_.Remove(oid);
  if ((change->uOldState & LVIS_FOCUSED) != 0) selection_.current = 0;
  if ((change->uNewState & LVIS_FOCUSED) != 0) selection_.current = oid;
  if ((change->uNewState & LVIS_SELECTED) != 0) selection_.Add(oid);
}

void EntryList::OnRangeStateChanged(const NMLVODSTATECHANGE* change) {
  // A range change replaces the selection: it is cleared first, then each row from iFrom to iTo is
  // added in order, each read through the cache or the reader.
  selection_.Clear();
  if ((change->uNewState & LVIS_SELECTED) == 0) return;
  for (int position = change->iFrom; position <= change->iTo; ++position) {
    const CEOID oid = Row(position).oid;
    if ((change->uNewState & LVIS_FOCUSED) != 0) selection_.current = oid;
    selection_.Add(oid);
  }
}

void EntryList::CopySelected() {
  for (CEOID oid : selection_.selected) {
    // Records that can no longer be found or read are skipped; each of the others is written back
    // as a new record (oid 0) with all its properties.
    if (journal_.SeekOid(oid) == 0) continue;
    RecordBuffer record;
    if (journal_.ReadRecord(record.count(), nullptr, record.buffer()) == 0) continue;
    journal_.WriteRecord(0, record.size(), reinterpret_cast<const CEPROPVAL*>(&record[0]));
  }
  Refill();
}

bool EntryList::DeleteSelected(AppSettings& settings) {
  const WString confirm = settings.Text(u"Confirm Deletes", u"Yes");
  // Any setting other than exactly "Yes", an empty text included, deletes without asking.
  if (confirm.IsEmpty() == 0 && std::u16string_view(confirm.CStr()) == u"Yes") {
    if (MessageBoxW(GetParentWindow(), u"Delete record?", u"Confirm", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      return false;
    }
  }
  // Deleting removes each entry from the selection as it goes.
  const std::vector<CEOID> doomed = selection_.selected;
  for (CEOID oid : doomed) {
    journal_.DeleteRecord(oid);
    selection_.Remove(oid);
  }
  Refill();
  return true;
}
