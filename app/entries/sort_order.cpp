/*
 * Sets the journal database's single sort order, either for a chosen field or for a new direction.
 * Each change starts from the order the database reports now, so a field change keeps the
 * descending bit and a direction change keeps the property. The result is handed to the store as a
 * one-element list.
 */
#include "app/entries/sort_order.h"

#include "store/journal_schema.h"

namespace sort_order {
namespace {

// Maps a Sort menu field number to the property it sorts by, plus the flags that property always
// adds.
struct SortKey {
  WORD field;
  CEPROPID property;
  DWORD flags;
};
// Field numbers not in this table fall back to Date in ForField, so a new menu field needs a row
// here.
constexpr SortKey kSortKeys[] = {
    {101, journal::kPropDate, 0},
    {102, journal::kPropSubject, CEDB_SORT_CASEINSENSITIVE},
    {104, journal::kPropCategories, 0},
    {105, journal::kPropType, 0},
    {107, journal::kPropPriority, 0},
    {108, journal::kPropSensitivity, 0},
    {109, journal::kPropDuration, 0},
    {110, journal::kPropContacts, 0},
    {111, journal::kPropCompany, CEDB_SORT_CASEINSENSITIVE},
};

bool Apply(DbJournal& journal, const SORTORDERSPEC& order) { return journal.ChangeSort(&order, 1) != 0; }

}  // namespace

SORTORDERSPEC ForField(WORD field, DWORD current_flags) {
  // Starts from Date and the current flags without the case-insensitive bit, so that bit never
  // carries over from a text field to a date or number field. For example,
  // DESCENDING|CASEINSENSITIVE with field 104 gives Categories with DESCENDING only.
  SORTORDERSPEC order{journal::kPropDate, current_flags & ~DWORD{CEDB_SORT_CASEINSENSITIVE}};
  for (const SortKey& key : kSortKeys) {
    if (key.field == field) {
      order.propid = key.property;
      order.dwFlags |= key.flags;
      break;
    }
  }
  return order;
}

SORTORDERSPEC Current(DbJournal& journal) {
  SORTORDERSPEC orders[CEDB_MAXSORTORDER] = {};
  // A count of zero or less (no order or a failed read) is treated as Date ascending, so callers
  // always get a usable order.
  if (journal.GetSortOrders(orders) <= 0) return SORTORDERSPEC{journal::kPropDate, 0};
  return orders[0];
}

bool SortByField(DbJournal& journal, WORD field) {
  return Apply(journal, ForField(field, Current(journal).dwFlags));
}

bool SetDescending(DbJournal& journal, bool descending) {
  SORTORDERSPEC order = Current(journal);
  if (descending) {
    order.dwFlags |= CEDB_SORT_DESCENDING;
  } else {
    order.dwFlags &= ~DWORD{CEDB_SORT_DESCENDING};
  }
  return Apply(journal, order);
}

}  // namespace sort_order
