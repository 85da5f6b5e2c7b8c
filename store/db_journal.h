// DbJournal: the journal database, one record per entry. Turns a record
// into the eleven field items of the entry schema and back, and keeps each
// entry's synchronization change flags.
#pragma once

#include "store/db_base.h"
#include "store/db_jitem.h"
#include "store/ts_list.h"

class DbJournal : public DbBase {
 public:
  DbJournal() = default;
  DbJournal(const DbJournal&) = default;
  DbJournal& operator=(const DbJournal&) = default;

  // Creates the database when there is none (0 when that fails), then opens
  // it on whichever of the entry's sort properties it is sorted by. 1 on
  // success. Pass no window to hear of no changes.
  int Open(HWND notify_window);
  // Appends the eleven schema items, freshly allocated, to the list and
  // returns its count. The caller releases them with RemoveAll.
  int Initialize(TSList<DbJItem>* list);
  // Appends the schema items and loads the record's properties into every
  // item with the same identifier (Date and Time both get the date); items
  // whose property the record lacks keep their initial values. Returns the
  // record read, or 0 (also for a null list or a record that is not there).
  CEOID Read(CEOID record, TSList<DbJItem>* list);
  // Writes every item of item type 1 except the Time item (control type 4)
  // into the record, or a new one for 0. The record, or 0 (also for an
  // empty list).
  CEOID Write(CEOID record, TSList<DbJItem>* list);
  // The record's change flags (0 when it never had any) into *flags; returns
  // the record, or 0 when it is not there.
  CEOID GetFlags(CEOID record, DWORD* flags);
  // Writes only the change flags (low 16 bits); the write's result, or 0
  // when the record is not there.
  CEOID SetFlags(CEOID record, DWORD flags);
};
