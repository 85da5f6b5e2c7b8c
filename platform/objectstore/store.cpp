/*
 * Opens, creates and upgrades the object store's SQLite file, caches prepared statements on the
 * one connection, maps SQLite result codes to store errors, reads os_databases rows and hands out
 * identifiers. Bind opens the connection, installs the os_sort_position function and a commit
 * hook, then creates or upgrades the schema in one transaction before opening the generation and
 * handle files beside the store file; Unbind undoes all of it. Stmt keeps each prepared statement
 * by its text, and StatementUse resets it after each use. Slot tables exist only once a database
 * needs them, so lookups on them go through SlotMissing.
 */
#include "platform/objectstore/store.h"

#include <unistd.h>

#include <cstring>

#include "platform/base/roots.h"
#include "platform/base/wide_text.h"
#include "platform/objectstore/device_seed.h"
#include "platform/objectstore/record_codec.h"

namespace objectstore::internal {
namespace {

// See FORMAT.md. Index slot n of database d is the table os_slot_d_n: each
// record's position under the order the slot holds, keyed by identifier,
// with an index on the position, one byte string that compares in the
// order's sense. Placing every record anew in a slot writes the table in
// identifier order and builds its index in one pass, without rewriting
// the records.
constexpr const char* kSchema =
    "CREATE TABLE os_meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE os_databases("
    "  oid INTEGER PRIMARY KEY, name BLOB NOT NULL, folded BLOB NOT NULL UNIQUE, type INTEGER NOT NULL,"
    "  sort_count INTEGER NOT NULL,"
    "  s0_prop INTEGER, s0_flags INTEGER, s0_slot INTEGER, s1_prop INTEGER, s1_flags INTEGER, s1_slot INTEGER,"
    "  s2_prop INTEGER, s2_flags INTEGER, s2_slot INTEGER, s3_prop INTEGER, s3_flags INTEGER, s3_slot INTEGER,"
    "  i0_prop INTEGER, i0_flags INTEGER, i0_stamp INTEGER, i1_prop INTEGER, i1_flags INTEGER, i1_stamp INTEGER,"
    "  i2_prop INTEGER, i2_flags INTEGER, i2_stamp INTEGER, i3_prop INTEGER, i3_flags INTEGER, i3_stamp INTEGER,"
    "  records INTEGER NOT NULL DEFAULT 0, size INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE os_records(oid INTEGER PRIMARY KEY, db INTEGER NOT NULL, props BLOB NOT NULL);"
    "CREATE INDEX os_records_db ON os_records(db);"
    "CREATE TABLE os_blocks("
    "  db INTEGER NOT NULL, slot INTEGER NOT NULL, start BLOB NOT NULL, count INTEGER NOT NULL,"
    "  PRIMARY KEY(db, slot, start)) WITHOUT ROWID;"
    "CREATE TABLE os_changes("
    "  seq INTEGER PRIMARY KEY AUTOINCREMENT, oid INTEGER NOT NULL, db INTEGER NOT NULL, kind INTEGER NOT NULL);";

// From version 1, whose records held their positions in columns p0 to p3
// (each slot with its index over all databases) and whose open handles were
// kept in os_handles: every used slot's positions move, unchanged, into the
// slot's table; the records keep their identifiers, databases and bytes.
DWORD UpgradeFrom1(sqlite::Database& db) {
  // The used slots are gathered first; the closing brace destroys the statement, so no read on
  // os_databases is still open while the loop below creates tables.
  std::vector<std::pair<CEOID, int>> slots;
  {
    // Columns 1 to 4 are 1 for a slot whose i<n>_prop is set, meaning the slot holds positions. A
    // row with i0_prop and i2_prop set yields (oid, 0) and (oid, 2).
    sqlite::Statement st(db, "SELECT oid, i0_prop IS NOT NULL, i1_prop IS NOT NULL, i2_prop IS NOT NULL,"
                             " i3_prop IS NOT NULL FROM os_databases");
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW)
      for (int slot = 0; slot < CEDB_MAXSORTORDER; ++slot)
        if (st.Int(1 + slot) != 0) slots.emplace_back(static_cast<CEOID>(st.Int(0)), slot);
    // Any result other than SQLITE_DONE after the rows stops the upgrade, and CreateSchema returns
    // that error without committing.
    if (rc != SQLITE_DONE) return Store::MapError(rc);
  }
  for (const auto& [database, slot] : slots) {
    const std::string table = SlotTable(database, slot);
    // One script per slot: it creates the table, copies the old p<n> column in identifier order
    // and only then builds the position index, so the index is built in one pass over rows that
    // are already in place. For example, database 65537 and slot 1 fill os_slot_65537_1 from p1.
    const std::string sql = SlotTableDdl(database, slot) + ";INSERT INTO " + table + "(oid, position) SELECT oid, p" + std::to_string(slot) +
                            " FROM os_records WHERE db = " + std::to_string(database) + " AND p" + std::to_string(slot) +
                            " IS NOT NULL ORDER BY oid;" + SlotIndexDdl(database, slot) + ";";
    if (const int rc = db.Exec(sql.c_str()); rc != SQLITE_OK) return Store::MapError(rc);
  }
  // os_records is copied into a new table without the p0 to p3 columns and renamed. Its db index
  // goes with the dropped table in SQLite, so it is created again. The version is written last,
  // inside the caller's transaction.
  const int rc = db.Exec(
      "CREATE TABLE os_records_2(oid INTEGER PRIMARY KEY, db INTEGER NOT NULL, props BLOB NOT NULL);"
      "INSERT INTO os_records_2 SELECT oid, db, props FROM os_records ORDER BY oid;"
      "DROP TABLE os_records;"
      "ALTER TABLE os_records_2 RENAME TO os_records;"
      "CREATE INDEX os_records_db ON os_records(db);"
      "DROP TABLE IF EXISTS os_handles;"
      "UPDATE os_meta SET value = 2 WHERE name = 'schema_version';");
  // SQLITE_OK maps to ERROR_SUCCESS, so this returns success when the script ran.
  return Store::MapError(rc);
}

// The value next_oid gets in a new store; AllocateOid hands identifiers out from here.
constexpr std::int64_t kFirstOid = 0x00010001;

// os_sort_position(props, propid, flags, oid): a record's position under a
// sort order, computed inside SQLite when every record of a database is
// placed anew. A NULL propid (an unused slot) gives NULL.
void SortPositionFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // argv[1] is the slot's propid column, so an unused slot yields NULL without parsing the record.
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const SortSpec spec{static_cast<CEPROPID>(sqlite3_value_int64(argv[1])), static_cast<DWORD>(sqlite3_value_int64(argv[2]))};
  std::vector<PropView> props;
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_value_blob(argv[0]));
  const int size = sqlite3_value_bytes(argv[0]);
  // A record that does not parse raises an SQL error, and that error fails the whole statement
  // placing the records.
  if (!ParseRecord(bytes, static_cast<std::size_t>(size), &props)) {
    sqlite3_result_error(ctx, "corrupt record", -1);
    return;
  }
  const std::string position = PositionOfRecord(spec, props, static_cast<CEOID>(sqlite3_value_int64(argv[3])));
  // SQLITE_TRANSIENT makes SQLite copy the bytes, because position is a local that is gone when
  // the function returns.
  sqlite3_result_blob(ctx, position.data(), static_cast<int>(position.size()), SQLITE_TRANSIENT);
}

bool TableExists(sqlite::Database& db, const char* name) {
  sqlite::Statement st(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  st.Bind(1, std::string_view(name));
  return st.Step() == SQLITE_ROW;
}

}  // namespace

// Each UTF-16 unit becomes two bytes, low byte first. For example, u"Ab" gives 41 00 62 00.
std::string NameBytes(std::u16string_view name) {
  std::string out;
  for (char16_t c : name) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
}

// The name is upper-cased before encoding. Because the folded column is UNIQUE, two names that
// differ only in case cannot both exist, and FindDatabase matches either spelling.
std::string FoldedNameBytes(std::u16string_view name) {
  std::u16string folded(name);
  CharUpperInPlace(folded);
  return NameBytes(folded);
}

// Bytes are read in pairs and an odd trailing byte is dropped. For example, size 5 gives two
// units, and size 0 gives an empty name without reading data.
std::u16string NameFromBytes(const void* data, int size) {
  std::u16string out;
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (int i = 0; i + 1 < size; i += 2) out.push_back(static_cast<char16_t>(p[i] | (p[i + 1] << 8)));
  return out;
}

// For example, database 65537 and slot 2 give os_slot_65537_2.
std::string SlotTable(CEOID database, int slot) {
  return "os_slot_" + std::to_string(database) + "_" + std::to_string(slot);
}

std::string SlotTableDdl(CEOID database, int slot) {
  return "CREATE TABLE " + SlotTable(database, slot) + "(oid INTEGER PRIMARY KEY, position BLOB NOT NULL)";
}

std::string SlotIndexDdl(CEOID database, int slot) {
  const std::string table = SlotTable(database, slot);
  return "CREATE INDEX " + table + "_position ON " + table + "(position)";
}

std::uint64_t NowTicks() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME ft;
  // The result is 0 when the conversion fails.
  return SystemTimeToFileTime(&now, &ft) ? FileTimeToTicks(ft) : 0;
}

// propid 0 means the default walk. With sort orders that is the first sort order's slot; without
// any, it is a used slot still holding identifier order. Any other propid takes the slot of the
// first sort order with that property.
int DatabaseRow::SlotFor(CEPROPID propid) const {
  if (propid == 0) {
    if (sort_count > 0) return sort_slot[0];
    for (int s = 0; s < CEDB_MAXSORTORDER; ++s)
      if (slot_used[s] && slot_spec[s].propid == 0) return s;
    return -1;
  }
  for (int i = 0; i < sort_count; ++i)
    if (sorts[i].propid == propid) return sort_slot[i];
  return -1;
}

std::string BlobColumn(const sqlite::Statement& st, int column) {
  const int n = st.BlobSize(column);
  // A zero-length or NULL column gives an empty string without reading BlobData.
  return n > 0 ? std::string(static_cast<const char*>(st.BlobData(column)), static_cast<std::size_t>(n)) : std::string();
}

DWORD Store::MapError(int sqlite_code) {
  // Extended codes are reduced to their primary code. For example, SQLITE_IOERR_WRITE (778) masks
  // to 10, SQLITE_IOERR, and maps to ERROR_WRITE_FAULT.
  switch (sqlite_code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_BUSY;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_IOERR: return ERROR_WRITE_FAULT;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return ERROR_ACCESS_DENIED;
    case SQLITE_TOOBIG: return ERROR_INVALID_PARAMETER;
    default: return ERROR_INVALID_DATA;
  }
}

DWORD Store::LastError() const {
  if (db_.Raw() == nullptr) return ERROR_INVALID_DATA;
  const DWORD mapped = MapError(sqlite3_extended_errcode(db_.Raw()));
  // This is called after a failure, so a code that maps to success is reported as
  // ERROR_INVALID_DATA rather than as success.
  return mapped == ERROR_SUCCESS ? ERROR_INVALID_DATA : mapped;
}

DWORD Store::Run(sqlite::Statement& st) {
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW) {
  }
  // Any rows are stepped past and discarded; only the final code matters.
  return rc == SQLITE_DONE ? ERROR_SUCCESS : MapError(rc);
}

sqlite::Statement& Store::Stmt(const std::string& sql) {
  auto it = statements_.find(sql);
  // The full SQL text is the key, so each distinct text is prepared once per connection and lives
  // until Unbind or ForgetStatements.
  if (it == statements_.end()) it = statements_.emplace(sql, std::make_unique<sqlite::Statement>(db_, sql)).first;
  // A statement on a slot table that did not exist when it was prepared is
  // prepared again: another process may have made the table since.
  else if (!it->second->Ok()) it->second = std::make_unique<sqlite::Statement>(db_, sql);
  return *it->second;
}

DWORD Store::Bind(const std::filesystem::path& file) {
  // Any earlier binding is torn down first, so a failure below leaves the store unbound.
  Unbind();
  std::error_code ec;
  // Directory creation errors are ignored here; if the directory is missing, Open fails and the
  // call returns ERROR_ACCESS_DENIED.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Every use of the connection happens under the store's own lock.
  if (!db_.Open(file, 10000, sqlite::Database::Locking::kByOwner)) return ERROR_ACCESS_DENIED;
  pid_ = static_cast<int>(::getpid());
  start_time_ = ProcessStartTime(pid_);
  // The commit hook is installed before CreateSchema, so the schema transaction's commit is
  // already counted in write_commits_.
  RegisterFunctions();
  // On failure only what is open so far is closed, and bound_ stays false.
  if (const DWORD err = CreateSchema(); err != ERROR_SUCCESS) {
    statements_.clear();
    db_.Close();
    return err;
  }
  generation_.Open(std::filesystem::path(file.string() + "-gen"));
  // Both side files are named from the store file's path with a suffix, so each store file has its
  // own generation and handle files.
  if (!handles_.Open(std::filesystem::path(file.string() + "-handles"), pid_, start_time_)) {
    statements_.clear();
    generation_.Close();
    db_.Close();
    return ERROR_ACCESS_DENIED;
  }
  bound_ = true;
  return ERROR_SUCCESS;
}

void Store::Unbind() {
  // RemoveProcess runs only after a full Bind, when handles_ was opened for this process.
  if (bound_) handles_.RemoveProcess();
  handles_.Close();
  statements_.clear();
  generation_.Close();
  db_.Close();
  bound_ = false;
}

DWORD Store::EnsureBound() {
  if (bound_) return ERROR_SUCCESS;
  roots::EnsureDeviceRoot(roots::DeviceRoot());
  return Bind(roots::DeviceStoreFile(roots::DeviceRoot()));
}

void Store::RegisterFunctions() {
  // DETERMINISTIC lets SQLite treat equal arguments as giving equal results. DIRECTONLY keeps the
  // function out of triggers, views and schema expressions.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
  sqlite3_create_function_v2(db_.Raw(), "os_sort_position", 4, flags, nullptr, SortPositionFunction, nullptr, nullptr,
                             nullptr);
  sqlite3_commit_hook(
      db_.Raw(),
      [](void* self) {
        // Returning 0 lets the commit go ahead; a nonzero return would make SQLite roll it back
        // instead.
        ++static_cast<Store*>(self)->write_commits_;
        return 0;
      },
      this);
}

DWORD Store::CreateSchema() {
  // Another process may be setting up the same file at this moment: the
  // immediate transaction makes one of them wait for the other.
  sqlite::Transaction tx(db_);
  if (!tx.Began()) return LastError();
  if (TableExists(db_, "os_meta")) {
    std::int64_t version = 0;
    {
      sqlite::Statement st(db_, "SELECT value FROM os_meta WHERE name = 'schema_version'");
      // A missing version row, or a version outside 1 to kSchemaVersion, counts as invalid data,
      // so a file written by a newer schema is not opened.
      if (st.Step() != SQLITE_ROW || st.Int(0) > kSchemaVersion || st.Int(0) < 1) return ERROR_INVALID_DATA;
      version = st.Int(0);
    }
    // Version 2 needs no change; the transaction is only committed.
    if (version == 1) {
      if (const DWORD err = UpgradeFrom1(db_); err != ERROR_SUCCESS) return err;
    }
    return tx.Commit() ? ERROR_SUCCESS : LastError();
  }
  // This is a new file: the whole schema and the meta rows are created in the same transaction as
  // the seeding, so either all of it is committed or none of it.
  if (db_.Exec(kSchema) != SQLITE_OK) return LastError();
  {
    sqlite::Statement meta(db_, "INSERT INTO os_meta(name, value) VALUES('schema_version', ?1), ('next_oid', ?2)");
    meta.Bind(1, kSchemaVersion).Bind(2, kFirstOid);
    if (meta.Step() != SQLITE_DONE) return LastError();
  }
  // A new store is a new handheld: its own databases exist from the start.
  if (const DWORD err = SeedDevice(*this); err != ERROR_SUCCESS) return err;
  return tx.Commit() ? ERROR_SUCCESS : LastError();
}

namespace {

DWORD ReadDatabaseRow(sqlite::Statement& st, DatabaseRow* row) {
  const int rc = st.Step();
  // No row means no such database, which callers see as ERROR_FILE_NOT_FOUND.
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return Store::MapError(rc);
  *row = DatabaseRow{};
  row->oid = static_cast<CEOID>(st.Int(0));
  row->name = NameFromBytes(st.BlobData(1), st.BlobSize(1));
  row->type = static_cast<DWORD>(st.Int(2));
  row->sort_count = static_cast<int>(st.Int(3));
  if (row->sort_count < 0 || row->sort_count > CEDB_MAXSORTORDER) return ERROR_INVALID_DATA;
  for (int i = 0; i < row->sort_count; ++i) {
    // The sort order triples start at column 4. For example, sort order 1 reads columns 7, 8 and
    // 9.
    row->sorts[i] = SortSpec{static_cast<CEPROPID>(st.Int(4 + 3 * i)), static_cast<DWORD>(st.Int(5 + 3 * i))};
    row->sort_slot[i] = static_cast<int>(st.Int(6 + 3 * i));
    if (row->sort_slot[i] < 0 || row->sort_slot[i] >= CEDB_MAXSORTORDER) return ERROR_INVALID_DATA;
  }
  for (int s = 0; s < CEDB_MAXSORTORDER; ++s) {
    // The slot triples start at column 16, so slot 2 reads columns 22 to 24. A slot counts as used
    // when its prop column is not NULL.
    row->slot_used[s] = !st.IsNull(16 + 3 * s);
    if (!row->slot_used[s]) continue;
    row->slot_spec[s] = SortSpec{static_cast<CEPROPID>(st.Int(16 + 3 * s)), static_cast<DWORD>(st.Int(17 + 3 * s))};
    row->slot_stamp[s] = st.Int(18 + 3 * s);
  }
  // Every sort order must point at a used slot; a row that breaks this is treated as corrupt.
  for (int i = 0; i < row->sort_count; ++i)
    if (!row->slot_used[row->sort_slot[i]]) return ERROR_INVALID_DATA;
  row->records = static_cast<std::uint64_t>(st.Int(28));
  row->size = static_cast<std::uint64_t>(st.Int(29));
  row->modified = static_cast<std::uint64_t>(st.Int(30));
  return ERROR_SUCCESS;
}

constexpr const char* kDatabaseColumns =
    "SELECT oid, name, type, sort_count,"
    " s0_prop, s0_flags, s0_slot, s1_prop, s1_flags, s1_slot, s2_prop, s2_flags, s2_slot, s3_prop, s3_flags, s3_slot,"
    " i0_prop, i0_flags, i0_stamp, i1_prop, i1_flags, i1_stamp, i2_prop, i2_flags, i2_stamp, i3_prop, i3_flags, i3_stamp,"
    " records, size, modified FROM os_databases ";

}  // namespace

DWORD Store::LoadDatabase(CEOID oid, DatabaseRow* row) {
  // StatementUse resets the cached statement when it goes out of scope, after the row has been
  // read.
  StatementUse st(Stmt(std::string(kDatabaseColumns) + "WHERE oid = ?1"));
  st->Bind(1, std::int64_t{oid});
  return ReadDatabaseRow(*st, row);
}

DWORD Store::FindDatabase(std::u16string_view name, DatabaseRow* row) {
  StatementUse st(Stmt(std::string(kDatabaseColumns) + "WHERE folded = ?1"));
  const std::string folded = FoldedNameBytes(name);
  st->BindBlob(1, folded.data(), folded.size());
  return ReadDatabaseRow(*st, row);
}

bool Store::SlotMissing(const sqlite::Statement& st, CEOID database, int slot) {
  // Only a statement that failed to prepare is checked, and the check reports true only when the
  // table is absent; a failure for any other reason returns false.
  if (st.Ok()) return false;
  StatementUse exists(Stmt("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
  exists->Bind(1, std::string_view(SlotTable(database, slot)));
  return exists->Step() == SQLITE_DONE;
}

DWORD Store::RecordPosition(CEOID database, int slot, CEOID oid, std::string* position) {
  StatementUse st(Stmt("SELECT position FROM " + SlotTable(database, slot) + " WHERE oid = ?1"));
  // A slot without its table holds no records, so this gives the same answer as a missing row.
  if (SlotMissing(*st, database, slot)) return ERROR_FILE_NOT_FOUND;
  st->Bind(1, std::int64_t{oid});
  const int rc = st->Step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return MapError(rc);
  *position = BlobColumn(*st, 0);
  return ERROR_SUCCESS;
}

void Store::ForgetStatements(std::string_view text) {
  // Every cached statement whose text contains the given text as a substring is dropped.
  std::erase_if(statements_, [&](const auto& entry) { return entry.first.find(text) != std::string::npos; });
}

DWORD Store::FindRecord(CEOID oid, CEOID* database) {
  StatementUse st(Stmt("SELECT db FROM os_records WHERE oid = ?1"));
  st->Bind(1, std::int64_t{oid});
  const int rc = st->Step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return MapError(rc);
  *database = static_cast<CEOID>(st->Int(0));
  return ERROR_SUCCESS;
}

// For example, if next_oid is 65537 and nothing uses it, the call returns 65537 and stores 65538.
DWORD Store::AllocateOid(CEOID* oid) {
  std::int64_t next = 0;
  {
    StatementUse st(Stmt("SELECT value FROM os_meta WHERE name = 'next_oid'"));
    const int rc = st->Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_INVALID_DATA : MapError(rc);
    next = st->Int(0);
  }
  // Identifiers are handed out in order and not reused until the 32-bit
  // space wraps; after that, taken ones are skipped.
  for (std::int64_t tries = 0; tries < 0x100000000LL; ++tries) {
    // Values out of the 32-bit range, including a stored value one past the maximum, restart at 1,
    // so 0 is never handed out.
    if (next <= 0 || next > 0xFFFFFFFFLL) next = 1;
    // Records and databases share one identifier space, so a candidate is checked against both
    // tables.
    StatementUse used(Stmt("SELECT 1 FROM os_records WHERE oid = ?1 UNION ALL SELECT 1 FROM os_databases WHERE oid = ?1"));
    used->Bind(1, next);
    const int rc = used->Step();
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return MapError(rc);
    ++next;
  }
  StatementUse save(Stmt("UPDATE os_meta SET value = ?1 WHERE name = 'next_oid'"));
  // next + 1 may pass the 32-bit range; the check at the top of the loop wraps it on the next
  // call.
  save->Bind(1, next + 1);
  if (const DWORD err = Run(*save); err != ERROR_SUCCESS) return err;
  *oid = static_cast<CEOID>(next);
  return ERROR_SUCCESS;
}

void Store::SetPageLimit(std::uint32_t pages) {
  const std::string sql = "PRAGMA max_page_count = " + std::to_string(pages == 0 ? 1073741823u : pages);
  db_.Exec(sql.c_str());
}

}  // namespace objectstore::internal
