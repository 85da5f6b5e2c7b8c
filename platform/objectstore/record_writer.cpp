#include "platform/objectstore/record_writer.h"

#include <vector>

#include "platform/objectstore/rank_blocks.h"
#include "platform/objectstore/record_codec.h"

namespace objectstore::internal {
namespace {

struct StoredRecord {
  CEOID database = 0;
  SortKey keys[CEDB_MAXSORTORDER];
  std::string props;
};

DWORD LoadRecord(Store& store, const DatabaseRow& db, CEOID record, StoredRecord* out) {
  StatementUse st(store.Stmt("SELECT db, r0, k0, r1, k1, r2, k2, r3, k3, props FROM os_records WHERE oid = ?1"));
  st->Bind(1, std::int64_t{record});
  const int rc = st->Step();
  if (rc == SQLITE_DONE) return ERROR_INVALID_PARAMETER;
  if (rc != SQLITE_ROW) return Store::MapError(rc);
  out->database = static_cast<CEOID>(st->Int(0));
  if (out->database != db.oid) return ERROR_INVALID_PARAMETER;
  for (int slot = 0; slot < db.SlotCount(); ++slot)
    out->keys[slot] = KeyFromColumns(*st, 1 + 2 * slot, 2 + 2 * slot, db.SlotSpec(slot));
  const int n = st->BlobSize(9);
  if (n > 0) out->props.assign(static_cast<const char*>(st->BlobData(9)), static_cast<std::size_t>(n));
  return ERROR_SUCCESS;
}

DWORD AppendChange(Store& store, CEOID record, CEOID database, ChangeKind kind) {
  StatementUse st(store.Stmt("INSERT INTO os_changes(oid, db, kind) VALUES(?1, ?2, ?3)"));
  st->Bind(1, std::int64_t{record}).Bind(2, std::int64_t{database}).Bind(3, std::int64_t{static_cast<int>(kind)});
  return store.Run(*st);
}

DWORD UpdateTotals(Store& store, CEOID database, std::int64_t record_delta, std::int64_t size_delta) {
  StatementUse st(store.Stmt(
      "UPDATE os_databases SET records = records + ?2, size = max(size + ?3, 0), modified = ?4 WHERE oid = ?1"));
  st->Bind(1, std::int64_t{database}).Bind(2, record_delta).Bind(3, size_delta).Bind(4, static_cast<std::int64_t>(NowTicks()));
  return store.Run(*st);
}

// Binds the four slots' columns from parameter `first` on (rank, key per
// slot; NULL for slots the database does not use).
void BindSlots(sqlite::Statement& st, int first, const DatabaseRow& db, const SortKey* keys) {
  for (int slot = 0; slot < CEDB_MAXSORTORDER; ++slot) {
    const int index = first + 2 * slot;
    if (slot < db.SlotCount()) {
      BindKey(st, index, keys[slot]);
    } else {
      st.BindNull(index);
      st.BindNull(index + 1);
    }
  }
}

}  // namespace

DWORD CreateDatabase(Store& store, std::u16string_view name, DWORD type, int sort_count, const SortSpec* sorts,
                     CEOID* oid) {
  DatabaseRow existing;
  const DWORD found = store.FindDatabase(name, &existing);
  if (found == ERROR_SUCCESS) return ERROR_ALREADY_EXISTS;
  if (found != ERROR_FILE_NOT_FOUND) return found;
  if (const DWORD err = store.AllocateOid(oid); err != ERROR_SUCCESS) return err;
  StatementUse st(store.Stmt(
      "INSERT INTO os_databases(oid, name, folded, type, sort_count, s0_prop, s0_flags, s1_prop, s1_flags,"
      " s2_prop, s2_flags, s3_prop, s3_flags, records, size, modified)"
      " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, 0, ?14)"));
  const std::string name_bytes = NameBytes(name);
  const std::string folded = FoldedNameBytes(name);
  st->Bind(1, std::int64_t{*oid}).BindBlob(2, name_bytes.data(), name_bytes.size()).BindBlob(3, folded.data(), folded.size());
  st->Bind(4, std::int64_t{type}).Bind(5, std::int64_t{sort_count}).Bind(14, static_cast<std::int64_t>(NowTicks()));
  for (int i = 0; i < CEDB_MAXSORTORDER; ++i) {
    if (i < sort_count) {
      st->Bind(6 + 2 * i, std::int64_t{sorts[i].propid}).Bind(7 + 2 * i, std::int64_t{sorts[i].flags});
    } else {
      st->BindNull(6 + 2 * i).BindNull(7 + 2 * i);
    }
  }
  return store.Run(*st);
}

DWORD WriteRecord(Store& store, const DatabaseRow& db, CEOID record, const CEPROPVAL* values, std::size_t count,
                  CEOID* written, ChangeKind* kind) {
  StoredRecord old;
  std::vector<PropView> old_props;
  if (record != 0) {
    if (const DWORD err = LoadRecord(store, db, record, &old); err != ERROR_SUCCESS) return err;
    if (!ParseRecord(reinterpret_cast<const std::uint8_t*>(old.props.data()), old.props.size(), &old_props))
      return ERROR_INVALID_DATA;
  }
  const std::string merged = MergeRecord(old_props, values, count);
  std::vector<PropView> new_props;
  if (!ParseRecord(reinterpret_cast<const std::uint8_t*>(merged.data()), merged.size(), &new_props))
    return ERROR_INVALID_PARAMETER;
  SortKey keys[CEDB_MAXSORTORDER];
  for (int slot = 0; slot < db.SlotCount(); ++slot) keys[slot] = KeyOfRecord(db.SlotSpec(slot), new_props);

  const bool creating = record == 0;
  if (creating) {
    if (const DWORD err = store.AllocateOid(&record); err != ERROR_SUCCESS) return err;
  } else {
    // Count the old entries out before the row changes.
    for (int slot = 0; slot < db.SlotCount(); ++slot) {
      if (old.keys[slot] == keys[slot]) continue;
      RankBlocks blocks(store, db.oid, slot, db.SlotSpec(slot));
      if (const DWORD err = blocks.Adjust(SlotEntry{old.keys[slot], record}, -1); err != ERROR_SUCCESS) return err;
    }
  }

  {
    StatementUse st(store.Stmt(
        creating ? "INSERT INTO os_records(oid, db, tie, r0, k0, r1, k1, r2, k2, r3, k3, props)"
                   " VALUES(?1, ?2, ?1, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"
                 : "UPDATE os_records SET r0 = ?3, k0 = ?4, r1 = ?5, k1 = ?6, r2 = ?7, k2 = ?8, r3 = ?9, k3 = ?10,"
                   " props = ?11 WHERE oid = ?1 AND db = ?2"));
    st->Bind(1, std::int64_t{record}).Bind(2, std::int64_t{db.oid});
    BindSlots(*st, 3, db, keys);
    st->BindBlob(11, merged.data(), merged.size());
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  }

  for (int slot = 0; slot < db.SlotCount(); ++slot) {
    if (!creating && old.keys[slot] == keys[slot]) continue;
    RankBlocks blocks(store, db.oid, slot, db.SlotSpec(slot));
    const SlotEntry entry{keys[slot], record};
    if (const DWORD err = blocks.Adjust(entry, +1); err != ERROR_SUCCESS) return err;
    if (const DWORD err = blocks.Rebalance(entry); err != ERROR_SUCCESS) return err;
    if (!creating) {
      if (const DWORD err = blocks.Rebalance(SlotEntry{old.keys[slot], record}); err != ERROR_SUCCESS) return err;
    }
  }

  const std::int64_t size_delta = static_cast<std::int64_t>(merged.size()) - static_cast<std::int64_t>(old.props.size());
  if (const DWORD err = UpdateTotals(store, db.oid, creating ? 1 : 0, size_delta); err != ERROR_SUCCESS) return err;
  *kind = creating ? ChangeKind::kCreated : ChangeKind::kChanged;
  if (const DWORD err = AppendChange(store, record, db.oid, *kind); err != ERROR_SUCCESS) return err;
  *written = record;
  return ERROR_SUCCESS;
}

DWORD DeleteRecord(Store& store, const DatabaseRow& db, CEOID record) {
  StoredRecord old;
  if (const DWORD err = LoadRecord(store, db, record, &old); err != ERROR_SUCCESS) return err;
  for (int slot = 0; slot < db.SlotCount(); ++slot) {
    RankBlocks blocks(store, db.oid, slot, db.SlotSpec(slot));
    if (const DWORD err = blocks.Adjust(SlotEntry{old.keys[slot], record}, -1); err != ERROR_SUCCESS) return err;
  }
  {
    StatementUse st(store.Stmt("DELETE FROM os_records WHERE oid = ?1"));
    st->Bind(1, std::int64_t{record});
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  }
  for (int slot = 0; slot < db.SlotCount(); ++slot) {
    RankBlocks blocks(store, db.oid, slot, db.SlotSpec(slot));
    if (const DWORD err = blocks.Rebalance(SlotEntry{old.keys[slot], record}); err != ERROR_SUCCESS) return err;
  }
  if (const DWORD err = UpdateTotals(store, db.oid, -1, -static_cast<std::int64_t>(old.props.size()));
      err != ERROR_SUCCESS)
    return err;
  return AppendChange(store, record, db.oid, ChangeKind::kDeleted);
}

DWORD DeleteDatabase(Store& store, const DatabaseRow& db) {
  const char* steps[] = {
      "INSERT INTO os_changes(oid, db, kind) SELECT oid, db, 3 FROM os_records WHERE db = ?1 ORDER BY oid",
      "DELETE FROM os_records WHERE db = ?1",
      "DELETE FROM os_blocks WHERE db = ?1",
      "DELETE FROM os_databases WHERE oid = ?1",
  };
  for (const char* sql : steps) {
    StatementUse st(store.Stmt(sql));
    st->Bind(1, std::int64_t{db.oid});
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  }
  return ERROR_SUCCESS;
}

DWORD ReplaceSortOrders(Store& store, const DatabaseRow& db, int sort_count, const SortSpec* sorts) {
  DatabaseRow updated = db;
  updated.sort_count = sort_count;
  for (int i = 0; i < CEDB_MAXSORTORDER; ++i) updated.sorts[i] = i < sort_count ? sorts[i] : SortSpec{};
  {
    StatementUse st(store.Stmt(
        "UPDATE os_databases SET sort_count = ?2, s0_prop = ?3, s0_flags = ?4, s1_prop = ?5, s1_flags = ?6,"
        " s2_prop = ?7, s2_flags = ?8, s3_prop = ?9, s3_flags = ?10, modified = ?11 WHERE oid = ?1"));
    st->Bind(1, std::int64_t{db.oid}).Bind(2, std::int64_t{sort_count}).Bind(11, static_cast<std::int64_t>(NowTicks()));
    for (int i = 0; i < CEDB_MAXSORTORDER; ++i) {
      if (i < sort_count) {
        st->Bind(3 + 2 * i, std::int64_t{sorts[i].propid}).Bind(4 + 2 * i, std::int64_t{sorts[i].flags});
      } else {
        st->BindNull(3 + 2 * i).BindNull(4 + 2 * i);
      }
    }
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  }
  {
    // Every record keyed anew inside SQLite; an unused slot gets NULLs.
    StatementUse st(store.Stmt(
        "UPDATE os_records SET"
        " r0 = os_sort_rank(props, ?2, ?3), k0 = os_sort_key(props, ?2, ?3),"
        " r1 = os_sort_rank(props, ?4, ?5), k1 = os_sort_key(props, ?4, ?5),"
        " r2 = os_sort_rank(props, ?6, ?7), k2 = os_sort_key(props, ?6, ?7),"
        " r3 = os_sort_rank(props, ?8, ?9), k3 = os_sort_key(props, ?8, ?9) WHERE db = ?1"));
    st->Bind(1, std::int64_t{db.oid});
    for (int slot = 0; slot < CEDB_MAXSORTORDER; ++slot) {
      if (slot < updated.SlotCount()) {
        const SortSpec spec = updated.SlotSpec(slot);
        st->Bind(2 + 2 * slot, std::int64_t{spec.propid}).Bind(3 + 2 * slot, std::int64_t{spec.flags});
      } else {
        st->BindNull(2 + 2 * slot).BindNull(3 + 2 * slot);
      }
    }
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  }
  for (int slot = 0; slot < CEDB_MAXSORTORDER; ++slot) {
    RankBlocks blocks(store, db.oid, slot, updated.SlotSpec(slot));
    const DWORD err = slot < updated.SlotCount() ? blocks.Rebuild() : blocks.Drop();
    if (err != ERROR_SUCCESS) return err;
  }
  return ERROR_SUCCESS;
}

}  // namespace objectstore::internal
