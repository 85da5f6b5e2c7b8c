// The store file: one SQLite connection per process, its schema, its
// prepared statements and the shared change counter. Internal to the
// object store; callers hold the API lock while they use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/objectstore/handle_registry.h"
#include "platform/objectstore/objectstore.h"
#include "platform/objectstore/shared_generation.h"
#include "platform/objectstore/sort_key.h"
#include "platform/sqlite/sqlite_db.h"

namespace objectstore::internal {

inline constexpr std::int64_t kSchemaVersion = 2;

// One row of os_databases: the sort orders as callers set them, and the
// index slots that hold positions. Each sort order is kept in one slot; a
// slot no sort order uses any more keeps its positions up to date, so that
// the order can come back without placing every record anew.
struct DatabaseRow {
  CEOID oid = 0;
  std::u16string name;
  DWORD type = 0;
  int sort_count = 0;
  SortSpec sorts[CEDB_MAXSORTORDER];
  int sort_slot[CEDB_MAXSORTORDER] = {};   // the slot of each sort order
  bool slot_used[CEDB_MAXSORTORDER] = {};  // whether a slot holds positions
  SortSpec slot_spec[CEDB_MAXSORTORDER];   // the order a used slot holds
  std::int64_t slot_stamp[CEDB_MAXSORTORDER] = {};  // when it was last chosen
  std::uint64_t records = 0;
  std::uint64_t size = 0;
  std::uint64_t modified = 0;  // FILETIME ticks, local time

  // The slot a handle opened on the sort property walks (0: the first sort
  // order, or identifier order for a database without sort orders); -1
  // when the database has no such sort order.
  int SlotFor(CEPROPID propid) const;
};

// Resets a cached statement when the use ends, which also ends the read
// transaction an unfinished SELECT would keep open.
class StatementUse {
 public:
  explicit StatementUse(sqlite::Statement& st) : st_(st) {}
  ~StatementUse() { st_.Reset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite::Statement* operator->() { return &st_; }
  sqlite::Statement& operator*() { return st_; }

 private:
  sqlite::Statement& st_;
};

class Store {
 public:
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Opens the file, creating the schema (and the device's own databases)
  // in a new file. Returns ERROR_SUCCESS or the reason it failed.
  DWORD Bind(const std::filesystem::path& file);
  void Unbind();
  // Binds the device root's store.db when nothing is bound.
  DWORD EnsureBound();
  bool IsBound() const { return bound_; }

  sqlite::Database& db() { return db_; }
  SharedGeneration& generation() { return generation_; }
  HandleRegistry& handles() { return handles_; }
  // A statement prepared once per connection from a fixed text.
  sqlite::Statement& Stmt(const std::string& sql);

  // The store error for a failed SQLite result code.
  static DWORD MapError(int sqlite_code);
  // The store error for the connection's most recent failure.
  DWORD LastError() const;
  // Runs a statement to its end; ERROR_SUCCESS or the mapped error.
  DWORD Run(sqlite::Statement& st);

  // Looks a database up by identifier or by name (ignoring case).
  // ERROR_FILE_NOT_FOUND when there is none.
  DWORD LoadDatabase(CEOID oid, DatabaseRow* row);
  DWORD FindDatabase(std::u16string_view name, DatabaseRow* row);
  // Whether a statement on an index slot's table failed to prepare because
  // the table is not there: a new database has none until its first record
  // (or sort change), so that making a database needs no new pages.
  bool SlotMissing(const sqlite::Statement& st, CEOID database, int slot);
  // The position of a record in an index slot of its database.
  // ERROR_FILE_NOT_FOUND when the slot holds no such record.
  DWORD RecordPosition(CEOID database, int slot, CEOID oid, std::string* position);
  // Drops the cached statements whose text holds `text` (those of a table
  // that is gone).
  void ForgetStatements(std::string_view text);
  // Whether oid names a record; *database receives its database.
  DWORD FindRecord(CEOID oid, CEOID* database);

  // In a write transaction: a fresh identifier for a database or record.
  DWORD AllocateOid(CEOID* oid);

  int pid() const { return pid_; }
  std::int64_t start_time() const { return start_time_; }

  void SetPageLimit(std::uint32_t pages);
  // Write transactions committed through this connection.
  std::uint64_t write_commits() const { return write_commits_; }

 private:
  DWORD CreateSchema();
  void RegisterFunctions();

  sqlite::Database db_;
  SharedGeneration generation_;
  HandleRegistry handles_;
  std::unordered_map<std::string, std::unique_ptr<sqlite::Statement>> statements_;
  bool bound_ = false;
  int pid_ = 0;
  std::int64_t start_time_ = 0;
  std::uint64_t write_commits_ = 0;
};

// Texts as stored: database names are UTF-16LE bytes, their folded form
// upper-cased first.
std::string NameBytes(std::u16string_view name);
std::string FoldedNameBytes(std::u16string_view name);
std::u16string NameFromBytes(const void* data, int size);

// The table that holds an index slot of a database, and the statements that
// create it and its index on positions (see FORMAT.md).
std::string SlotTable(CEOID database, int slot);
std::string SlotTableDdl(CEOID database, int slot);
std::string SlotIndexDdl(CEOID database, int slot);

// The local time now as FILETIME ticks.
std::uint64_t NowTicks();

// A blob column's bytes.
std::string BlobColumn(const sqlite::Statement& st, int column);

}  // namespace objectstore::internal
