/*
 * Keeps the manager's sync state in a SQLite file. There is one partnership row per device key
 * holding its id, partner bit and folder bytes. Alongside it are that partnership's pairs of
 * device oid and desktop item bytes, at most one pending transfer, and a set of unpaired item
 * bytes. The folder, pair, pending and snapshot methods all work on the partnership in row_.
 * BeginTransfer and EndTransfer each make their several writes inside one transaction that is
 * committed only when every step succeeded. A pending row left behind by a cut run can therefore
 * be read back by Pending in the next run.
 */
#include "sync/manager/partnership_state.h"

#include <cstdio>
#include <random>

namespace sync_manager {
namespace {

// A file that records any other version is refused in InitSchema rather than read.
constexpr int kSchemaVersion = 1;

// pending takes the partnership as its primary key, which allows one transfer per partnership at a
// time. folder defaults to an empty blob, so a new partnership starts with an empty folder.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS partnership(
  row INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  device_key TEXT NOT NULL UNIQUE,
  partner_bit INTEGER NOT NULL CHECK(partner_bit IN (1, 2)),
  folder BLOB NOT NULL DEFAULT x'');
CREATE TABLE IF NOT EXISTS pair(
  partnership INTEGER NOT NULL REFERENCES partnership(row),
  oid INTEGER NOT NULL,
  item BLOB NOT NULL,
  PRIMARY KEY(partnership, oid));
CREATE TABLE IF NOT EXISTS pending(
  partnership INTEGER PRIMARY KEY REFERENCES partnership(row),
  kind INTEGER NOT NULL CHECK(kind IN (1, 2, 3)),
  oid INTEGER NOT NULL,
  item BLOB NOT NULL,
  conflict BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS unpaired(
  partnership INTEGER NOT NULL REFERENCES partnership(row),
  item BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS unpaired_by_partnership ON unpaired(partnership);
)";

// The value comes from two draws, one shifted into the high half. It is printed as 16 uppercase
// hex digits, and the 17th byte holds the NUL.
std::string NewPartnershipId() {
  std::random_device random;
  const std::uint64_t value = (std::uint64_t{random()} << 32) | random();
  char text[17];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(value));
  return text;
}

// The column order has to match the SELECT lists in Find and All: row, id, device_key,
// partner_bit.
Partnership PartnershipFrom(const sqlite::Statement& st) {
  Partnership p;
  p.row = st.Int(0);
  p.id = st.Text(1);
  p.device_key = st.Text(2);
  p.partner_bit = static_cast<UINT>(st.Int(3));
  return p;
}

// Checking Ok first means a statement that failed to prepare is never stepped and simply counts as
// failed.
bool Done(sqlite::Statement& st) { return st.Ok() && st.Step() == SQLITE_DONE; }

}  // namespace

std::filesystem::path PartnershipState::FileIn(const std::filesystem::path& desktop_root) {
  return desktop_root / "sync" / "partnerships.db";
}

std::unique_ptr<PartnershipState> PartnershipState::Open(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  // An error here is ignored. If the directory could not be made, the Open below fails and reports
  // it.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::unique_ptr<PartnershipState> state(new PartnershipState());
  if (!state->db_.Open(file)) {
    if (error != nullptr) *error = "cannot open " + file.string() + ": " + state->db_.LastMessage();
    return nullptr;
  }
  if (!state->InitSchema(error)) return nullptr;
  return state;
}

// Table creation, and then either the version check or the version insert, all run inside one
// transaction that is committed only on the last line.
bool PartnershipState::InitSchema(std::string* error) {
  sqlite::Transaction tx(db_);
  if (!tx.Began() || db_.Exec(kSchema) != SQLITE_OK) {
    if (error != nullptr) *error = "cannot set up the sync state: " + db_.LastMessage();
    return false;
  }
  sqlite::Statement version(db_, "SELECT value FROM meta WHERE key = 'schema'");
  if (version.Ok() && version.Step() == SQLITE_ROW) {
    if (version.Int(0) != kSchemaVersion) {
      if (error != nullptr)
        *error = "the sync state has format " + std::to_string(version.Int(0)) + ", this program reads " +
                 std::to_string(kSchemaVersion);
      return false;
    }
  } else {
    sqlite::Statement set(db_, "INSERT INTO meta(key, value) VALUES('schema', ?1)");
    set.Bind(1, std::int64_t{kSchemaVersion});
    if (!Done(set)) {
      if (error != nullptr) *error = "cannot set up the sync state: " + db_.LastMessage();
      return false;
    }
  }
  return tx.Commit();
}

// device_key is UNIQUE, so at most one row can match.
std::optional<Partnership> PartnershipState::Find(const std::string& device_key) {
  sqlite::Statement st(db_, "SELECT row, id, device_key, partner_bit FROM partnership WHERE device_key = ?1");
  st.Bind(1, device_key);
  if (!st.Ok() || st.Step() != SQLITE_ROW) return std::nullopt;
  return PartnershipFrom(st);
}

std::vector<Partnership> PartnershipState::All() {
  std::vector<Partnership> all;
  sqlite::Statement st(db_, "SELECT row, id, device_key, partner_bit FROM partnership ORDER BY row");
  while (st.Ok() && st.Step() == SQLITE_ROW) all.push_back(PartnershipFrom(st));
  return all;
}

// A duplicate device key, or an id that collides, breaks a UNIQUE constraint. The insert then
// fails and the result is nullopt.
std::optional<Partnership> PartnershipState::Create(const std::string& device_key, UINT partner_bit) {
  Partnership p;
  p.id = NewPartnershipId();
  p.device_key = device_key;
  p.partner_bit = partner_bit;
  sqlite::Statement st(db_, "INSERT INTO partnership(id, device_key, partner_bit) VALUES(?1, ?2, ?3)");
  st.Bind(1, p.id).Bind(2, device_key).Bind(3, std::int64_t{partner_bit});
  if (!Done(st)) return std::nullopt;
  p.row = db_.LastInsertRowId();
  return p;
}

bool PartnershipState::SetPartnerBit(std::int64_t row, UINT partner_bit) {
  sqlite::Statement st(db_, "UPDATE partnership SET partner_bit = ?2 WHERE row = ?1");
  st.Bind(1, row).Bind(2, std::int64_t{partner_bit});
  return Done(st);
}

// When the row cannot be read, the result is empty, which is the same as a new folder.
Bytes PartnershipState::Folder() {
  sqlite::Statement st(db_, "SELECT folder FROM partnership WHERE row = ?1");
  st.Bind(1, row_);
  if (!st.Ok() || st.Step() != SQLITE_ROW) return {};
  return st.Blob(0);
}

bool PartnershipState::SaveFolder(const Bytes& bytes) {
  sqlite::Statement st(db_, "UPDATE partnership SET folder = ?2 WHERE row = ?1");
  st.Bind(1, row_).BindBlob(2, bytes.data(), bytes.size());
  return Done(st);
}

std::vector<StoredPair> PartnershipState::Pairs() {
  std::vector<StoredPair> pairs;
  sqlite::Statement st(db_, "SELECT oid, item FROM pair WHERE partnership = ?1 ORDER BY oid");
  st.Bind(1, row_);
  while (st.Ok() && st.Step() == SQLITE_ROW) pairs.push_back({static_cast<DWORD>(st.Int(0)), st.Blob(1)});
  return pairs;
}

bool PartnershipState::SavePair(const StoredPair& pair) {
  // The key is (partnership, oid), so saving an oid that is already stored replaces its item
  // bytes.
  sqlite::Statement st(db_, "INSERT OR REPLACE INTO pair(partnership, oid, item) VALUES(?1, ?2, ?3)");
  st.Bind(1, row_).Bind(2, std::int64_t{pair.oid}).BindBlob(3, pair.item.data(), pair.item.size());
  return Done(st);
}

bool PartnershipState::DropPair(DWORD oid) {
  sqlite::Statement st(db_, "DELETE FROM pair WHERE partnership = ?1 AND oid = ?2");
  st.Bind(1, row_).Bind(2, std::int64_t{oid});
  return Done(st);
}

// The primary key means there is at most one row to read.
std::optional<PendingTransfer> PartnershipState::Pending() {
  sqlite::Statement st(db_, "SELECT kind, oid, item, conflict FROM pending WHERE partnership = ?1");
  st.Bind(1, row_);
  if (!st.Ok() || st.Step() != SQLITE_ROW) return std::nullopt;
  PendingTransfer t;
  t.kind = static_cast<PendingTransfer::Kind>(st.Int(0));
  t.oid = static_cast<DWORD>(st.Int(1));
  t.item = st.Blob(2);
  t.conflict = st.Blob(3);
  return t;
}

// Dropping the old pair, noting the unpaired item and recording the pending transfer happen in one
// transaction. A failure at any step returns before the Commit.
bool PartnershipState::BeginTransfer(const PendingTransfer& transfer, std::optional<DWORD> drop_pair,
                                     const Bytes* unpaired) {
  sqlite::Transaction tx(db_);
  if (!tx.Began()) return false;
  if (drop_pair && !DropPair(*drop_pair)) return false;
  if (unpaired != nullptr) {
    sqlite::Statement add(db_, "INSERT INTO unpaired(partnership, item) VALUES(?1, ?2)");
    add.Bind(1, row_).BindBlob(2, unpaired->data(), unpaired->size());
    if (!Done(add)) return false;
  }
  sqlite::Statement st(db_,
                       "INSERT OR REPLACE INTO pending(partnership, kind, oid, item, conflict) VALUES(?1, ?2, ?3, ?4, ?5)");
  // kind is stored as its integer value, which the schema limits to 1, 2 or 3.
  st.Bind(1, row_).Bind(2, std::int64_t{static_cast<int>(transfer.kind)}).Bind(3, std::int64_t{transfer.oid});
  st.BindBlob(4, transfer.item.data(), transfer.item.size()).BindBlob(5, transfer.conflict.data(), transfer.conflict.size());
  if (!Done(st)) return false;
  return tx.Commit();
}

// The pair is saved and the pending row removed together. With no pair given, the transfer only
// ends.
bool PartnershipState::EndTransfer(const std::optional<StoredPair>& pair) {
  sqlite::Transaction tx(db_);
  if (!tx.Began()) return false;
  if (pair && !SavePair(*pair)) return false;
  sqlite::Statement st(db_, "DELETE FROM pending WHERE partnership = ?1");
  st.Bind(1, row_);
  if (!Done(st)) return false;
  return tx.Commit();
}

std::vector<Bytes> PartnershipState::Snapshot() {
  std::vector<Bytes> items;
  sqlite::Statement st(db_, "SELECT item FROM unpaired WHERE partnership = ?1");
  st.Bind(1, row_);
  while (st.Ok() && st.Step() == SQLITE_ROW) items.push_back(st.Blob(0));
  return items;
}

// The snapshot is replaced whole, not merged. An empty list leaves this partnership with no
// unpaired rows.
bool PartnershipState::SaveSnapshot(const std::vector<Bytes>& items) {
  sqlite::Transaction tx(db_);
  if (!tx.Began()) return false;
  sqlite::Statement clear(db_, "DELETE FROM unpaired WHERE partnership = ?1");
  clear.Bind(1, row_);
  if (!Done(clear)) return false;
  sqlite::Statement add(db_, "INSERT INTO unpaired(partnership, item) VALUES(?1, ?2)");
  for (const Bytes& item : items) {
    add.Bind(1, row_).BindBlob(2, item.data(), item.size());
    if (!Done(add)) return false;
    // Reset allows the same insert statement to be bound and run again for the next item.
    add.Reset();
  }
  return tx.Commit();
}

// This runs as a single statement, without the transaction that SaveSnapshot uses.
bool PartnershipState::ClearSnapshot() {
  sqlite::Statement st(db_, "DELETE FROM unpaired WHERE partnership = ?1");
  st.Bind(1, row_);
  return Done(st);
}

}  // namespace sync_manager
