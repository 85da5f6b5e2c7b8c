// DbOptions and DbOptItem: the pick lists written on first use and read
// back list by list.
#include "store/db_options.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "tests/store_db/db_fixture.h"

namespace store_db_test {
namespace {

using namespace options;

// Sorted returns pointers that the list still owns, ordered by Compare; they stay valid until the
// list is emptied or filled again.
std::vector<DbOptItem*> Sorted(TSList<DbOptItem>& list) {
  std::vector<DbOptItem*> items;
  for (TSNode<DbOptItem>* n = list.first; n != nullptr; n = n->next) items.push_back(n->element);
  std::sort(items.begin(), items.end(), [](DbOptItem* a, DbOptItem* b) { return a->Compare(*b) < 0; });
  return items;
}

// Every record of a database as the store file holds it: identifier and
// encoded properties.
using StoredRecords = std::map<std::int64_t, std::string>;

class DbOptionsTest : public DbTest {
 protected:
  // Read straight from the store file, beside the store's own connection.
  StoredRecords RecordsOf(CEOID db) {
    // Maps each record id of the database to its raw property bytes, so two snapshots compare
    // equal only if no record was added, removed or rewritten.
    StoredRecords records;
    Query("SELECT oid, props FROM os_records WHERE db = ?1", db, [&](sqlite3_stmt* st) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 1));
      records[sqlite3_column_int64(st, 0)] = std::string(bytes, bytes + sqlite3_column_bytes(st, 1));
    });
    return records;
  }
  // The sequence number of the last change the store logged (0: none yet).
  std::int64_t LastChange() {
    std::int64_t seq = 0;
    // sqlite_sequence keeps the highest AUTOINCREMENT value per table. A missing row leaves seq at
    // 0.
    Query("SELECT seq FROM sqlite_sequence WHERE name = 'os_changes'", 0,
          [&](sqlite3_stmt* st) { seq = sqlite3_column_int64(st, 0); });
    return seq;
  }

 private:
  // Opens a separate read-only connection for each query. An ASSERT failure here ends only this
  // helper, so the caller goes on with whatever rows were collected.
  void Query(const char* sql, std::int64_t parameter, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(roots::DeviceStoreFile(root_.path()).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    // A parameter is bound only when the SQL has one; LastChange passes an unused 0.
    if (sqlite3_bind_parameter_count(st) > 0) sqlite3_bind_int64(st, 1, parameter);
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    sqlite3_close(raw);
  }
};

TEST_F(DbOptionsTest, FirstOpenWritesTheDefaultListsOnce) {
  DbOptions options;
  ASSERT_EQ(options.Open(0), 1);
  // 130 is the sum of the eight default lists: 2+2+3+4+19+53+28+19.
  EXPECT_EQ(options.GetRecordCount(), 130u);
  CEDBASEINFO info;
  ASSERT_EQ(options.GetInfo(&info), 1);
  EXPECT_EQ(info.dwDbaseType, 32347u);
  // Two sort orders, on list and then on reference, with the first one descending.
  ASSERT_EQ(info.wNumSortOrder, 2);
  EXPECT_EQ(info.rgSortSpecs[0].propid, kPropList);
  EXPECT_EQ(info.rgSortSpecs[1].propid, kPropReference);
  EXPECT_EQ(info.rgSortSpecs[0].dwFlags, CEDB_SORT_DESCENDING);
  const CEOID oid = options.GetOid();
  options.CloseDb();

  // The second open writes nothing: every record keeps its bytes and the
  // store logs no change.
  const StoredRecords before = RecordsOf(oid);
  ASSERT_EQ(before.size(), 130u);
  // An unchanged sequence shows that the second Open logged no change at all.
  const std::int64_t changes_before = LastChange();
  DbOptions again;
  ASSERT_EQ(again.Open(0), 1);
  EXPECT_EQ(again.GetRecordCount(), 130u);
  again.CloseDb();
  EXPECT_EQ(RecordsOf(oid), before);
  EXPECT_EQ(LastChange(), changes_before);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DbOptionsTest, ListsReadBackWithTheirReferencesAndDefaults) {
  DbOptions options;
  ASSERT_EQ(options.Open(0), 1);
  struct Expected {
    ULONG list;
    std::size_t count;
    const char16_t* first;
    const char16_t* last;
  };
  const Expected lists[] = {
      {kListYesNo, 2, u"No", u"Yes"},            // by reference: No is 0, Yes is 1
      {kListOnOff, 2, u"Off", u"On"},
      {kListPriority, 3, u"Low", u"High"},
      {kListSensitivity, 4, u"Normal", u"Confidential"},
      {kListEntryType, 19, u"Conversation", u"Task response"},
      {kListStates, 53, u"Alabama", u"Wyoming"},
      {kListConditions, 28, u"Bent", u"Worn"},
      {kListDurations, 19, u"0 minutes", u"2 days"},
  };
  TSList<DbOptItem> list;
  for (const Expected& e : lists) {
    SCOPED_TRACE(e.list);
    // The same list is reused on each pass. The counts checked below show that each Read leaves
    // only that list's items.
    EXPECT_EQ(options.Read(e.list, &list), 0);
    const std::vector<DbOptItem*> items = Sorted(list);
    ASSERT_EQ(items.size(), e.count);
    EXPECT_EQ(std::u16string(items.front()->GetStrValue()), e.first);
    EXPECT_EQ(std::u16string(items.back()->GetStrValue()), e.last);
    // Each item carries its list id as its property id.
    for (DbOptItem* item : items) EXPECT_EQ(item->GetPropID(), e.list);
  }
  // Priority in list order; "Ok" is the conditions' default.
  options.Read(kListPriority, &list);
  std::vector<DbOptItem*> items = Sorted(list);
  // Compare orders by reference, which puts priority in the order Low, Normal, High; index 1 is
  // Normal.
  EXPECT_EQ(std::u16string(items[1]->GetStrValue()), u"Normal");
  options.Read(kListConditions, &list);
  for (DbOptItem* item : Sorted(list))
    EXPECT_EQ(item->IsDefault(), std::u16string(item->GetStrValue()) == u"Ok" ? 1 : 0);

  // An unknown list id also returns 0. The empty list is what shows that nothing was found.
  EXPECT_EQ(options.Read(0x0BAD0003, &list), 0);
  EXPECT_EQ(list.count, 0);
  list.RemoveAll();
  options.CloseDb();
}

TEST_F(DbOptionsTest, WriteAppendsEvenEqualRecords) {
  DbOptions options;
  ASSERT_EQ(options.Open(0), 1);
  TSList<DbOptItem> list;
  // "Low" with reference 0 duplicates a default entry but is still appended: 130+2 gives 132, and
  // priority has 3+2 = 5 items.
  list.AddItem(new DbOptItem(kListPriority, u"Low", 0, 0));
  list.AddItem(new DbOptItem(kListPriority, u"Urgent", 3, 1));
  EXPECT_EQ(options.Write(&list), 1);
  list.RemoveAll();
  EXPECT_EQ(options.GetRecordCount(), 132u);
  options.Read(kListPriority, &list);
  EXPECT_EQ(list.count, 5);
  const std::vector<DbOptItem*> items = Sorted(list);
  EXPECT_EQ(std::u16string(items.back()->GetStrValue()), u"Urgent");
  // "Urgent" has reference 3, so it sorts last, and it was written as a default.
  EXPECT_EQ(items.back()->IsDefault(), 1);
  list.RemoveAll();
  TSList<DbOptItem> empty;
  // Writing an empty list returns 0.
  EXPECT_EQ(options.Write(&empty), 0);
  options.CloseDb();
}

// Every default list holds each of its references exactly once.
void ExpectCompleteDefaultLists(DbOptions& options) {
  // Sorted by reference, each list must read exactly 0 to count-1; a duplicate or a gap breaks the
  // equality.
  const std::pair<ULONG, std::size_t> lists[] = {{kListYesNo, 2},      {kListOnOff, 2},       {kListPriority, 3},
                                                 {kListSensitivity, 4}, {kListEntryType, 19},  {kListStates, 53},
                                                 {kListConditions, 28}, {kListDurations, 19}};
  TSList<DbOptItem> list;
  for (const auto& [id, count] : lists) {
    SCOPED_TRACE(id);
    options.Read(id, &list);
    std::vector<LONG> references;
    for (DbOptItem* item : Sorted(list)) references.push_back(item->GetReference());
    std::vector<LONG> expected(count);
    for (std::size_t i = 0; i < count; ++i) expected[i] = static_cast<LONG>(i);
    EXPECT_EQ(references, expected);
  }
  list.RemoveAll();
}

TEST_F(DbOptionsTest, AFullStoreLeavesTheDefaultListsShortOnlyUntilTheNextOpen) {
  // With the store held to one page, the default writes fail partway through. LimitStorePages(0)
  // lifts the limit again.
  objectstore::Testing::LimitStorePages(1);
  DbOptions first;
  const int opened = first.Open(0);
  // A failed Open counts as no records written.
  const DWORD written = opened != 0 ? first.GetRecordCount() : 0;
  first.CloseDb();
  EXPECT_LT(written, 130u) << "the full store took every default entry";
  EXPECT_FALSE(boxes_.empty()) << "the failed writes were not reported";
  objectstore::Testing::LimitStorePages(0);

  DbOptions again;
  ASSERT_EQ(again.Open(0), 1);
  // The next Open fills in the missing entries up to 130 without duplicating those already
  // written, as ExpectCompleteDefaultLists checks.
  EXPECT_EQ(again.GetRecordCount(), 130u);
  ExpectCompleteDefaultLists(again);
  again.CloseDb();
}

TEST_F(DbOptionsTest, CompletingTheListsKeepsWhatTheUserAdded) {
  objectstore::Testing::LimitStorePages(1);
  DbOptions first;
  const int opened = first.Open(0);
  first.CloseDb();
  objectstore::Testing::LimitStorePages(0);
  // Without a database there are no short lists to complete, so the test cannot run.
  if (opened == 0) GTEST_SKIP() << "the full store kept the database from being created";

  // The user's own entry, added while the lists were short.
  DbOptions user;
  // Opens the existing database by name, sorted on the list property.
  ASSERT_EQ(user.OpenSorted(kDatabaseName, kPropList, 0, 0), 1);
  TSList<DbOptItem> mine;
  mine.AddItem(new DbOptItem(kListPriority, u"Urgent", 3, 0));
  ASSERT_EQ(user.Write(&mine), 1);
  mine.RemoveAll();
  user.CloseDb();

  DbOptions again;
  ASSERT_EQ(again.Open(0), 1);
  // The 130 completed defaults plus the user's "Urgent": the user's record survives completion.
  EXPECT_EQ(again.GetRecordCount(), 131u);
  TSList<DbOptItem> list;
  again.Read(kListPriority, &list);
  const std::vector<DbOptItem*> items = Sorted(list);
  // Three default priorities plus "Urgent".
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(std::u16string(items.back()->GetStrValue()), u"Urgent");
  list.RemoveAll();
  again.CloseDb();
}

TEST(DbOptItemTest, ConstructionCopyAndCompare) {
  DbOptItem blank;
  // A blank item has reference -1 and is not a default.
  EXPECT_EQ(blank.GetReference(), -1);
  EXPECT_EQ(blank.IsDefault(), 0);
  DbOptItem a(kListYesNo, u"Yes", 1, 0);
  DbOptItem b(kListYesNo, u"No", 0, 1);
  // Reference 1 against reference 0 gives 1, the reverse gives -1, and an item against itself
  // gives 0.
  EXPECT_EQ(a.Compare(b), 1);
  EXPECT_EQ(b.Compare(a), -1);
  EXPECT_EQ(a.Compare(a), 0);
  DbOptItem c(b);
  EXPECT_EQ(std::u16string(c.GetStrValue()), u"No");
  EXPECT_EQ(c.IsDefault(), 1);
  c = a;
  EXPECT_EQ(c.GetReference(), 1);
  // SetDafault and SetReference change only those two fields; the copied value stays as it was.
  c.SetDafault(1);
  c.SetReference(7);
  EXPECT_EQ(c.IsDefault(), 1);
  EXPECT_EQ(c.GetReference(), 7);
}

}  // namespace
}  // namespace store_db_test
