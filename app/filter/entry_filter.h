// EntryFilter: which journal entries the list shows: those of a date range,
// of chosen months, or of chosen categories. Stored in the settings between
// runs ("fActive", "fMonths", "fRange", "fCatsOnly", "fLStart"/"fHStart",
// "fLEnd"/"fHEnd", "fCnt", "flt%d").
#pragma once

#include "app/start/app_settings.h"
#include "platform/objectstore/cedb_types.h"
#include "store/date_time.h"
#include "store/db_citem.h"
#include "store/db_jitem.h"
#include "store/ts_list.h"
#include "store/wstring.h"

class EntryFilter {
 public:
  explicit EntryFilter(AppSettings& settings);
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
  // The same for an entry given as its field items (export).
  bool Passes(TSList<DbJItem>* fields) const;
  // The Show button's text: "All", a category, a month, "Multiple...",
  // "Range..." or "Months...".
  WString Label(HINSTANCE module) const;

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
