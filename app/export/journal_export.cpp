#include "app/export/journal_export.h"

JournalExport::JournalExport(DbJournal& journal, const EntrySelection& selection, const EntryFilter& filter)
    : journal_(journal), selection_(selection), filter_(filter) {}

DWORD JournalExport::Total(ExportScope scope) {
  switch (scope) {
    case ExportScope::kSelected:
      return static_cast<DWORD>(selection_.selected.size());
    case ExportScope::kFiltered:
      return filter_.matched_count;
    case ExportScope::kAll:
    default:
      return journal_.GetRecordCount();
  }
}

bool JournalExport::ExportOne(CEOID oid, bool filtered, EntryWriter& writer, AnsiTextWriter& out) {
  TSList<DbJItem> entry;
  bool exported = false;
  if (journal_.Read(oid, &entry) == oid && (!filtered || filter_.Passes(&entry))) {
    writer.WriteEntry(entry, out);
    exported = true;
  }
  entry.RemoveAll();
  return exported;
}

int JournalExport::Run(ExportScope scope, EntryWriter& writer, AnsiTextWriter& out, const Progress& progress) {
  int exported = 0;
  auto one = [&](CEOID oid, bool filtered) {
    if (ExportOne(oid, filtered, writer, out)) ++exported;
    if (progress) progress(exported);
  };
  if (scope == ExportScope::kSelected) {
    // A copy: the list may not change under the walk, but the selection is
    // the list's to change.
    const std::vector<CEOID> selected = selection_.selected;
    for (CEOID oid : selected) {
      if (out.failed()) break;
      one(oid, false);
    }
    return exported;
  }
  const bool filtered = scope == ExportScope::kFiltered;
  for (CEOID oid = journal_.SeekFirst(); oid != 0 && !out.failed(); oid = journal_.SeekNext()) {
    // Reading positions the cursor on the record itself, so the walk goes
    // on from there.
    one(oid, filtered);
  }
  return exported;
}
