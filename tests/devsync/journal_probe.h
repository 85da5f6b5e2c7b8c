// What a test reads back from the journal database through the store
// classes: an entry's change flags and the number of entries. Shared by the
// device library's tests and the sync engine's.
#pragma once

#include "store/db_journal.h"

namespace journal_probe {

// 0xDEAD when the entry's flags cannot be read.
inline DWORD FlagsOf(CEOID oid) {
  DbJournal journal;
  journal.Open(0);
  DWORD flags = 0xDEAD;
  journal.GetFlags(oid, &flags);
  journal.CloseDb();
  return flags;
}

inline DWORD EntryCount() {
  DbJournal journal;
  journal.Open(0);
  const DWORD n = journal.GetRecordCount();
  journal.CloseDb();
  return n;
}

}  // namespace journal_probe
