/*
 * Keeps the os_blocks rows of one database slot in step with that slot's index table, and answers
 * rank questions from them. A write counts an entry in or out with Adjust, then calls Rebalance
 * once the record rows are final, because a split reads its middle entry from those rows. Every
 * block is found as the one with the greatest start not above a position, so the first block,
 * whose start is empty, must always exist. Locate walks block counts from whichever end is nearer;
 * RankOf adds the counts of earlier blocks to a row count inside one block.
 */
#include "platform/objectstore/rank_blocks.h"

#include <vector>

namespace objectstore::internal {
namespace {

// Positions are bound as blobs, so SQLite compares them bytewise with memcmp, and the empty blob
// sorts below every position.
void BindBlob(sqlite::Statement& st, int index, const std::string& bytes) { st.BindBlob(index, bytes.data(), bytes.size()); }

}  // namespace

// Picks the block with the greatest start at or below the position. Once the empty first block
// exists, every position has such a block.
DWORD RankBlocks::ContainingBlock(const std::string& position, Block* out) {
  StatementUse st(store_.Stmt(
      "SELECT start, count FROM os_blocks WHERE db = ?1 AND slot = ?2 AND start <= ?3 ORDER BY start DESC LIMIT 1"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
  BindBlob(*st, 3, position);
  const int rc = st->Step();
  if (rc == SQLITE_ROW) {
    *out = Block{BlobColumn(*st, 0), st->Int(1)};
    return ERROR_SUCCESS;
  }
  if (rc != SQLITE_DONE) return Store::MapError(rc);
  // No block yet: the slot starts with its first block, empty.
  st->Reset();
  // A slot with no blocks gets its first block here, with an empty start and a count of 0, which
  // the caller's Adjust then raises.
  if (const DWORD err = InsertBlock(std::string(), 0); err != ERROR_SUCCESS) return err;
  *out = Block{};
  return ERROR_SUCCESS;
}

DWORD RankBlocks::NeighbourBlock(const Block& block, bool after, std::optional<Block>* out) {
  StatementUse st(store_.Stmt(after ? "SELECT start, count FROM os_blocks WHERE db = ?1 AND slot = ?2 AND start > ?3"
                                      " ORDER BY start LIMIT 1"
                                    : "SELECT start, count FROM os_blocks WHERE db = ?1 AND slot = ?2 AND start < ?3"
                                      " ORDER BY start DESC LIMIT 1"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
  BindBlob(*st, 3, block.start);
  const int rc = st->Step();
  // Cleared first, so that finding no neighbour (SQLITE_DONE) leaves nullopt.
  out->reset();
  if (rc == SQLITE_ROW) *out = Block{BlobColumn(*st, 0), st->Int(1)};
  else if (rc != SQLITE_DONE) return Store::MapError(rc);
  return ERROR_SUCCESS;
}

DWORD RankBlocks::SetCount(const Block& block, std::int64_t count) {
  StatementUse st(store_.Stmt("UPDATE os_blocks SET count = ?4 WHERE db = ?1 AND slot = ?2 AND start = ?3"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_}).Bind(4, count);
  BindBlob(*st, 3, block.start);
  return store_.Run(*st);
}

DWORD RankBlocks::DeleteBlock(const Block& block) {
  StatementUse st(store_.Stmt("DELETE FROM os_blocks WHERE db = ?1 AND slot = ?2 AND start = ?3"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
  BindBlob(*st, 3, block.start);
  return store_.Run(*st);
}

DWORD RankBlocks::InsertBlock(const std::string& start, std::int64_t count) {
  StatementUse st(store_.Stmt("INSERT INTO os_blocks(db, slot, start, count) VALUES(?1, ?2, ?3, ?4)"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_}).Bind(4, count);
  BindBlob(*st, 3, start);
  return store_.Run(*st);
}

DWORD RankBlocks::SplitIfLarge(const Block& block) {
  // Example: a count of 513 splits into 256 entries that stay and 257 that move to a new block
  // starting at the entry at offset 256 from the block's start.
  if (block.count <= kSplitAt) return ERROR_SUCCESS;
  const std::int64_t half = block.count / 2;
  std::string median;
  {
    StatementUse st(
        store_.Stmt("SELECT position FROM " + Table() + " WHERE position >= ?1 ORDER BY position LIMIT 1 OFFSET ?2"));
    st->Bind(2, half);
    BindBlob(*st, 1, block.start);
    const int rc = st->Step();
    // Fewer rows than the count claims means the counts and the rows disagree, which is reported
    // as ERROR_INVALID_DATA.
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_INVALID_DATA : Store::MapError(rc);
    median = BlobColumn(*st, 0);
  }
  if (const DWORD err = InsertBlock(median, block.count - half); err != ERROR_SUCCESS) return err;
  return SetCount(block, half);
}

DWORD RankBlocks::Adjust(const std::string& position, int delta) {
  Block block;
  if (const DWORD err = ContainingBlock(position, &block); err != ERROR_SUCCESS) return err;
  // A count that would drop below zero likewise means the counts and the rows disagree.
  if (block.count + delta < 0) return ERROR_INVALID_DATA;
  return SetCount(block, block.count + delta);
}

DWORD RankBlocks::Rebalance(const std::string& position) {
  Block block;
  if (const DWORD err = ContainingBlock(position, &block); err != ERROR_SUCCESS) return err;
  if (block.count >= kMergeBelow) return SplitIfLarge(block);

  // A small block joins a neighbour: its entries go to the block before it,
  // or, for the first block, the block after it joins the first.
  const bool is_first = block.start.empty();
  std::optional<Block> neighbour;
  if (const DWORD err = NeighbourBlock(block, /*after=*/is_first, &neighbour); err != ERROR_SUCCESS) return err;
  if (!neighbour) return ERROR_SUCCESS;
  Block keep = is_first ? block : *neighbour;
  const Block& gone = is_first ? *neighbour : block;
  // Example: a block of 20 merging into a previous block of 500 gives 520, which SplitIfLarge then
  // cuts back into 260 and 260.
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
  // Starts with the empty-start block; each time the last block reaches kRebuildTarget entries,
  // the next position opens a new block. 600 entries give blocks of 256, 256 and 88, and an empty
  // slot gives one block of 0.
  std::vector<std::pair<std::string, std::int64_t>> blocks{{std::string(), 0}};
  {
    StatementUse st(store_.Stmt("SELECT position FROM " + Table() + " ORDER BY position"));
    int rc;
    while ((rc = st->Step()) == SQLITE_ROW) {
      if (blocks.back().second == kRebuildTarget) blocks.emplace_back(BlobColumn(*st, 0), 0);
      ++blocks.back().second;
    }
    if (rc != SQLITE_DONE) return Store::MapError(rc);
  }
  for (const auto& [start, count] : blocks)
    if (const DWORD err = InsertBlock(start, count); err != ERROR_SUCCESS) return err;
  return ERROR_SUCCESS;
}

DWORD RankBlocks::Locate(std::int64_t index, std::int64_t total, BlockPosition* out) {
  // Example: with total 10, index 7 walks from the end. The last block, with count 3, covers ranks
  // 10-0-3 = 7 to 9, so offset is 0.
  const bool from_start = index < total / 2;
  StatementUse st(store_.Stmt(from_start
                                  ? "SELECT start, count FROM os_blocks WHERE db = ?1 AND slot = ?2 ORDER BY start"
                                  : "SELECT start, count FROM os_blocks WHERE db = ?1 AND slot = ?2 ORDER BY start DESC"));
  st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
  std::int64_t passed = 0;  // entries in the blocks walked past
  std::optional<std::string> previous_start;
  int rc;
  while ((rc = st->Step()) == SQLITE_ROW) {
    const std::int64_t count = st->Int(1);
    const std::int64_t first = from_start ? passed : total - passed - count;  // rank of its first entry
    if (index >= first && index < first + count) {
      out->start = BlobColumn(*st, 0);
      out->offset = index - first;
      out->count = count;
      if (from_start) {
        out->next_start.reset();
        // Walking forward, the next block is the next row, so the query is stepped once more to
        // read its start.
        if ((rc = st->Step()) == SQLITE_ROW) out->next_start = BlobColumn(*st, 0);
        else if (rc != SQLITE_DONE) return Store::MapError(rc);
      } else {
        // Walking backward, the block after this one in ascending order is the one visited just
        // before, which is nil for the last block.
        out->next_start = previous_start;
      }
      return ERROR_SUCCESS;
    }
    passed += count;
    if (!from_start) previous_start = BlobColumn(*st, 0);
  }
  // An index outside all blocks, such as one at or beyond the summed counts, ends the walk and
  // gives ERROR_INVALID_DATA.
  return rc == SQLITE_DONE ? ERROR_INVALID_DATA : Store::MapError(rc);
}

DWORD RankBlocks::RankOf(const std::string& position, std::int64_t* index) {
  Block block;
  {
    StatementUse st(store_.Stmt(
        "SELECT start, count FROM os_blocks WHERE db = ?1 AND slot = ?2 AND start <= ?3 ORDER BY start DESC LIMIT 1"));
    st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
    BindBlob(*st, 3, position);
    const int rc = st->Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_INVALID_DATA : Store::MapError(rc);
    block = Block{BlobColumn(*st, 0), st->Int(1)};
  }
  std::int64_t before = 0;
  {
    // total() yields 0.0 rather than NULL when there are no earlier blocks, so the first block
    // gets before = 0.
    StatementUse st(store_.Stmt("SELECT total(count) FROM os_blocks WHERE db = ?1 AND slot = ?2 AND start < ?3"));
    st->Bind(1, std::int64_t{database_}).Bind(2, std::int64_t{slot_});
    BindBlob(*st, 3, block.start);
    const int rc = st->Step();
    if (rc != SQLITE_ROW) return Store::MapError(rc);
    before = static_cast<std::int64_t>(st->Double(0));
  }
  // Rows from the block's start up to the position, exclusive. Example: 300 entries in earlier
  // blocks plus 5 here give rank 305.
  StatementUse st(store_.Stmt("SELECT count(*) FROM " + Table() + " WHERE position >= ?1 AND position < ?2"));
  BindBlob(*st, 1, block.start);
  BindBlob(*st, 2, position);
  const int rc = st->Step();
  if (rc != SQLITE_ROW) return Store::MapError(rc);
  *index = before + st->Int(0);
  return ERROR_SUCCESS;
}

}  // namespace objectstore::internal
