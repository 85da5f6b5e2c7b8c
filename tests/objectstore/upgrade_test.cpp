// The store file across versions, and what opening a handle costs it: a
// version 1 store opens with every record where it was, handles come and go
// without a write to the file, and index slot tables come and go with the
// orders and databases that use them.
#include <sqlite3.h>

#include <map>

#include "tests/objectstore/store_fixture.h"

namespace objectstore_test {
namespace {

class UpgradeTest : public StoreTest {
 protected:
  // Runs SQL on the store file through a connection of its own.
  void Exec(const std::string& sql) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &raw), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message != nullptr ? message : "");
    sqlite3_free(message);
    sqlite3_close(raw);
  }
  std::int64_t QueryNumber(const char* sql) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(StoreFile().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    const std::int64_t value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return value;
  }
};

// The (database, slot) of every slot table in the store file.
std::vector<std::pair<std::string, std::string>> SlotTables(const std::filesystem::path& file) {
  std::vector<std::pair<std::string, std::string>> out;
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'os_slot_%'", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::size_t cut = name.rfind('_');
    out.emplace_back(name.substr(8, cut - 8), name.substr(cut + 1));
  }
  sqlite3_finalize(st);
  sqlite3_close(raw);
  return out;
}

// Rewrites the store as version 1 kept it: positions in columns p0 to p3 of
// the record rows with an index per slot over every database, and handles
// in os_handles (here with a row left by a process that is long gone).
std::string AsVersion1(const std::filesystem::path& file, CEOID db) {
  std::string sql =
      "BEGIN;"
      "CREATE TABLE os_records_1("
      "  oid INTEGER PRIMARY KEY, db INTEGER NOT NULL, p0 BLOB, p1 BLOB, p2 BLOB, p3 BLOB, props BLOB NOT NULL);"
      "INSERT INTO os_records_1(oid, db, props) SELECT oid, db, props FROM os_records;";
  for (const auto& [database, slot] : SlotTables(file)) {
    const std::string table = "os_slot_" + database + "_" + slot;
    sql += "UPDATE os_records_1 SET p" + slot + " = (SELECT position FROM " + table +
           " t WHERE t.oid = os_records_1.oid) WHERE db = " + database + ";DROP TABLE " + table + ";";
  }
  sql +=
      "DROP TABLE os_records;"
      "ALTER TABLE os_records_1 RENAME TO os_records;"
      "CREATE INDEX os_records_s0 ON os_records(db, p0);"
      "CREATE INDEX os_records_s1 ON os_records(db, p1) WHERE p1 IS NOT NULL;"
      "CREATE INDEX os_records_s2 ON os_records(db, p2) WHERE p2 IS NOT NULL;"
      "CREATE INDEX os_records_s3 ON os_records(db, p3) WHERE p3 IS NOT NULL;"
      "CREATE TABLE os_handles("
      "  id INTEGER PRIMARY KEY, pid INTEGER NOT NULL, started INTEGER NOT NULL, db INTEGER NOT NULL,"
      "  hwnd INTEGER NOT NULL);"
      "CREATE INDEX os_handles_db ON os_handles(db);"
      "INSERT INTO os_handles(pid, started, db, hwnd) VALUES(999999999, 1, " +
      std::to_string(db) +
      ", 5);"
      "UPDATE os_meta SET value = 1 WHERE name = 'schema_version';"
      "COMMIT;";
  return sql;
}

// Replaces the database's sort orders with one.
bool Resort(CEOID db, CEPROPID prop, DWORD flags) {
  CEDBASEINFO info;
  info.dwFlags = CEDB_VALIDSORTSPEC;
  info.wNumSortOrder = 1;
  info.rgSortSpecs[0] = {prop, flags};
  return CeSetDatabaseInfo(db, &info);
}

struct Walks {
  std::map<CEPROPID, std::vector<CEOID>> by_order;
  bool operator==(const Walks&) const = default;
};

TEST_F(UpgradeTest, Version1StoreOpensWithEveryRecordInItsPlaceInEveryOrder) {
  const std::vector<SORTORDERSPEC> sorts = {
      {kNumber, CEDB_SORT_DESCENDING}, {kText, CEDB_SORT_CASEINSENSITIVE}, {kWhen, CEDB_SORT_UNKNOWNFIRST}};
  const CEOID db = CreateDb(u"Old", sorts);
  const CEOID other = CreateDb(u"Other", {});
  ASSERT_NE(db, 0u);
  ASSERT_NE(other, 0u);
  HANDLE h = Open(db);
  HANDLE o = Open(other);
  // Enough records that the rank blocks split; some without a time.
  for (int i = 0; i < 700; ++i) {
    Props p;
    p.I4(kNumber, (i * 37) % 101).Str(kText, i % 3 == 0 ? u"apple" : (i % 3 == 1 ? u"Pear" : u"fig"));
    if (i % 5 != 0) p.Time(kWhen, 1000 + (i * 13) % 97);
    ASSERT_NE(Write(h, p), 0u);
    if (i % 50 == 0) {
      ASSERT_NE(Write(o, p), 0u);
    }
  }
  CloseHandle(h);
  CloseHandle(o);

  auto walk_all = [&]() {
    Walks walks;
    for (const SORTORDERSPEC& s : sorts) {
      HANDLE w = Open(db, s.propid);
      walks.by_order[s.propid] = Walk(w);
      // Seeking by index lands where the walk says.
      DWORD index = 0;
      const std::vector<CEOID>& order = walks.by_order[s.propid];
      EXPECT_EQ(Seek(w, CEDB_SEEK_BEGINNING, 600, &index), order[600]);
      EXPECT_EQ(index, 600u);
      EXPECT_EQ(Seek(w, CEDB_SEEK_CEOID, order[123], &index), order[123]);
      EXPECT_EQ(index, 123u);
      CloseHandle(w);
    }
    HANDLE w = Open(other);
    walks.by_order[0] = Walk(w);
    CloseHandle(w);
    return walks;
  };
  const Walks before = walk_all();
  ASSERT_EQ(before.by_order.at(kNumber).size(), 700u);
  ASSERT_EQ(before.by_order.at(0).size(), 14u);

  objectstore::UnbindStore();
  Exec(AsVersion1(StoreFile(), db));
  ASSERT_EQ(QueryNumber("SELECT count(*) FROM os_records WHERE p2 IS NOT NULL"), 700);
  ASSERT_EQ(QueryNumber("SELECT count(*) FROM sqlite_master WHERE name LIKE 'os_slot_%'"), 0);

  ASSERT_TRUE(objectstore::BindStoreFile(StoreFile()));
  EXPECT_EQ(QueryNumber("SELECT value FROM os_meta WHERE name = 'schema_version'"), 2);
  EXPECT_EQ(QueryNumber("SELECT count(*) FROM sqlite_master WHERE name = 'os_handles'"), 0);
  EXPECT_EQ(QueryNumber("SELECT count(*) FROM sqlite_master WHERE name LIKE 'os_records_s_'"), 0);
  EXPECT_EQ(walk_all(), before);
  EXPECT_EQ(Info(db).dwNumRecords, 700u);

  // Writes, deletions and a sort change carry on from the upgraded file;
  // the handle row the old file held does not keep the order in place.
  h = Open(db);
  Props p;
  p.I4(kNumber, 1000).Str(kText, u"kiwi");
  const CEOID added = Write(h, p);
  ASSERT_NE(added, 0u);
  EXPECT_EQ(Seek(h, CEDB_SEEK_BEGINNING, 0), added);
  const CEOID gone = before.by_order.at(kNumber)[10];
  EXPECT_TRUE(CeDeleteRecord(h, gone));
  CloseHandle(h);
  EXPECT_TRUE(Resort(db, kText, 0));
  h = Open(db);
  const std::vector<CEOID> by_text = Walk(h);
  EXPECT_EQ(by_text.size(), 700u);
  EXPECT_EQ(std::count(by_text.begin(), by_text.end(), gone), 0);
  EXPECT_EQ(std::count(by_text.begin(), by_text.end(), added), 1);
  CloseHandle(h);
  objectstore::UnbindStore();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(raw);
}

TEST_F(UpgradeTest, SlotTablesFollowTheOrdersHeldAndGoWithTheirDatabase) {
  const CEOID db = CreateDb(u"Sorted", {{kNumber, 0}});
  ASSERT_NE(db, 0u);
  HANDLE h = Open(db);
  for (int i = 0; i < 40; ++i) {
    Props p;
    p.I4(kNumber, i).Str(kText, std::u16string(1, static_cast<char16_t>(u'a' + (i * 7) % 26)));
    if (i % 4 != 0) p.Time(kWhen, 500 - i);
    ASSERT_NE(Write(h, p), 0u);
  }
  CloseHandle(h);
  const std::string tables_of_db =
      "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name GLOB 'os_slot_" + std::to_string(db) + "_[0-3]'";
  // Five new orders in turn: each takes a slot, a table of its own, until
  // all four are held; then the one chosen longest ago gives way.
  const SORTORDERSPEC orders[] = {{kText, 0}, {kWhen, 0}, {kNumber, CEDB_SORT_DESCENDING}, {kText, CEDB_SORT_DESCENDING},
                                  {kWhen, CEDB_SORT_UNKNOWNFIRST}};
  int held = 1;
  for (const SORTORDERSPEC& order : orders) {
    ASSERT_TRUE(Resort(db, order.propid, order.dwFlags));
    held = std::min(held + 1, 4);
    EXPECT_EQ(QueryNumber(tables_of_db.c_str()), held);
    h = Open(db);
    EXPECT_EQ(Walk(h).size(), 40u);
    CloseHandle(h);
  }
  // Letting go of the slots no order uses drops their tables; the order
  // used comes back placed anew.
  ASSERT_TRUE(objectstore::Testing::ForgetUnusedOrders(db));
  EXPECT_EQ(QueryNumber(tables_of_db.c_str()), 1);
  ASSERT_TRUE(Resort(db, kNumber, CEDB_SORT_DESCENDING));
  EXPECT_EQ(QueryNumber(tables_of_db.c_str()), 2);
  h = Open(db);
  DWORD index = 0;
  const CEOID top = Seek(h, CEDB_SEEK_BEGINNING, 0, &index);
  ASSERT_NE(top, 0u);
  const std::vector<Value> values = Read(h, nullptr, {kNumber});
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].number, 39u);
  EXPECT_EQ(Walk(h).size(), 40u);
  CloseHandle(h);

  ASSERT_TRUE(CeDeleteDatabase(db));
  EXPECT_EQ(QueryNumber(tables_of_db.c_str()), 0);
  EXPECT_EQ(QueryNumber(("SELECT count(*) FROM os_blocks WHERE db = " + std::to_string(db)).c_str()), 0);
}

TEST_F(UpgradeTest, OpeningAndClosingHandlesCommitsNothingToTheStoreFile) {
  const CEOID db = CreateDb(u"Quiet", {{kNumber, 0}});
  const std::uint64_t before = objectstore::Testing::WriteTransactions();
  HANDLE a = Open(db, 0, 7);
  CEOID oid = 0;
  HANDLE b = CeOpenDatabaseEx(&oid, u"Quiet", kNumber, 0, 0);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_TRUE(CloseHandle(a));
  EXPECT_TRUE(CloseHandle(b));
  EXPECT_EQ(objectstore::Testing::WriteTransactions(), before);
  // A write does commit, and is counted.
  HANDLE h = Open(db);
  Props p;
  p.I4(kNumber, 1);
  ASSERT_NE(Write(h, p), 0u);
  EXPECT_EQ(objectstore::Testing::WriteTransactions(), before + 1);
  CloseHandle(h);
}

}  // namespace
}  // namespace objectstore_test
