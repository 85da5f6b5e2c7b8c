// JournalExport: walks the entries of an export's scope and hands each to
// an EntryWriter, one entry in memory at a time.
//   all       every record, in the database's current order
//   selected  the entries selected in the list, in the order selected
//   filtered  every record, in the database's order, that passes the filter
// An entry that cannot be read is skipped and not counted; every other one
// counts as exported, even when no field is chosen. The walk stops early
// when the output fails.
#pragma once

#include <functional>

#include "app/entries/entry_selection.h"
#include "app/export/entry_writer.h"
#include "app/filter/entry_filter.h"
#include "store/db_journal.h"

enum class ExportScope { kAll, kSelected, kFiltered };

class JournalExport {
 public:
  // Told the number exported so far after each record.
  using Progress = std::function<void(int exported)>;

  // Borrows all three. REQUIRES: `journal` is open.
  JournalExport(DbJournal& journal, const EntrySelection& selection, const EntryFilter& filter);

  // What a progress bar counts to for the scope: the record count, the
  // number of selected entries, or the filter's count of matching entries at
  // the list's last refill.
  DWORD Total(ExportScope scope);
  // Writes the scope's entries; returns how many were exported. `progress`
  // may be empty.
  int Run(ExportScope scope, EntryWriter& writer, AnsiTextWriter& out, const Progress& progress);

 private:
  // Reads record `oid` and writes it unless it is gone or filtered out;
  // true when it was exported.
  bool ExportOne(CEOID oid, bool filtered, EntryWriter& writer, AnsiTextWriter& out);

  DbJournal& journal_;
  const EntrySelection& selection_;
  const EntryFilter& filter_;
};
