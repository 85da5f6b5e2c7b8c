// Databases: creation, opening, information, renaming, sort changes and
// deletion, and the databases a fresh device holds.
#include <sqlite3.h>

#include "tests/objectstore/store_fixture.h"

namespace objectstore_test {
namespace {

// The seeded categories database must report these two property identifiers as its first and
// second sort orders, in this order; the walk below also looks for them among each record's
// values.
constexpr CEPROPID kCategoryName = 0x4001001F;
constexpr CEPROPID kCategoryNumber = 0x40020002;

using DatabaseTest = StoreTest;

// The database is opened by its full name on the number order, so the walk visits records by
// category number and the counter can check that position k holds number k.
TEST_F(DatabaseTest, FreshDeviceHoldsTheCategoriesDatabase) {
  CEOID oid = 0;
  // With oid at 0 and a name given, the open looks the database up by name and writes its
  // identifier back into oid, which Info then uses.
  HANDLE h = CeOpenDatabaseEx(&oid, u"\\Categories Database", kCategoryNumber, 0, 0);
  ASSERT_NE(h, 0u);
  const CEDBASEINFO info = Info(oid);
  EXPECT_EQ(std::u16string(info.szDbaseName), u"\\Categories Database");
  ASSERT_EQ(info.wNumSortOrder, 2);
  EXPECT_EQ(info.rgSortSpecs[0].propid, kCategoryName);
  EXPECT_EQ(info.rgSortSpecs[1].propid, kCategoryNumber);
  ASSERT_GE(info.wNumRecords, 4);

  // Numbered from 0 without gaps, visible, and no program counts them yet.
  SHORT expected_number = 0;
  // Stepping one past the last record returns 0, which ends the loop; the first Seek returns 0 too
  // when the database is empty, so the loop then never runs.
  for (CEOID rec = Seek(h, CEDB_SEEK_BEGINNING, 0); rec != 0; rec = Seek(h, CEDB_SEEK_CURRENT, 1)) {
    const std::vector<Value> values = Read(h);
    ASSERT_FALSE(values.empty());
    bool named = false;
    for (const Value& v : values) {
      if (v.id == kCategoryName) named = !v.text.empty();
      if (v.id == kCategoryNumber) {
        // The signed counter is cast so that it compares with the unsigned number the reader keeps
        // for the value.
        EXPECT_EQ(v.number, static_cast<USHORT>(expected_number));
      }
      if (v.id == 0x40030002) {
        EXPECT_EQ(v.number, 1u);
      }
      if (v.id == 0x40040002 || v.id == 0x40050002 || v.id == 0x40060002) {
        EXPECT_EQ(v.number, 0u);
      }
    }
    EXPECT_TRUE(named);
    ++expected_number;
  }
  // The walk must visit exactly the records the information counts, so none is hidden from the
  // cursor or visited twice.
  EXPECT_EQ(expected_number, info.wNumRecords);
  CloseHandle(h);
}

// Rebinding a file that is already set up must neither seed the categories database again nor drop
// what was created: the record count read before unbinding and the name of "Other" must both come
// back unchanged.
TEST_F(DatabaseTest, RebindingAnExistingStoreDoesNotSeedAgain) {
  const CEOID first = CreateDb(u"Other", {});
  ASSERT_NE(first, 0u);
  CEOID oid = 0;
  HANDLE h = CeOpenDatabaseEx(&oid, u"\\Categories Database", 0, 0, 0);
  // The handle is closed before UnbindStore, so no handle is open across the rebind.
  const WORD records = Info(oid).wNumRecords;
  CloseHandle(h);
  objectstore::UnbindStore();
  ASSERT_TRUE(objectstore::BindStoreFile(StoreFile()));
  EXPECT_EQ(Info(oid).wNumRecords, records);
  EXPECT_EQ(std::u16string(Info(first).szDbaseName), u"Other");
}

TEST_F(DatabaseTest, CreateThenDescribeAndOpenByNameOrIdentifier) {
  // The third argument sets the database type; the two sort specs must come back in the order
  // given, each keeping its own flags.
  const CEOID db = CreateDb(u"Journal", {{kWhen, CEDB_SORT_DESCENDING}, {kText, CEDB_SORT_CASEINSENSITIVE}}, 12347);
  ASSERT_NE(db, 0u);
  const CEDBASEINFO info = Info(db);
  EXPECT_EQ(std::u16string(info.szDbaseName), u"Journal");
  EXPECT_EQ(info.dwDbaseType, 12347u);
  EXPECT_EQ(info.wNumRecords, 0);
  EXPECT_EQ(info.wNumSortOrder, 2);
  EXPECT_EQ(info.rgSortSpecs[0].propid, kWhen);
  EXPECT_EQ(info.rgSortSpecs[0].dwFlags, CEDB_SORT_DESCENDING);
  EXPECT_EQ(info.rgSortSpecs[1].dwFlags, CEDB_SORT_CASEINSENSITIVE);

  CEOID by_name = 0;
  // The name is looked up ignoring case, and kText is the second sort order, so a database can be
  // opened on any of its orders, not only the first.
  HANDLE h = CeOpenDatabaseEx(&by_name, u"JOURNAL", kText, 0, 0);  // names ignore case
  ASSERT_NE(h, 0u);
  EXPECT_EQ(by_name, db);
  // Opening the same database again by identifier gives a second, distinct handle; both must close
  // successfully.
  HANDLE h2 = Open(db, kWhen);
  EXPECT_NE(h2, 0u);
  EXPECT_NE(h2, h);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_TRUE(CloseHandle(h2));
}

TEST_F(DatabaseTest, CreateRejectsBadDescriptions) {
  // "Taken" exists first, so the "TAKEN" case below collides with it even though the two names
  // differ in case.
  ASSERT_NE(CreateDb(u"Taken", {}), 0u);
  struct Case {
    const char* what;
    CEDBASEINFO info;
    DWORD error;
  };
  // The helper sets only the name flag and copies at most CEDB_MAXDBASENAMELEN units of the name
  // into szDbaseName.
  auto named = [](std::u16string name) {
    CEDBASEINFO info;
    info.dwFlags = CEDB_VALIDNAME;
    name.copy(info.szDbaseName, CEDB_MAXDBASENAMELEN);
    return info;
  };
  std::vector<Case> cases;
  cases.push_back({"no name flag", CEDBASEINFO{}, ERROR_INVALID_PARAMETER});
  cases.push_back({"empty name", named(u""), ERROR_INVALID_PARAMETER});
  // By its case name, a name of 32 units leaves no place for a terminating zero in szDbaseName,
  // and it must be refused rather than accepted.
  cases.push_back({"name without room for its end", named(std::u16string(32, u'x')), ERROR_INVALID_PARAMETER});
  cases.push_back({"name taken, other case", named(u"TAKEN"), ERROR_ALREADY_EXISTS});
  CEDBASEINFO five = named(u"Five");
  five.dwFlags |= CEDB_VALIDSORTSPEC;
  five.wNumSortOrder = 5;
  // A count of five is more than the number of sort orders a database may have, so the count alone
  // makes the description invalid.
  cases.push_back({"five sort orders", five, ERROR_INVALID_PARAMETER});
  CEDBASEINFO bad_type = named(u"BadType");
  bad_type.dwFlags |= CEDB_VALIDSORTSPEC;
  bad_type.wNumSortOrder = 1;
  // PROPID_OF(1, 99) carries 99 as its value type, which is not one of the CEVT_ types, so nothing
  // could be sorted on it.
  bad_type.rgSortSpecs[0] = {PROPID_OF(1, 99), 0};
  cases.push_back({"sort on an unknown type", bad_type, ERROR_INVALID_PARAMETER});
  CEDBASEINFO bad_flags = named(u"BadFlags");
  bad_flags.dwFlags |= CEDB_VALIDSORTSPEC;
  bad_flags.wNumSortOrder = 1;
  // 0x100 is not one of the sort flags the store accepts.
  bad_flags.rgSortSpecs[0] = {kNumber, 0x100};
  cases.push_back({"unknown sort flag", bad_flags, ERROR_INVALID_PARAMETER});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The error is cleared first, so an error left over from an earlier case cannot satisfy the
    // check that follows.
    SetLastError(0);
    EXPECT_EQ(CeCreateDatabaseEx(&c.info), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A null description fails with the same error as a malformed one.
  EXPECT_EQ(CeCreateDatabaseEx(nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(DatabaseTest, OpenFailuresSayWhy) {
  const CEOID db = CreateDb(u"Sorted", {{kNumber, 0}});
  CEOID oid = 0;
  // An unknown name is reported as not found.
  EXPECT_EQ(CeOpenDatabaseEx(&oid, u"Missing", 0, 0, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  oid = 0xDEAD;
  // With a null name the lookup is by identifier; an identifier no database has is also reported
  // as not found.
  EXPECT_EQ(CeOpenDatabaseEx(&oid, nullptr, 0, 0, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A sort order the database does not have: the probe callers rely on.
  EXPECT_EQ(Open(db, kText), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  oid = 0;
  // An identifier of 0 together with a null name names nothing at all, so the call reports a bad
  // parameter rather than not found.
  EXPECT_EQ(CeOpenDatabaseEx(&oid, nullptr, 0, 0, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(DatabaseTest, CallsOnUnknownHandlesFail) {
  HANDLE h = Open(CreateDb(u"Db", {}));
  ASSERT_TRUE(CloseHandle(h));
  // Once closed, the handle is unknown: closing it again and every later call through it fail with
  // ERROR_INVALID_HANDLE.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  Props p;
  p.I4(kNumber, 1);
  EXPECT_EQ(Write(h, p), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Seek(h, CEDB_SEEK_BEGINNING, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CeDeleteRecord(h, 5));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(DatabaseTest, InformationFollowsWrites) {
  const CEOID db = CreateDb(u"Counted", {});
  HANDLE h = Open(db);
  const CEDBASEINFO before = Info(db);
  Props p;
  // Each record holds a 100-byte blob plus some text, so two records push dwSize above 200 and
  // deleting one brings it back under 200; this shows the size counts record bytes.
  p.Str(kText, u"hello").Blob(kData, std::vector<BYTE>(100, 7));
  const CEOID a = Write(h, p);
  const CEOID b = Write(h, p);
  ASSERT_NE(a, 0u);
  CEDBASEINFO after = Info(db);
  EXPECT_EQ(after.wNumRecords, 2);
  EXPECT_EQ(after.dwNumRecords, 2u);
  EXPECT_GT(after.dwSize, 200u);
  // GE rather than GT lets both times fall in the same clock tick.
  EXPECT_GE(FileTimeToTicks(after.ftLastModified), FileTimeToTicks(before.ftLastModified));
  ASSERT_TRUE(CeDeleteRecord(h, b));
  after = Info(db);
  EXPECT_EQ(after.wNumRecords, 1);
  EXPECT_LT(after.dwSize, 200u);

  CEOIDINFO record;
  ASSERT_TRUE(CeOidGetInfo(a, &record));
  EXPECT_EQ(record.wObjType, OBJTYPE_RECORD);
  EXPECT_EQ(record.infRecord.oidParent, db);
  // Looking up a deleted record's identifier fails with ERROR_INVALID_PARAMETER, not with a
  // not-found error.
  EXPECT_FALSE(CeOidGetInfo(b, &record));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(h);
}

TEST_F(DatabaseTest, RenameAndRetype) {
  const CEOID db = CreateDb(u"Old", {});
  ASSERT_NE(CreateDb(u"Other", {}), 0u);
  CEDBASEINFO change;
  change.dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE;
  std::u16string(u"New").copy(change.szDbaseName, 3);
  change.dwDbaseType = 77;
  ASSERT_TRUE(CeSetDatabaseInfo(db, &change));
  EXPECT_EQ(std::u16string(Info(db).szDbaseName), u"New");
  EXPECT_EQ(Info(db).dwDbaseType, 77u);
  CEOID oid = 0;
  // After the rename, the old name no longer opens anything.
  EXPECT_EQ(CeOpenDatabaseEx(&oid, u"Old", 0, 0, 0), 0u);

  CEDBASEINFO clash;
  clash.dwFlags = CEDB_VALIDNAME;
  // "other" differs from the existing "Other" only in case, so the rename collides with it.
  std::u16string(u"other").copy(clash.szDbaseName, 5);
  EXPECT_FALSE(CeSetDatabaseInfo(db, &clash));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // An identifier that no database has is reported as not found.
  EXPECT_FALSE(CeSetDatabaseInfo(0xBAD, &change));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(DatabaseTest, SortChangeWaitsUntilNoHandleIsOpen) {
  const CEOID db = CreateDb(u"Sortable", {{kNumber, 0}});
  HANDLE writer = Open(db, kNumber);
  for (int i = 0; i < 5; ++i) {
    Props p;
    // Record i gets the text 'e' - i, so i=0 holds "e" and i=4 holds "a"; the text order is the
    // reverse of the number order, which the walk after the resort must show as 4,3,2,1,0.
    p.I4(kNumber, i).Str(kText, std::u16string(1, char16_t(u'e' - i)));
    ASSERT_NE(Write(writer, p), 0u);
  }
  CEDBASEINFO by_text;
  by_text.dwFlags = CEDB_VALIDSORTSPEC;
  by_text.wNumSortOrder = 1;
  by_text.rgSortSpecs[0] = {kText, 0};
  // While the writer handle is open the sort change is refused, and the old sort spec stays in
  // place.
  EXPECT_FALSE(CeSetDatabaseInfo(db, &by_text));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Info(db).rgSortSpecs[0].propid, kNumber);

  CloseHandle(writer);
  ASSERT_TRUE(CeSetDatabaseInfo(db, &by_text));
  EXPECT_EQ(Open(db, kNumber), 0u);  // the old order is gone
  HANDLE h = Open(db, kText);
  ASSERT_NE(h, 0u);
  std::vector<LONG> numbers;
  for (CEOID rec = Seek(h, CEDB_SEEK_BEGINNING, 0); rec != 0; rec = Seek(h, CEDB_SEEK_CURRENT, 1))
    numbers.push_back(static_cast<LONG>(Read(h, nullptr, {kNumber}).at(0).number));
  EXPECT_EQ(numbers, (std::vector<LONG>{4, 3, 2, 1, 0}));
  DWORD index = 0;
  // Seeking 3 from the beginning lands on the fourth record and reports its index as 3.
  EXPECT_NE(Seek(h, CEDB_SEEK_BEGINNING, 3, &index), 0u);
  EXPECT_EQ(index, 3u);
  CloseHandle(h);
}

TEST_F(DatabaseTest, DeleteDatabaseTakesItsRecordsAndWaitsForHandles) {
  const CEOID db = CreateDb(u"Doomed", {});
  HANDLE h = Open(db);
  Props p;
  p.I4(kNumber, 1);
  const CEOID rec = Write(h, p);
  // A handle still open on the database blocks its deletion with ERROR_SHARING_VIOLATION.
  EXPECT_FALSE(CeDeleteDatabase(db));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(h);
  ASSERT_TRUE(CeDeleteDatabase(db));
  CEOIDINFO info;
  EXPECT_FALSE(CeOidGetInfo(db, &info));
  // Deleting the database also removes its records, so the record's identifier no longer resolves
  // either.
  EXPECT_FALSE(CeOidGetInfo(rec, &info));
  EXPECT_EQ(Open(db), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CeDeleteDatabase(db));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The name is free again.
  EXPECT_NE(CreateDb(u"Doomed", {}), 0u);
}

// Databases and records draw identifiers from one space: b, created after the two records, must
// differ from them and from a.
TEST_F(DatabaseTest, IdentifiersAreSharedByDatabasesAndRecords) {
  const CEOID a = CreateDb(u"A", {});
  HANDLE h = Open(a);
  Props p;
  p.I4(kNumber, 1);
  const CEOID r1 = Write(h, p);
  const CEOID r2 = Write(h, p);
  const CEOID b = CreateDb(u"B", {});
  EXPECT_NE(r1, r2);
  EXPECT_NE(b, a);
  EXPECT_NE(b, r1);
  EXPECT_NE(b, r2);
  CloseHandle(h);
}

TEST_F(DatabaseTest, StoreWrittenByANewerVersionIsRefused) {
  objectstore::UnbindStore();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &raw), SQLITE_OK);
  // A schema version above what the store writes stands for a file from a newer version, and
  // binding must refuse it rather than use the file.
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE os_meta SET value = 99 WHERE name = 'schema_version'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  EXPECT_FALSE(objectstore::BindStoreFile(StoreFile()));
}

TEST_F(DatabaseTest, StoreFileSharedWithTheRegistryTablesIsSetUp) {
  // The registry may have created the file first: the store still sets up
  // its own tables and the device's databases in it.
  objectstore::UnbindStore();
  // Removing the file first means the registry table created below is its only table when the
  // store binds.
  std::filesystem::remove(StoreFile());
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE reg_keys(id INTEGER PRIMARY KEY)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  ASSERT_TRUE(objectstore::BindStoreFile(StoreFile()));
  CEOID oid = 0;
  HANDLE h = CeOpenDatabaseEx(&oid, u"\\Categories Database", 0, 0, 0);
  EXPECT_NE(h, 0u);
  CloseHandle(h);
}

}  // namespace
}  // namespace objectstore_test
