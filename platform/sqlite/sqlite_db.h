// A thin owner of a SQLite connection and its prepared statements, shared by
// the registry and the object store. SQLite's codes stay below the layers
// that use this: they translate failures into their own error conditions.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sqlite {

class Statement;

// One connection in WAL mode with a busy timeout, so several processes can
// share a file; every statement is prepared with bound parameters.
class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Who keeps calls on the connection from overlapping: SQLite (any thread
  // may call at any time), or the owner, who holds its own lock around every
  // use (saves SQLite's mutex on each call).
  enum class Locking { kBySqlite, kByOwner };

  // Opens (creating when missing) the file. Returns false on failure; the
  // reason is in LastMessage().
  bool Open(const std::filesystem::path& file, int busy_timeout_ms = 10000, Locking locking = Locking::kBySqlite);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  // Runs statements without results (schema, pragmas). Returns the SQLite code.
  int Exec(const char* sql);
  sqlite3* Raw() const { return db_; }
  std::string LastMessage() const;
  std::int64_t LastInsertRowId() const;
  int Changes() const;

 private:
  sqlite3* db_ = nullptr;
};

// A prepared statement, reset after each use by its owner.
class Statement {
 public:
  Statement(const Database& db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt_ != nullptr; }
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindBlob(int index, const void* data, size_t size);
  Statement& BindNull(int index);

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  void Reset();

  std::int64_t Int(int column) const;
  double Double(int column) const;
  std::string Text(int column) const;
  std::vector<std::uint8_t> Blob(int column) const;
  const void* BlobData(int column) const;
  int BlobSize(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless Commit() was called. The
// immediate lock makes concurrent writers wait (busy timeout) instead of
// failing half-way.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool Began() const { return began_; }
  bool Commit();

 private:
  Database& db_;
  bool began_ = false;
  bool done_ = false;
};

}  // namespace sqlite
