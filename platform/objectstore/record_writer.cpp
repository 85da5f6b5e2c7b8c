/*
 * Carries out the store's writes as SQL over the database rows, the record rows, one position
 * table per index slot, the rank blocks and the change log. Each sort order of a database lives in
 * one of CEDB_MAXSORTORDER index slots: AssignSlots maps orders to slots, SaveSortOrders stores
 * that mapping, and PlaceAnew refills a slot whose order changed. WriteRecord and DeleteRecord
 * follow one sequence: load the old record and its positions, take the old positions out of the
 * rank counts, change the record row, change the slot entries, count the new positions in and
 * rebalance, then update the database totals and log the change. Every function works from the
 * DatabaseRow it is given and does not read it again from the store.
 */
#include "platform/objectstore/record_writer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/objectstore/rank_blocks.h"
#include "platform/objectstore/record_codec.h"

namespace objectstore::internal {
namespace {

// Slot numbers in ascending order whose slot_used flag is set; every per-slot loop walks this
// list, so slots that hold no order are never touched.
std::vector<int> UsedSlots(const DatabaseRow& db) {
  std::vector<int> slots;
  for (int s = 0; s < CEDB_MAXSORTORDER; ++s)
    if (db.slot_used[s]) slots.push_back(s);
  return slots;
}

// positions is indexed by slot number; LoadRecord fills only the used slots and the rest stay
// empty.
struct StoredRecord {
  CEOID database = 0;
  std::string positions[CEDB_MAXSORTORDER];
  std::string props;
};

// Loads a record of the database with its positions in the used slots.
DWORD LoadRecord(Store& store, const DatabaseRow& db, CEOID record, StoredRecord* out) {
  {
    StatementUse st(store.Stmt("SELECT db, props FROM os_records WHERE oid = ?1"));
    st->Bind(1, std::int64_t{record});
    const int rc = st->Step();
    // An unknown identifier is reported like a record of another database (below), as a bad
    // parameter.
    if (rc == SQLITE_DONE) return ERROR_INVALID_PARAMETER;
    if (rc != SQLITE_ROW) return Store::MapError(rc);
    out->database = static_cast<CEOID>(st->Int(0));
    if (out->database != db.oid) return ERROR_INVALID_PARAMETER;
    out->props = BlobColumn(*st, 1);
  }
  for (int slot : UsedSlots(db)) {
    const DWORD err = store.RecordPosition(db.oid, slot, record, &out->positions[slot]);
    // Every record has a position in every used slot.
    if (err != ERROR_SUCCESS) return err == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_DATA : err;
  }
  return ERROR_SUCCESS;
}

// Writes a record's position in a slot: a new entry, or a changed one that
// must be there (a missing one means the slot disagrees with the records).
DWORD PutPosition(Store& store, CEOID database, int slot, CEOID record, const std::string& position, bool creating) {
  // creating chooses between inserting a new entry and updating the one already there.
  const std::string table = SlotTable(database, slot);
  const std::string sql = creating ? "INSERT INTO " + table + "(oid, position) VALUES(?1, ?2)"
                                   : "UPDATE " + table + " SET position = ?2 WHERE oid = ?1";
  // The first record of a database makes the tables of its slots.
  if (creating && store.SlotMissing(store.Stmt(sql), database, slot)) {
    if (store.db().Exec((SlotTableDdl(database, slot) + ";" + SlotIndexDdl(database, slot)).c_str()) != SQLITE_OK)
      return store.LastError();
  }
  StatementUse st(store.Stmt(sql));
  st->Bind(1, std::int64_t{record}).BindBlob(2, position.data(), position.size());
  if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  // Exactly one row must change; an update that touches none means the record had no entry in this
  // slot.
  return store.db().Changes() == 1 ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

// As in PutPosition, a record with no entry in the slot is reported as ERROR_INVALID_DATA.
DWORD DeletePosition(Store& store, CEOID database, int slot, CEOID record) {
  StatementUse st(store.Stmt("DELETE FROM " + SlotTable(database, slot) + " WHERE oid = ?1"));
  st->Bind(1, std::int64_t{record});
  if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  return store.db().Changes() == 1 ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

// Removes a slot's table and blocks.
DWORD DropSlot(Store& store, CEOID database, int slot) {
  const std::string table = SlotTable(database, slot);
  // Statements the store keeps for this table are let go first, since the table they name is about
  // to go.
  store.ForgetStatements(table);
  // IF EXISTS lets a slot that never got a table be dropped without error, as DeleteDatabase and
  // PlaceAnew do.
  if (store.db().Exec(("DROP TABLE IF EXISTS " + table).c_str()) != SQLITE_OK) return store.LastError();
  return RankBlocks(store, database, slot).Drop();
}

DWORD AppendChange(Store& store, CEOID record, CEOID database, ChangeKind kind) {
  StatementUse st(store.Stmt("INSERT INTO os_changes(oid, db, kind) VALUES(?1, ?2, ?3)"));
  st->Bind(1, std::int64_t{record}).Bind(2, std::int64_t{database}).Bind(3, std::int64_t{static_cast<int>(kind)});
  return store.Run(*st);
}

// The record count and size move by the deltas; max() keeps size from going below 0, so a size of
// 100 with a delta of -150 is stored as 0.
DWORD UpdateTotals(Store& store, CEOID database, std::int64_t record_delta, std::int64_t size_delta) {
  StatementUse st(store.Stmt(
      "UPDATE os_databases SET records = records + ?2, size = max(size + ?3, 0), modified = ?4 WHERE oid = ?1"));
  st->Bind(1, std::int64_t{database}).Bind(2, record_delta).Bind(3, size_delta).Bind(4, static_cast<std::int64_t>(NowTicks()));
  return store.Run(*st);
}

// Chooses the index slots of new sort orders: a slot that already holds an
// order is used again; otherwise a free slot, else the one chosen longest
// ago that the new orders do not need. Returns the slots that must be
// filled with positions.
std::vector<int> AssignSlots(DatabaseRow* row, int sort_count, const SortSpec* sorts) {
  // A database without sort orders keeps its records in identifier order.
  const SortSpec identifier_order{};
  // With no sort orders one order is still wanted: identifier_order, a default SortSpec.
  const int wanted_count = sort_count == 0 ? 1 : sort_count;
  auto wanted = [&](int i) { return sort_count == 0 ? identifier_order : sorts[i]; };
  std::int64_t stamp = 0;
  // New stamps are issued above the highest one held, so stamps keep the order in which slots were
  // chosen.
  for (int s = 0; s < CEDB_MAXSORTORDER; ++s) stamp = std::max(stamp, row->slot_stamp[s]);

  // chosen[i] is the slot of wanted order i, -1 until one is found.
  int chosen[CEDB_MAXSORTORDER] = {-1, -1, -1, -1};
  bool taken[CEDB_MAXSORTORDER] = {};
  // First pass: reuse a used slot already holding the same order; taken stops two equal wanted
  // orders from sharing it, so for sorts {A, A} the second A goes to the next pass.
  for (int i = 0; i < wanted_count; ++i) {
    for (int s = 0; s < CEDB_MAXSORTORDER && chosen[i] < 0; ++s) {
      if (!taken[s] && row->slot_used[s] && row->slot_spec[s] == wanted(i)) {
        chosen[i] = s;
        taken[s] = true;
      }
    }
  }
  std::vector<int> fresh;
  // Second pass: each order still without a slot gets a free one or, failing that, an evicted one.
  for (int i = 0; i < wanted_count; ++i) {
    if (chosen[i] >= 0) continue;
    int pick = -1;
    for (int s = 0; s < CEDB_MAXSORTORDER && pick < 0; ++s)
      if (!taken[s] && !row->slot_used[s]) pick = s;
    if (pick < 0) {
      // Every slot holds an order: the one chosen longest ago gives way.
      for (int s = 0; s < CEDB_MAXSORTORDER; ++s)
        if (!taken[s] && (pick < 0 || row->slot_stamp[s] < row->slot_stamp[pick])) pick = s;
    }
    chosen[i] = pick;
    taken[pick] = true;
    // The slot now holds a different order and its stored positions are stale until refilled; the
    // caller does that for every slot in fresh.
    row->slot_used[pick] = true;
    row->slot_spec[pick] = wanted(i);
    fresh.push_back(pick);
  }
  // Entries past sort_count are reset; with no sort orders the identifier order's slot is not
  // recorded in sort_slot, and ForgetUnusedSlots finds it through SlotFor(0).
  row->sort_count = sort_count;
  for (int i = 0; i < CEDB_MAXSORTORDER; ++i) {
    row->sorts[i] = i < sort_count ? sorts[i] : SortSpec{};
    row->sort_slot[i] = i < sort_count ? chosen[i] : 0;
  }
  // Every chosen slot, reused or new, gets a new stamp: with a highest stamp of 7 and two orders,
  // they get 8 and 9, so slots left unchosen are the first to give way later.
  for (int i = 0; i < wanted_count; ++i) row->slot_stamp[chosen[i]] = ++stamp;
  return fresh;
}

// Writes the row's sort orders and index slots.
DWORD SaveSortOrders(Store& store, const DatabaseRow& row) {
  // Parameters: ?1 the database, ?2 the order count, ?3 to ?14 one (prop, flags, slot) triple per
  // order, ?15 to ?26 one (prop, flags, stamp) triple per slot, ?27 the time.
  StatementUse st(store.Stmt(
      "UPDATE os_databases SET sort_count = ?2,"
      " s0_prop = ?3, s0_flags = ?4, s0_slot = ?5, s1_prop = ?6, s1_flags = ?7, s1_slot = ?8,"
      " s2_prop = ?9, s2_flags = ?10, s2_slot = ?11, s3_prop = ?12, s3_flags = ?13, s3_slot = ?14,"
      " i0_prop = ?15, i0_flags = ?16, i0_stamp = ?17, i1_prop = ?18, i1_flags = ?19, i1_stamp = ?20,"
      " i2_prop = ?21, i2_flags = ?22, i2_stamp = ?23, i3_prop = ?24, i3_flags = ?25, i3_stamp = ?26,"
      " modified = ?27 WHERE oid = ?1"));
  st->Bind(1, std::int64_t{row.oid}).Bind(2, std::int64_t{row.sort_count}).Bind(27, static_cast<std::int64_t>(NowTicks()));
  for (int i = 0; i < CEDB_MAXSORTORDER; ++i) {
    // Order 2, for example, starts at ?9 and fills s2_prop, s2_flags and s2_slot.
    const int p = 3 + 3 * i;
    if (i < row.sort_count) {
      st->Bind(p, std::int64_t{row.sorts[i].propid}).Bind(p + 1, std::int64_t{row.sorts[i].flags});
      st->Bind(p + 2, std::int64_t{row.sort_slot[i]});
    } else {
      // Orders past sort_count, and below unused slots, are stored as NULL.
      st->BindNull(p).BindNull(p + 1).BindNull(p + 2);
    }
  }
  for (int s = 0; s < CEDB_MAXSORTORDER; ++s) {
    const int p = 15 + 3 * s;
    if (row.slot_used[s]) {
      st->Bind(p, std::int64_t{row.slot_spec[s].propid}).Bind(p + 1, std::int64_t{row.slot_spec[s].flags});
      st->Bind(p + 2, row.slot_stamp[s]);
    } else {
      st->BindNull(p).BindNull(p + 1).BindNull(p + 2);
    }
  }
  return store.Run(*st);
}

// Fills a slot with every record's position under the order it now holds,
// and forms its rank blocks: the slot's table is made anew, written in
// identifier order by one statement, and its index built in one pass.
DWORD PlaceAnew(Store& store, const DatabaseRow& db, int slot) {
  // Dropping first removes the positions and blocks kept under the slot's previous order; the
  // table is then made without its index.
  if (const DWORD err = DropSlot(store, db.oid, slot); err != ERROR_SUCCESS) return err;
  const std::string table = SlotTable(db.oid, slot);
  if (store.db().Exec(SlotTableDdl(db.oid, slot).c_str()) != SQLITE_OK) return store.LastError();
  std::int64_t all_records = 0;
  {
    // SQLite's total() yields a floating-point value, 0.0 when no rows match, hence the read as a
    // double.
    StatementUse st(store.Stmt("SELECT total(records) FROM os_databases"));
    if (st->Step() == SQLITE_ROW) all_records = static_cast<std::int64_t>(st->Double(0));
  }
  {
    // A database that holds most of the store's records is read in file
    // order; a smaller one through the index on databases.
    const bool most = db.records > 0 && static_cast<std::int64_t>(db.records) * 2 >= all_records;
    // os_sort_position is called for each row with its props, the slot's property and flags, and
    // its identifier.
    StatementUse st(store.Stmt(
        "INSERT INTO " + table + "(oid, position) SELECT oid, os_sort_position(props, ?2, ?3, oid) FROM os_records" +
        (most ? " NOT INDEXED" : "") + " WHERE db = ?1 ORDER BY oid"));
    st->Bind(1, std::int64_t{db.oid}).Bind(2, std::int64_t{db.slot_spec[slot].propid});
    st->Bind(3, std::int64_t{db.slot_spec[slot].flags});
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  }
  // The index is made after the bulk insert, in one pass, and the rank blocks are then rebuilt
  // from the filled table.
  if (store.db().Exec(SlotIndexDdl(db.oid, slot).c_str()) != SQLITE_OK) return store.LastError();
  return RankBlocks(store, db.oid, slot).Rebuild();
}

}  // namespace

DWORD CreateDatabase(Store& store, std::u16string_view name, DWORD type, int sort_count, const SortSpec* sorts,
                     CEOID* oid) {
  DatabaseRow existing;
  // Only ERROR_FILE_NOT_FOUND means the name is free; any other failure of the lookup is returned
  // as is.
  const DWORD found = store.FindDatabase(name, &existing);
  if (found == ERROR_SUCCESS) return ERROR_ALREADY_EXISTS;
  if (found != ERROR_FILE_NOT_FOUND) return found;
  if (const DWORD err = store.AllocateOid(oid); err != ERROR_SUCCESS) return err;
  DatabaseRow row;
  row.oid = *oid;
  row.name = std::u16string(name);
  row.type = type;
  row.modified = NowTicks();
  // On a blank row every slot is free and there are no records yet, so the returned slots need no
  // filling.
  AssignSlots(&row, sort_count, sorts);
  // The row is inserted with no sort orders; SaveSortOrders then writes them with the same update
  // ReplaceSortOrders uses.
  StatementUse st(store.Stmt("INSERT INTO os_databases(oid, name, folded, type, sort_count) VALUES(?1, ?2, ?3, ?4, 0)"));
  const std::string name_bytes = NameBytes(name);
  const std::string folded = FoldedNameBytes(name);
  st->Bind(1, std::int64_t{*oid}).BindBlob(2, name_bytes.data(), name_bytes.size()).BindBlob(3, folded.data(), folded.size());
  st->Bind(4, std::int64_t{type});
  if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  return SaveSortOrders(store, row);
}

DWORD WriteRecord(Store& store, const DatabaseRow& db, CEOID record, const CEPROPVAL* values, std::size_t count,
                  CEOID* written, ChangeKind* kind) {
  StoredRecord old;
  std::vector<PropView> old_props;
  // For a new record old stays empty, so old_props is empty and the size delta below is the whole
  // new size.
  if (record != 0) {
    if (const DWORD err = LoadRecord(store, db, record, &old); err != ERROR_SUCCESS) return err;
    // A stored record that fails to parse is corrupt data; a merged record that fails (below)
    // comes from the caller's values.
    if (!ParseRecord(reinterpret_cast<const std::uint8_t*>(old.props.data()), old.props.size(), &old_props))
      return ERROR_INVALID_DATA;
  }
  // The values must already pass IsStorableValue, as MergeRecord requires; old_props points into
  // old.props, which lives to the end of the function.
  const std::string merged = MergeRecord(old_props, values, count);
  std::vector<PropView> new_props;
  if (!ParseRecord(reinterpret_cast<const std::uint8_t*>(merged.data()), merged.size(), &new_props))
    return ERROR_INVALID_PARAMETER;
  const bool creating = record == 0;
  // The identifier is allocated only after the merged record parsed, so a rejected write takes
  // none.
  if (creating) {
    if (const DWORD err = store.AllocateOid(&record); err != ERROR_SUCCESS) return err;
  }
  std::string positions[CEDB_MAXSORTORDER];
  // Positions end with the record's identifier as the tie, so they are made only once the
  // identifier is known.
  for (int slot : UsedSlots(db))
    positions[slot] = PositionOfRecord(db.slot_spec[slot], new_props, record);

  if (!creating) {
    // Count the old entries out before the row changes.
    for (int slot : UsedSlots(db)) {
      // A slot whose position is unchanged is skipped in all three loops: its entry and counts
      // stay as they were.
      if (old.positions[slot] == positions[slot]) continue;
      RankBlocks blocks(store, db.oid, slot);
      if (const DWORD err = blocks.Adjust(old.positions[slot], -1); err != ERROR_SUCCESS) return err;
    }
  }

  {
    // The update also matches the database, which LoadRecord has checked.
    StatementUse st(store.Stmt(creating ? "INSERT INTO os_records(oid, db, props) VALUES(?1, ?2, ?3)"
                                        : "UPDATE os_records SET props = ?3 WHERE oid = ?1 AND db = ?2"));
    st->Bind(1, std::int64_t{record}).Bind(2, std::int64_t{db.oid});
    st->BindBlob(3, merged.data(), merged.size());
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  }
  for (int slot : UsedSlots(db)) {
    if (!creating && old.positions[slot] == positions[slot]) continue;
    if (const DWORD err = PutPosition(store, db.oid, slot, record, positions[slot], creating); err != ERROR_SUCCESS)
      return err;
  }

  for (int slot : UsedSlots(db)) {
    if (!creating && old.positions[slot] == positions[slot]) continue;
    RankBlocks blocks(store, db.oid, slot);
    // The new position is counted in, then blocks are rebalanced around it and, for a changed
    // record, around the old one, once both entries are in place.
    if (const DWORD err = blocks.Adjust(positions[slot], +1); err != ERROR_SUCCESS) return err;
    if (const DWORD err = blocks.Rebalance(positions[slot]); err != ERROR_SUCCESS) return err;
    if (!creating) {
      if (const DWORD err = blocks.Rebalance(old.positions[slot]); err != ERROR_SUCCESS) return err;
    }
  }

  // For example props growing from 40 to 64 bytes gives +24.
  const std::int64_t size_delta = static_cast<std::int64_t>(merged.size()) - static_cast<std::int64_t>(old.props.size());
  if (const DWORD err = UpdateTotals(store, db.oid, creating ? 1 : 0, size_delta); err != ERROR_SUCCESS) return err;
  *kind = creating ? ChangeKind::kCreated : ChangeKind::kChanged;
  if (const DWORD err = AppendChange(store, record, db.oid, *kind); err != ERROR_SUCCESS) return err;
  *written = record;
  return ERROR_SUCCESS;
}

DWORD DeleteRecord(Store& store, const DatabaseRow& db, CEOID record) {
  StoredRecord old;
  // Steps mirror WriteRecord: count the old positions out, delete the row and its slot entries,
  // then rebalance.
  if (const DWORD err = LoadRecord(store, db, record, &old); err != ERROR_SUCCESS) return err;
  for (int slot : UsedSlots(db)) {
    RankBlocks blocks(store, db.oid, slot);
    if (const DWORD err = blocks.Adjust(old.positions[slot], -1); err != ERROR_SUCCESS) return err;
  }
  {
    // The record's database was checked by LoadRecord, so the identifier alone selects it.
    StatementUse st(store.Stmt("DELETE FROM os_records WHERE oid = ?1"));
    st->Bind(1, std::int64_t{record});
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  }
  for (int slot : UsedSlots(db))
    if (const DWORD err = DeletePosition(store, db.oid, slot, record); err != ERROR_SUCCESS) return err;
  for (int slot : UsedSlots(db)) {
    RankBlocks blocks(store, db.oid, slot);
    if (const DWORD err = blocks.Rebalance(old.positions[slot]); err != ERROR_SUCCESS) return err;
  }
  // The database loses one record and the whole size of its stored props.
  if (const DWORD err = UpdateTotals(store, db.oid, -1, -static_cast<std::int64_t>(old.props.size()));
      err != ERROR_SUCCESS)
    return err;
  return AppendChange(store, record, db.oid, ChangeKind::kDeleted);
}

DWORD DeleteDatabase(Store& store, const DatabaseRow& db) {
  // The log entries are made first, since they are selected from the records the next step
  // deletes; ORDER BY oid logs them in identifier order.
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
  // Every slot is dropped, used or not; absent tables pass through IF EXISTS. No totals are
  // updated, as the database row is already gone.
  for (int slot = 0; slot < CEDB_MAXSORTORDER; ++slot)
    if (const DWORD err = DropSlot(store, db.oid, slot); err != ERROR_SUCCESS) return err;
  return ERROR_SUCCESS;
}

DWORD ReplaceSortOrders(Store& store, const DatabaseRow& db, int sort_count, const SortSpec* sorts) {
  // The caller's row is left as it was; the store gets the updated copy.
  DatabaseRow updated = db;
  const std::vector<int> fresh = AssignSlots(&updated, sort_count, sorts);
  if (const DWORD err = SaveSortOrders(store, updated); err != ERROR_SUCCESS) return err;
  // Only slots in fresh are refilled; a reused slot already holds positions under the same order.
  for (int slot : fresh)
    if (const DWORD err = PlaceAnew(store, updated, slot); err != ERROR_SUCCESS) return err;
  return ERROR_SUCCESS;
}

DWORD ForgetUnusedSlots(Store& store, const DatabaseRow& db) {
  DatabaseRow updated = db;
  bool needed[CEDB_MAXSORTORDER] = {};
  // A slot is kept when an order uses it or, with no sort orders, when it is the slot SlotFor(0)
  // returns.
  for (int i = 0; i < db.sort_count; ++i) needed[db.sort_slot[i]] = true;
  if (const int identifier_slot = db.SlotFor(0); db.sort_count == 0 && identifier_slot >= 0) needed[identifier_slot] = true;
  for (int slot = 0; slot < CEDB_MAXSORTORDER; ++slot) {
    if (!db.slot_used[slot] || needed[slot]) continue;
    if (const DWORD err = DropSlot(store, db.oid, slot); err != ERROR_SUCCESS) return err;
    // The slot's spec stays in the copy, but SaveSortOrders writes NULL for every unused slot.
    updated.slot_used[slot] = false;
    updated.slot_stamp[slot] = 0;
  }
  return SaveSortOrders(store, updated);
}

}  // namespace objectstore::internal
