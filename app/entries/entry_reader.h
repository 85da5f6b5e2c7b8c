// EntryReader: the rows of the entry list, read straight from the journal
// database in its sort order. Position i is the i-th entry that passes the
// filter; with the filter off simply the i-th record.
//
// With the filter on, Count reads of every record once the one property the
// filter tests (its Date, or its Categories) and remembers which records
// passed, in order, so that any later position is one lookup away instead
// of a scan from the start.
#pragma once

#include <vector>

#include "app/entries/row_cache.h"
#include "app/filter/entry_filter.h"
#include "store/db_journal.h"

class EntryReader {
 public:
  EntryReader(DbJournal& journal, const EntryFilter& filter) : journal_(journal), filter_(filter) {}

  // The number of rows, counted afresh (one count with the filter off).
  DWORD Count();
  // Up to `count` rows from position `from`; fewer at the end. A record
  // that vanished since Count reads as an empty row.
  std::vector<EntryRow> ReadRows(int from, int count);
  // The row at a position: an empty row (oid 0) when there is none.
  EntryRow ReadRow(int position);
  // The position of the entry's row, -1 when it has none.
  int PositionOf(CEOID oid);

 private:
  // Reads the record under the cursor into a row; false when there is none.
  bool ReadCurrent(EntryRow* row);

  DbJournal& journal_;
  const EntryFilter& filter_;
  bool filtered_ = false;
  std::vector<CEOID> passing_;  // with the filter on: the record of each position
  DWORD count_ = 0;
};
