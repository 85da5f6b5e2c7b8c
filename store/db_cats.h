// DbCats: the categories database with the item-list interface of the
// other database classes (one DbCItem per category name).
#pragma once

#include "store/db_categories.h"
#include "store/db_citem.h"
#include "store/ts_list.h"

class DbCats : public DbCategories {
 public:
  DbCats() = default;
  DbCats(const DbCats&) = default;
  DbCats& operator=(const DbCats&) = default;

  // Opens sorted by name.
  int Open(HWND notify_window);
  // Appends one new DbCItem for the name property; returns the list's count.
  int Initialize(TSList<DbCItem>* list);
  // Loads the record's properties into every item with the same identifier;
  // the record read, or 0 (also for a null list).
  CEOID Read(CEOID record, TSList<DbCItem>* list);
  // Writes every item of item type 1 into the record (a new one for 0); the
  // record, or 0 (also for an empty list).
  CEOID Write(CEOID record, TSList<DbCItem>* list);
};
