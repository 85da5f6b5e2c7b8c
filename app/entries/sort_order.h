// The journal's one sort order, as the Sort menu changes it: by a field
// (the field's property, case-insensitive for texts, keeping the
// descending bit) or by direction (only the descending bit).
#pragma once

#include "platform/objectstore/cedb_types.h"
#include "store/db_journal.h"

namespace sort_order {

// The sort order for a field number (high 16 bits of a property id) given
// the flags of the current order; unknown numbers sort by Date.
SORTORDERSPEC ForField(WORD field, DWORD current_flags);
// The database's current sort order (Date ascending when it has none).
SORTORDERSPEC Current(DbJournal& journal);
// Make it the database's only sort order. False when the store refused
// (it has said why); the database stays open on the order it had.
bool SortByField(DbJournal& journal, WORD field);
bool SetDescending(DbJournal& journal, bool descending);

}  // namespace sort_order
