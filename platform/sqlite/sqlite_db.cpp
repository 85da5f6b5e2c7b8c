/*
 * Wraps one SQLite connection, its prepared statements and its write transactions. Database::Open
 * sets up the connection; a Statement is prepared against it, bound, stepped, read column by
 * column and Reset before its next use; a Transaction takes the write lock when built and rolls
 * back when destroyed unless Commit succeeded. A Statement that failed to prepare holds null, so
 * Step returns SQLITE_MISUSE and Reset does nothing.
 */
#include "platform/sqlite/sqlite_db.h"

namespace sqlite {

Database::~Database() { Close(); }

// Any earlier connection is closed first, so a second Open reopens. kByOwner opens with
// SQLITE_OPEN_NOMUTEX, so the owner must keep calls from overlapping.
bool Database::Open(const std::filesystem::path& file, int busy_timeout_ms, Locking locking) {
  Close();
  const int threading = locking == Locking::kByOwner ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
  const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | threading, nullptr);
  if (rc != SQLITE_OK) return false;
  // A call that meets another connection's lock retries for up to busy_timeout_ms before it gives
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db_, busy_timeout_ms);
  // WAL lets readers proceed while one process writes; synchronous=NORMAL in
  // WAL mode still keeps every committed transaction across a process crash.
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=NORMAL");
  // Foreign key enforcement is a per-connection setting in SQLite, so each Open must turn it on
  // again.
  Exec("PRAGMA foreign_keys=ON");
  return true;
}

void Database::Close() {
  if (db_ != nullptr) {
    // sqlite3_close_v2 puts off the real close until every statement of the connection has been
    // finalized.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

int Database::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

std::string Database::LastMessage() const { return db_ != nullptr ? sqlite3_errmsg(db_) : "not open"; }
std::int64_t Database::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
int Database::Changes() const { return sqlite3_changes(db_); }

// When the database is closed or preparing fails, stmt_ stays null and Ok() reports false.
Statement::Statement(const Database& db, std::string_view sql) {
  if (db.Raw() != nullptr)
    sqlite3_prepare_v2(db.Raw(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}
Statement& Statement::Bind(int index, double value) {
  sqlite3_bind_double(stmt_, index, value);
  return *this;
}
Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away right after
  // Bind.
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}
Statement& Statement::BindBlob(int index, const void* data, size_t size) {
  // A zero-length blob stays a blob (not NULL) so that empty values survive.
  sqlite3_bind_blob(stmt_, index, size == 0 ? "" : data, static_cast<int>(size), SQLITE_TRANSIENT);
  return *this;
}
Statement& Statement::BindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

int Statement::Step() { return stmt_ != nullptr ? sqlite3_step(stmt_) : SQLITE_MISUSE; }

void Statement::Reset() {
  if (stmt_ == nullptr) return;  // a statement that did not prepare
  sqlite3_reset(stmt_);
  // Clearing the bindings makes any parameter left unbound in the next use NULL, not the previous
  // value.
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::Double(int column) const { return sqlite3_column_double(stmt_, column); }
std::string Statement::Text(int column) const {
  const unsigned char* t = sqlite3_column_text(stmt_, column);
  // The length comes from sqlite3_column_bytes after the text call, so it counts the UTF-8 bytes
  // and keeps embedded NULs.
  return t != nullptr ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                      : std::string();
}
std::vector<std::uint8_t> Statement::Blob(int column) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int n = sqlite3_column_bytes(stmt_, column);
  // SQLite gives a null pointer for a zero-length blob, which becomes an empty vector.
  return p != nullptr ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}
const void* Statement::BlobData(int column) const { return sqlite3_column_blob(stmt_, column); }
int Statement::BlobSize(int column) const { return sqlite3_column_bytes(stmt_, column); }
bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

// BEGIN IMMEDIATE takes the write lock at once; began_ is false when it cannot be had within the
// busy timeout.
Transaction::Transaction(Database& db) : db_(db) { began_ = db_.Exec("BEGIN IMMEDIATE") == SQLITE_OK; }

Transaction::~Transaction() {
  if (began_ && !done_) db_.Exec("ROLLBACK");
}

// done_ is set before COMMIT, so a failed commit is rolled back here rather than again in the
// destructor, and a second Commit returns false.
bool Transaction::Commit() {
  if (!began_ || done_) return false;
  done_ = true;
  if (db_.Exec("COMMIT") == SQLITE_OK) return true;
  db_.Exec("ROLLBACK");
  return false;
}

}  // namespace sqlite
