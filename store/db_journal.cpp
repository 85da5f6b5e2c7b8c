/*
 * Maps journal entries between database records and DbJItem lists. Open creates the database on
 * first use, sorted by date descending. Read seeds the list with the schema, then fills it from
 * the record, and Write collects the items back. The Date and Time items share one property, so
 * Read fills both and Write skips Time to store it once. The change flags live in their own
 * property and are handled without the item list.
 */
#include "store/db_journal.h"

#include <vector>

#include "store/journal_schema.h"

using namespace journal;

int DbJournal::Open(HWND notify_window) {
  if (!Exists(kDatabaseName)) {
    const SORTORDERSPEC by_date{kPropDate, CEDB_SORT_DESCENDING};
    if (!Create(kDatabaseName, kDatabaseType, 1, &by_date)) return 0;
  }
  // The user may have sorted the list by any field: try each in turn.
  for (CEPROPID sort : kSortProbeOrder)
    if (OpenSorted(kDatabaseName, sort, 0, notify_window)) return 1;
  return 0;
}

int DbJournal::Initialize(TSList<DbJItem>* list) {
  if (list == nullptr) return 0;
  struct Field {
    CEPROPID id;
    const WCHAR* label;
    int control;
    WORD flags;
  };
  static constexpr Field kFields[] = {
      {kPropSubject, u"Subject", kCtrlText, kItemSortable},
      {kPropDate, u"Date", kCtrlDate, kItemSortable},
      {kPropDate, u"Time", kCtrlTime, 0},
      {kPropPriority, u"Priority", kCtrlChoice, kItemSortable},
      {kPropSensitivity, u"Sensitivity", kCtrlChoice, kItemSortable},
      {kPropDuration, u"Duration", kCtrlText, kItemSortable},
      {kPropType, u"Type", kCtrlChoice, kItemSortable},
      {kPropCompany, u"Company", kCtrlCompany, kItemSortable},
      {kPropCategories, u"Categories", kCtrlList, 0},
      {kPropContacts, u"Contacts", kCtrlList, 0},
      {kPropBody, u"Body", kCtrlList, 0},
  };
  for (const Field& f : kFields) list->AddItem(new DbJItem(0, f.id, f.label, f.control, f.flags, 0, nullptr));
  return list->count;
}

CEOID DbJournal::Read(CEOID record, TSList<DbJItem>* list) {
  if (list == nullptr) return 0;
  // Runs before the seek, so each call appends eleven more items even when the record is missing;
  // the list should start empty.
  Initialize(list);
  if (SeekOid(record) == 0) return 0;
  RecordBuffer values;
  const CEOID read = ReadInto(&values);
  for (WORD i = 0; i < values.size(); ++i) {
    for (TSNode<DbJItem>* node = list->first; node != nullptr; node = node->next)
      if (node->element != nullptr && node->element->GetPropID() == values[i].propid) node->element->SetProp(values[i]);
  }
  return read;
}

CEOID DbJournal::Write(CEOID record, TSList<DbJItem>* list) {
  if (list == nullptr) return 0;
  std::vector<CEPROPVAL> values;
  for (TSNode<DbJItem>* node = list->first; node != nullptr; node = node->next) {
    DbJItem* item = node->element;
    if (item == nullptr || item->GetItemType() != 1 || item->GetCtrlType() == kCtrlTime) continue;
    CEPROPVAL v;
    item->GetProp(&v);
    values.push_back(v);
  }
  if (values.empty() || values.size() > 0xFFFF) return 0;
  return WriteRecord(record, static_cast<WORD>(values.size()), values.data());
}

CEOID DbJournal::GetFlags(CEOID record, DWORD* flags) {
  const CEOID found = SeekOid(record);
  if (found == 0) return found;
  RecordBuffer values;
  const CEPROPID id = kPropFlags;
  const CEOID read = ReadInto(&values, &id, 1);
  const CEPROPVAL* value = values.Find(kPropFlags);
  // *flags is set even when the read fails, to 0. Only the 16-bit uiVal is taken into the DWORD.
  if (flags != nullptr) *flags = value != nullptr ? value->val.uiVal : 0;
  // Returns the record read, or the record found when the read fails.
  return read != 0 ? read : found;
}

CEOID DbJournal::SetFlags(CEOID record, DWORD flags) {
  const CEOID found = SeekOid(record);
  if (found == 0) return found;
  CEPROPVAL value;
  value.propid = kPropFlags;
  value.val.uiVal = static_cast<USHORT>(flags & 0xFFFF);
  return WriteRecord(record, 1, &value);
}
