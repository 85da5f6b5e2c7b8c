/*
 * Runs a one-time reset on the first start, keyed on the "Upgrade" number in the options subkey.
 * It zeroes the category use counts, then removes the categories from every journal entry.
 */
#include "app/start/startup_upgrade.h"

#include <vector>

#include "store/db_categories.h"
#include "store/journal_schema.h"
#include "store/record_buffer.h"

namespace {

void ResetCategoryUses() {
  DbCategories categories;
  if (categories.Open(categories::kPropName, 0) == 0) return;
  categories.ResetUses();
  categories.CloseDb();
}

void EmptyEntryCategories(DbJournal& journal) {
  // Collected first: a write can move a record within the sort order when
  // the journal is sorted by categories.
  std::vector<CEOID> with_categories;
  const CEPROPID wanted[] = {journal::kPropCategories};
  for (CEOID oid = journal.SeekFirst(); oid != 0; oid = journal.SeekNext()) {
    RecordBuffer record;
    *record.count() = 1;
    if (journal.ReadRecord(record.count(), wanted, record.buffer()) == 0) continue;
    if (record.Find(journal::kPropCategories) != nullptr) with_categories.push_back(oid);
  }
  CEPROPVAL empty{};
  empty.propid = journal::kPropCategories;
  // An empty blob (size 0, no data) is written in place of the list.
  empty.val.blob = CEBLOB{0, nullptr};
  for (CEOID oid : with_categories) journal.WriteRecord(oid, 1, &empty);
}

}  // namespace

bool StartupUpgrade(AppSettings& settings, DbJournal& journal) {
  if (settings.Number(u"Upgrade", 1) == 0) return false;
  // The flag is cleared before the work, so a reset that fails partway is not tried again on a
  // later start.
  settings.PutNumber(u"Upgrade", 0);
  ResetCategoryUses();
  EmptyEntryCategories(journal);
  return true;
}
