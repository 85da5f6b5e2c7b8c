/*
 * Gives the categories database the item-list interface. Open fixes the sort on the name property
 * so that FindByName works, and Initialize seeds a list with a single name item. Read copies each
 * of a record's properties into the list items with the same identifier, and Write gathers the
 * items back into one WriteRecord call.
 */
#include "store/db_cats.h"

#include <vector>

int DbCats::Open(HWND notify_window) { return DbCategories::Open(categories::kPropName, notify_window); }

int DbCats::Initialize(TSList<DbCItem>* list) {
  if (list == nullptr) return 0;
  list->AddItem(new DbCItem(categories::kPropName));
  return list->count;
}

CEOID DbCats::Read(CEOID record, TSList<DbCItem>* list) {
  if (list == nullptr || SeekOid(record) == 0) return 0;
  RecordBuffer values;
  // ReadInto's result is returned even when it is 0; the items then keep their previous values.
  const CEOID read = ReadInto(&values);
  for (WORD i = 0; i < values.size(); ++i) {
    for (TSNode<DbCItem>* node = list->first; node != nullptr; node = node->next)
      if (node->element != nullptr && node->element->GetPropID() == values[i].propid) node->element->SetProp(values[i]);
  }
  return read;
}

CEOID DbCats::Write(CEOID record, TSList<DbCItem>* list) {
  if (list == nullptr) return 0;
  std::vector<CEPROPVAL> values;
  for (TSNode<DbCItem>* node = list->first; node != nullptr; node = node->next) {
    if (node->element == nullptr || node->element->GetItemType() != 1) continue;
    CEPROPVAL v;
    node->element->GetProp(&v);
    values.push_back(v);
  }
  // The count must fit in WORD for WriteRecord, and an empty list writes nothing.
  if (values.empty() || values.size() > 0xFFFF) return 0;
  return WriteRecord(record, static_cast<WORD>(values.size()), values.data());
}
