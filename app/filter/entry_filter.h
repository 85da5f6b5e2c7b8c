// EntryFilter: which journal entries the list shows: those of a date range,
// of chosen months, or of chosen categories. Stored in the settings between
// runs ("fActive", "fMonths", "fRange", "fCatsOnly", "fLStart"/"fHStart",
// "fLEnd"/"fHEnd", "fCnt", "flt%d").
#pragma once

#include <string>
#include <vector>

#include "app/start/app_settings.h"
#include "platform/objectstore/cedb_types.h"
#include "store/date_time.h"
#include "store/db_citem.h"
#include "store/db_jitem.h"
#include "store/ts_list.h"
#include "store/wstring.h"

// A category as the filter and the entries' Categories blobs hold it: the
// name in both the value and the matching name, and its record (0 when the
// categories database has no such category). The caller owns the result.
DbCItem* NewCategoryItem(LPCWSTR name, LONG record_oid);

// The name of month `month` (1 = January) in the user's locale: in full
// ("MMMM") or abbreviated ("MMM").
WString MonthName(int month, bool abbreviated);

// A category record as the filter's screens list it: its name and record,
// and one 16-bit property when the record holds it.
struct CategoryRecord {
  std::u16string name;
  LONG record = 0;
  bool has_value = false;
  SHORT value = 0;

  // Read with the visible flag: a record without the flag counts as shown,
  // as DbCategories::IsHidden has it.
  bool IsShown() const { return !has_value || value != 0; }
};

// Appends every named category of the categories database, in name order,
// with its `property` (a 16-bit one) to `out`. False, with nothing
// appended, when the database cannot be opened (the store reports it).
bool ReadCategories(CEPROPID property, std::vector<CategoryRecord>* out);

// The record of the first category named `name`, 0 when there is none or
// the categories database cannot be opened.
LONG FindCategoryRecord(LPCWSTR name);

class EntryFilter {
 public:
  explicit EntryFilter(AppSettings& settings);
  // Destroys the category items.
  ~EntryFilter();
  EntryFilter(const EntryFilter&) = delete;
  EntryFilter& operator=(const EntryFilter&) = delete;

  // Reads every setting; each stored category name is looked up in the
  // categories database for its record (0 when it is gone).
  void Load();
  void Save();
  // Inactive, no dates, range mode, no months, no categories; saved.
  void Reset();

  // Whether an entry passes, given its Date and Categories properties
  // (null when the record lacks them).
  bool Passes(const FILETIME* date, const CEBLOB* categories) const;
  // The one property Passes looks at while the filter is active: the
  // Categories blob when categories count, else the Date.
  CEPROPID TestedProperty() const;
  // The same for an entry given as its field items (export).
  bool Passes(TSList<DbJItem>* fields) const;
  // The Show button's text: "All", a category, a month, "Multiple...",
  // "Range..." or "Months...".
  WString Label(HINSTANCE module) const;

  // The filter's category equal to `item` (DbCItem equality: the same
  // record and the same name), or null. Valid while the list is unchanged.
  DbCItem* FindCategory(const DbCItem& item) const;
  // Appends a category named `name` for record `record_oid`.
  void AddCategory(LPCWSTR name, LONG record_oid);
  // Removes and destroys the filter's category equal to `item`; false when
  // the list holds none.
  bool RemoveCategory(const DbCItem& item);

  // The list's row count at its last refill.
  DWORD matched_count = 0;
  DateTime start;
  DateTime end;
  DWORD months = 0;  // bit m - 1: month m
  BOOL active = FALSE;
  BOOL categories_only = FALSE;
  BOOL range = FALSE;
  TSList<DbCItem> categories;

 private:
  AppSettings& settings_;
};
