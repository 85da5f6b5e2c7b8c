/*
 * Creates the categories database, sorted case-insensitively by name and then by number, and
 * writes one record per entry of kCategories. Each record has six properties: its name, a number,
 * a visible flag set to 1 and three use counters set to 0. The first call that fails ends the
 * seeding and its error is returned.
 */
#include "platform/objectstore/device_seed.h"

#include "platform/objectstore/record_writer.h"

namespace objectstore::internal {
namespace {

constexpr CEPROPID kCategoryName = 0x4001001F;
constexpr CEPROPID kCategoryNumber = 0x40020002;
constexpr CEPROPID kCategoryVisible = 0x40030002;
constexpr CEPROPID kCategoryUses[] = {0x40040002, 0x40050002, 0x40060002};

constexpr const char16_t* kCategories[] = {u"Business", u"Family", u"Holiday", u"Personal", u"Travel"};

}  // namespace

DWORD SeedDevice(Store& store) {
  const SortSpec sorts[] = {{kCategoryName, CEDB_SORT_CASEINSENSITIVE}, {kCategoryNumber, 0}};
  CEOID db_oid = 0;
  if (const DWORD err = CreateDatabase(store, u"\\Categories Database", 0, 2, sorts, &db_oid); err != ERROR_SUCCESS)
    return err;
  DatabaseRow db;
  // WriteRecord takes the database's stored row, so the row is loaded only after the database
  // exists.
  if (const DWORD err = store.LoadDatabase(db_oid, &db); err != ERROR_SUCCESS) return err;

  SHORT number = 0;
  for (const char16_t* name : kCategories) {
    CEPROPVAL values[6];
    values[0].propid = kCategoryName;
    values[0].val.lpwstr = const_cast<LPWSTR>(name);
    values[1].propid = kCategoryNumber;
    // Numbers follow list order, so Business gets 0 and Travel gets 4.
    values[1].val.iVal = number++;
    values[2].propid = kCategoryVisible;
    values[2].val.iVal = 1;
    for (int i = 0; i < 3; ++i) {
      values[3 + i].propid = kCategoryUses[i];
      values[3 + i].val.iVal = 0;
    }
    CEOID written = 0;
    ChangeKind kind;
    if (const DWORD err = WriteRecord(store, db, 0, values, 6, &written, &kind); err != ERROR_SUCCESS) return err;
  }
  return ERROR_SUCCESS;
}

}  // namespace objectstore::internal
