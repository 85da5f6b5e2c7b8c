/*
 * Keeps the options database of choice lists. Each record is one entry with its list identifier,
 * display text, 16-bit reference and default flag. Open creates the database when it is absent,
 * and every successful open tops up the built-in lists through Initialize. AddMissing reads a list
 * back with Read, collects the references it holds and queues new DbOptItems only for the missing
 * ones. WriteBatch writes that queue with Write and frees it. Read rebuilds a caller's list from
 * every record with a matching list property, and Write adds one new record per item.
 */
#include "store/db_options.h"

#include <iterator>
#include <set>

#include "store/journal_schema.h"

using namespace options;

namespace {

// One built-in list: texts holds count strings, and default_index marks the entry stored with the
// default flag.
struct DefaultList {
  ULONG id;
  const WCHAR* const* texts;
  int count;
  int default_index;  // -1 for none
};

constexpr const WCHAR* kYesNo[] = {u"Yes", u"No"};
constexpr const WCHAR* kOnOff[] = {u"On", u"Off"};
constexpr const WCHAR* kSensitivity[] = {u"Normal", u"Private", u"Personal", u"Confidential"};
constexpr const WCHAR* kStates[] = {
    u"Alabama",       u"Alaska",         u"Arizona",      u"Arkansas",       u"California",  u"Colorado",
    u"Connecticut",   u"Delaware",       u"District of Columbus", u"Florida", u"Georgia",    u"Guam",
    u"Hawaii",        u"Idaho",          u"Illinois",     u"Indiana",        u"Iowa",        u"Kansas",
    u"Kentucky",      u"Louisiana",      u"Maine",        u"Mariana Islands", u"Maryland",   u"Massachusetts",
    u"Michigan",      u"Minnesota",      u"Mississippi",  u"Missouri",       u"Montana",     u"Nebraska",
    u"Nevada",        u"New Hampshire",  u"New Jersey",   u"New Mexico",     u"New York",    u"North Carolina",
    u"North Dakota",  u"Ohio",           u"Oklahoma",     u"Puerto Rico",    u"Rhode Island", u"South Carolina",
    u"South Dakota",  u"Tennessee",      u"Texas",        u"Utah",           u"Vermont",     u"Virginia",
    u"Virgin Islands", u"Washington",    u"West Virginia", u"Wisconsin",     u"Wyoming"};
constexpr const WCHAR* kConditions[] = {
    u"Bent",       u"Broken",     u"Burned", u"Chipped",  u"Cracked",  u"Cut",      u"Dent",
    u"Dinged",     u"Dirty",      u"Empty",  u"Faded",    u"Loose",    u"Loud",     u"Low",
    u"Misaligned", u"Mismatched", u"Missing", u"None",    u"Ok",       u"Pitted",   u"Repaired",
    u"Rough",      u"Rusty",      u"Scratched", u"Stained", u"Sub-standard", u"Torn", u"Worn"};
constexpr const WCHAR* kDurations[] = {u"0 minutes", u"5 minutes", u"10 minutes", u"15 minutes", u"30 minutes",
                                       u"1 hour",    u"2 hours",   u"3 hours",    u"4 hours",    u"5 hours",
                                       u"6 hours",   u"7 hours",   u"8 hours",    u"9 hours",    u"10 hours",
                                       u"11 hours",  u".5 days",   u"1 day",      u"2 days"};

// The lengths passed to AddMissing come from std::size, so these checks tie each table to its
// expected size.
static_assert(std::size(kStates) == 53);
static_assert(std::size(kConditions) == 28);
static_assert(std::size(kDurations) == 19);

// Adds the entries of a default list that the database does not hold yet
// (an entry is known by its list and reference). Yes and On carry 1, No and
// Off 0; every other list counts from 0.
void AddMissing(DbOptions& db, TSList<DbOptItem>& batch, const DefaultList& list, bool yes_no_values) {
  TSList<DbOptItem> present;
  db.Read(list.id, &present);
  std::set<LONG> held;
  for (TSNode<DbOptItem>* n = present.first; n != nullptr; n = n->next) held.insert(n->element->GetReference());
  // The items read are freed at once; only their references are kept.
  present.RemoveAll();
  for (int i = 0; i < list.count; ++i) {
    const LONG reference = yes_no_values ? 1 - i : i;
    // Matching is by reference alone, so an entry whose text changed is not added again.
    if (held.count(reference) != 0) continue;
    batch.AddItem(new DbOptItem(list.id, list.texts[i], reference, i == list.default_index ? 1 : 0));
  }
}

void WriteBatch(DbOptions& db, TSList<DbOptItem>& batch) {
  // An empty batch skips Write, and RemoveAll empties the batch for the next lists either way.
  // Write's result is not checked here.
  if (batch.first != nullptr) db.Write(&batch);
  batch.RemoveAll();
}

}  // namespace

int DbOptions::Open(HWND notify_window) {
  if (!Exists(kDatabaseName)) {
    const SORTORDERSPEC sorts[] = {{kPropList, CEDB_SORT_DESCENDING}, {kPropReference, CEDB_SORT_DESCENDING}};
    if (!Create(kDatabaseName, kDatabaseType, 2, sorts)) return 0;
  }
  const int opened = OpenSorted(kDatabaseName, kPropList, 0, notify_window);
  // Every open completes the default lists: a first open that could not
  // write them all (a full store) must not leave them short for good.
  if (opened) Initialize();
  return opened;
}

void DbOptions::Initialize() {
  TSList<DbOptItem> batch;
  // Each batch is written before the next AddMissing reads the database. The states list goes
  // alone in the second batch.
  AddMissing(*this, batch, {kListYesNo, kYesNo, 2, -1}, true);
  AddMissing(*this, batch, {kListOnOff, kOnOff, 2, -1}, true);
  AddMissing(*this, batch, {kListPriority, journal::kPriorityNames, 3, -1}, false);
  AddMissing(*this, batch, {kListSensitivity, kSensitivity, 4, -1}, false);
  AddMissing(*this, batch, {kListEntryType, journal::kEntryTypeNames, journal::kEntryTypeCount, -1}, false);
  WriteBatch(*this, batch);
  AddMissing(*this, batch, {kListStates, kStates, static_cast<int>(std::size(kStates)), -1}, false);
  WriteBatch(*this, batch);
  // Index 18 in the conditions table is "Ok", so that entry is written with the default flag 1.
  AddMissing(*this, batch, {kListConditions, kConditions, static_cast<int>(std::size(kConditions)), 18}, false);
  AddMissing(*this, batch, {kListDurations, kDurations, static_cast<int>(std::size(kDurations)), -1}, false);
  WriteBatch(*this, batch);
}

int DbOptions::Read(ULONG list_id, TSList<DbOptItem>* list) {
  if (list == nullptr) return 0;
  // Items already in the list are freed first, so the result holds only this list's entries.
  list->RemoveAll();
  CEPROPVAL wanted;
  wanted.propid = kPropList;
  wanted.val.lVal = static_cast<LONG>(list_id);
  // Walks every record whose list property equals list_id, moving on from the previous hit. A
  // record that fails to read is skipped.
  for (CEOID rec = SeekFirstEqual(&wanted); rec != 0; rec = SeekNextEqual(rec, &wanted)) {
    RecordBuffer values;
    if (ReadInto(&values) == 0) continue;
    auto* item = new DbOptItem();
    // The list identifier goes into the item's property identifier, the same field Write stores as
    // the list.
    if (const CEPROPVAL* v = values.Find(kPropList)) item->SetPropID(static_cast<CEPROPID>(v->val.lVal));
    if (const CEPROPVAL* v = values.Find(kPropText)) item->SetStrValue(v->val.lpwstr);
    if (const CEPROPVAL* v = values.Find(kPropReference)) item->SetReference(v->val.iVal);
    if (const CEPROPVAL* v = values.Find(kPropDefault)) item->SetDafault(v->val.boolVal);
    list->AddItem(item);
  }
  // Always returns 0; the entries reach the caller only through the list.
  return 0;
}

int DbOptions::Write(TSList<DbOptItem>* list) {
  // A null or empty list writes nothing and returns 0.
  if (list == nullptr || list->first == nullptr) return 0;
  for (TSNode<DbOptItem>* node = list->first; node != nullptr; node = node->next) {
    DbOptItem* item = node->element;
    if (item == nullptr) continue;
    CEPROPVAL values[4];
    values[0].propid = kPropList;
    values[0].val.lVal = static_cast<LONG>(item->GetPropID());
    values[1].propid = kPropText;
    // A null text is stored as an empty string.
    values[1].val.lpwstr = const_cast<LPWSTR>(item->GetStrValue() != nullptr ? item->GetStrValue() : u"");
    values[2].propid = kPropReference;
    values[2].val.iVal = static_cast<SHORT>(item->GetReference());
    values[3].propid = kPropDefault;
    values[3].val.boolVal = item->IsDefault();
    // Each item gets a new record. The first failing write stops the loop and returns 0, and
    // records already written stay.
    if (WriteRecord(0, 4, values) == 0) return 0;
  }
  return 1;
}
