#include "platform/objectstore/rank_blocks.h"

#include <vector>

namespace objectstore::internal {

SlotEntry FirstBlockStart() {
  SlotEntry e;
  e.key.rank = -1;
  return e;
}

std::string RankBlocks::Col(const char* base) const { return std::string(base) + std::to_string(slot_); }

RankBlocks::Block RankBlocks::ReadBlock(const sqlite::Statement& st, int first_column) const {
  Block b;
  b.start.key = KeyFromColumns(st, first_column, first_column + 1, spec_);
  b.start.tie = static_cast<CEOID>(st.Int(first_column + 2));
  b.count = st.Int(first_column + 3);
  return b;
}

void RankBlocks::BindStart(sqlite::Statement& st, int first_index, const SlotEntry& entry) const {
  BindKey(st, first_index, entry.key);
  st.Bind(first_index + 2, std::int64_t{entry.tie});
}

DWORD RankBlocks::ContainingBlock(const SlotEntry& entry, Block* out) {
  StatementUse st(store_.Stmt(
      "SELECT r, k, tie, count FROM os_blocks WHERE db = ?1 AND slot = ?2 AND (r, k, tie) <= (?3, ?4, ?5)"
      " ORDER BY r DESC, k DESC, tie DESC LIMIT 1"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
  BindStart(*st, 3, entry);
  const int rc = st->Step();
  if (rc == SQLITE_ROW) {
    *out = ReadBlock(*st, 0);
    return ERROR_SUCCESS;
  }
  if (rc != SQLITE_DONE) return Store::MapError(rc);
  // No block yet: the slot starts with its first block, empty.
  st->Reset();
  if (const DWORD err = InsertBlock(FirstBlockStart(), 0); err != ERROR_SUCCESS) return err;
  *out = Block{FirstBlockStart(), 0};
  return ERROR_SUCCESS;
}

DWORD RankBlocks::NeighbourBlock(const Block& block, bool after, std::optional<Block>* out) {
  StatementUse st(store_.Stmt(after ? "SELECT r, k, tie, count FROM os_blocks WHERE db = ?1 AND slot = ?2"
                                      " AND (r, k, tie) > (?3, ?4, ?5) ORDER BY r, k, tie LIMIT 1"
                                    : "SELECT r, k, tie, count FROM os_blocks WHERE db = ?1 AND slot = ?2"
                                      " AND (r, k, tie) < (?3, ?4, ?5) ORDER BY r DESC, k DESC, tie DESC LIMIT 1"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
  BindStart(*st, 3, block.start);
  const int rc = st->Step();
  out->reset();
  if (rc == SQLITE_ROW) *out = ReadBlock(*st, 0);
  else if (rc != SQLITE_DONE) return Store::MapError(rc);
  return ERROR_SUCCESS;
}

DWORD RankBlocks::SetCount(const Block& block, std::int64_t count) {
  StatementUse st(store_.Stmt(
      "UPDATE os_blocks SET count = ?6 WHERE db = ?1 AND slot = ?2 AND r = ?3 AND k = ?4 AND tie = ?5"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_}).Bind(6, count);
  BindStart(*st, 3, block.start);
  return store_.Run(*st);
}

DWORD RankBlocks::DeleteBlock(const Block& block) {
  StatementUse st(store_.Stmt("DELETE FROM os_blocks WHERE db = ?1 AND slot = ?2 AND r = ?3 AND k = ?4 AND tie = ?5"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
  BindStart(*st, 3, block.start);
  return store_.Run(*st);
}

DWORD RankBlocks::InsertBlock(const SlotEntry& start, std::int64_t count) {
  StatementUse st(store_.Stmt("INSERT INTO os_blocks(db, slot, r, k, tie, count) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_}).Bind(6, count);
  BindStart(*st, 3, start);
  return store_.Run(*st);
}

DWORD RankBlocks::SplitIfLarge(const Block& block) {
  if (block.count <= kSplitAt) return ERROR_SUCCESS;
  const std::int64_t half = block.count / 2;
  SlotEntry median;
  {
    StatementUse st(store_.Stmt("SELECT " + Col("r") + ", " + Col("k") + ", tie FROM os_records WHERE db = ?1 AND " +
                                Col("r") + " IS NOT NULL AND (" + Col("r") + ", " + Col("k") +
                                ", tie) >= (?2, ?3, ?4) ORDER BY " + Col("r") + ", " + Col("k") +
                                ", tie LIMIT 1 OFFSET ?5"));
    st->Bind(1, std::int64_t{database_}).Bind(5, half);
    BindStart(*st, 2, block.start);
    const int rc = st->Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_INVALID_DATA : Store::MapError(rc);
    median.key = KeyFromColumns(*st, 0, 1, spec_);
    median.tie = static_cast<CEOID>(st->Int(2));
  }
  if (const DWORD err = InsertBlock(median, block.count - half); err != ERROR_SUCCESS) return err;
  return SetCount(block, half);
}

DWORD RankBlocks::Adjust(const SlotEntry& entry, int delta) {
  Block block;
  if (const DWORD err = ContainingBlock(entry, &block); err != ERROR_SUCCESS) return err;
  if (block.count + delta < 0) return ERROR_INVALID_DATA;
  return SetCount(block, block.count + delta);
}

DWORD RankBlocks::Rebalance(const SlotEntry& entry) {
  Block block;
  if (const DWORD err = ContainingBlock(entry, &block); err != ERROR_SUCCESS) return err;
  if (block.count >= kMergeBelow) return SplitIfLarge(block);

  // A small block joins a neighbour: its entries go to the block before it,
  // or, for the first block, the block after it joins the first.
  const bool is_first = block.start.key.rank < 0;
  std::optional<Block> neighbour;
  if (const DWORD err = NeighbourBlock(block, /*after=*/is_first, &neighbour); err != ERROR_SUCCESS) return err;
  if (!neighbour) return ERROR_SUCCESS;
  Block keep = is_first ? block : *neighbour;
  const Block& gone = is_first ? *neighbour : block;
  keep.count = block.count + neighbour->count;
  if (const DWORD err = DeleteBlock(gone); err != ERROR_SUCCESS) return err;
  if (const DWORD err = SetCount(keep, keep.count); err != ERROR_SUCCESS) return err;
  return SplitIfLarge(keep);
}

DWORD RankBlocks::Drop() {
  StatementUse st(store_.Stmt("DELETE FROM os_blocks WHERE db = ?1 AND slot = ?2"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
  return store_.Run(*st);
}

DWORD RankBlocks::Rebuild() {
  if (const DWORD err = Drop(); err != ERROR_SUCCESS) return err;
  std::vector<std::pair<SlotEntry, std::int64_t>> blocks{{FirstBlockStart(), 0}};
  {
    StatementUse st(store_.Stmt("SELECT " + Col("r") + ", " + Col("k") + ", tie FROM os_records WHERE db = ?1 AND " +
                                Col("r") + " IS NOT NULL ORDER BY " + Col("r") + ", " + Col("k") + ", tie"));
    st->Bind(1, std::int64_t{database_});
    int rc;
    while ((rc = st->Step()) == SQLITE_ROW) {
      if (blocks.back().second == kRebuildTarget) {
        SlotEntry start;
        start.key = KeyFromColumns(*st, 0, 1, spec_);
        start.tie = static_cast<CEOID>(st->Int(2));
        blocks.emplace_back(std::move(start), 0);
      }
      ++blocks.back().second;
    }
    if (rc != SQLITE_DONE) return Store::MapError(rc);
  }
  for (const auto& [start, count] : blocks)
    if (const DWORD err = InsertBlock(start, count); err != ERROR_SUCCESS) return err;
  return ERROR_SUCCESS;
}

DWORD RankBlocks::Locate(std::int64_t index, std::int64_t total, BlockPosition* out) {
  const bool from_start = index < total / 2;
  StatementUse st(store_.Stmt(from_start
                                  ? "SELECT r, k, tie, count FROM os_blocks WHERE db = ?1 AND slot = ?2 ORDER BY r, k, tie"
                                  : "SELECT r, k, tie, count FROM os_blocks WHERE db = ?1 AND slot = ?2"
                                    " ORDER BY r DESC, k DESC, tie DESC"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
  std::int64_t passed = 0;  // entries in the blocks walked past
  std::optional<SlotEntry> previous_start;
  int rc;
  while ((rc = st->Step()) == SQLITE_ROW) {
    const Block b = ReadBlock(*st, 0);
    const std::int64_t first = from_start ? passed : total - passed - b.count;  // position of its first entry
    if (index >= first && index < first + b.count) {
      out->start = b.start.key.rank < 0 ? std::nullopt : std::optional<SlotEntry>(b.start);
      out->offset = index - first;
      out->count = b.count;
      if (from_start) {
        out->next_start.reset();
        if ((rc = st->Step()) == SQLITE_ROW) out->next_start = ReadBlock(*st, 0).start;
        else if (rc != SQLITE_DONE) return Store::MapError(rc);
      } else {
        out->next_start = previous_start;
      }
      return ERROR_SUCCESS;
    }
    passed += b.count;
    previous_start = b.start;
  }
  return rc == SQLITE_DONE ? ERROR_INVALID_DATA : Store::MapError(rc);
}

DWORD RankBlocks::PositionOf(const SlotEntry& entry, std::int64_t* index) {
  Block block;
  {
    StatementUse st(store_.Stmt(
        "SELECT r, k, tie, count FROM os_blocks WHERE db = ?1 AND slot = ?2 AND (r, k, tie) <= (?3, ?4, ?5)"
        " ORDER BY r DESC, k DESC, tie DESC LIMIT 1"));
    st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
    BindStart(*st, 3, entry);
    const int rc = st->Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_INVALID_DATA : Store::MapError(rc);
    block = ReadBlock(*st, 0);
  }
  std::int64_t before = 0;
  {
    StatementUse st(store_.Stmt(
        "SELECT total(count) FROM os_blocks WHERE db = ?1 AND slot = ?2 AND (r, k, tie) < (?3, ?4, ?5)"));
    st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
    BindStart(*st, 3, block.start);
    const int rc = st->Step();
    if (rc != SQLITE_ROW) return Store::MapError(rc);
    before = static_cast<std::int64_t>(st->Double(0));
  }
  StatementUse st(store_.Stmt("SELECT count(*) FROM os_records WHERE db = ?1 AND " + Col("r") + " IS NOT NULL AND (" +
                              Col("r") + ", " + Col("k") + ", tie) >= (?2, ?3, ?4) AND (" + Col("r") + ", " +
                              Col("k") + ", tie) < (?5, ?6, ?7)"));
  st->Bind(1, std::int64_t{database_});
  BindStart(*st, 2, block.start);
  BindStart(*st, 5, entry);
  const int rc = st->Step();
  if (rc != SQLITE_ROW) return Store::MapError(rc);
  *index = before + st->Int(0);
  return ERROR_SUCCESS;
}

}  // namespace objectstore::internal
