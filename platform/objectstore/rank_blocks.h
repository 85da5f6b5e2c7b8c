// Positions in a sort order without walking the whole order.
//
// Each index slot of a database is cut into blocks of consecutive entries;
// os_blocks keeps, for every block, the position it starts at and how many
// entries it holds (the first block starts at the empty position, below
// every entry). The n-th entry is then found by summing block counts and
// skipping inside one block, and an entry's rank the other way round: the
// cost is the number of blocks plus one block's entries, never the whole
// order. Blocks split when they grow past kSplitAt and merge into a
// neighbour when they shrink below kMergeBelow. Internal to the object
// store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/objectstore/store.h"

namespace objectstore::internal {

inline constexpr std::int64_t kSplitAt = 512;
inline constexpr std::int64_t kMergeBelow = 32;
inline constexpr std::int64_t kRebuildTarget = 256;

// Where the entry at an ascending rank lies: the block's start (empty for
// the first block), the start of the block after it (nullopt for the last
// block), how many entries of the block come before the wanted one, and
// how many the block holds.
struct BlockPosition {
  std::string start;
  std::optional<std::string> next_start;
  std::int64_t offset = 0;
  std::int64_t count = 0;
};

class RankBlocks {
 public:
  RankBlocks(Store& store, CEOID database, int slot) : store_(store), database_(database), slot_(slot) {}

  // In a write transaction: counts an entry in (+1) or out (-1) of the
  // block it belongs to. Then, once the record rows are in their final
  // state, Rebalance splits or merges that block as its count asks (a split
  // finds its middle entry in the rows, so the rows must match the counts).
  DWORD Adjust(const std::string& position, int delta);
  DWORD Rebalance(const std::string& position);
  // In a write transaction: forms the blocks anew from the slot's index.
  DWORD Rebuild();
  // Removes every block of the slot.
  DWORD Drop();

  // Within one read snapshot: the block holding the entry at ascending
  // rank `index` of `total` entries.
  DWORD Locate(std::int64_t index, std::int64_t total, BlockPosition* out);
  // Within one read snapshot: the ascending rank of a position present in
  // the slot.
  DWORD RankOf(const std::string& position, std::int64_t* index);

 private:
  struct Block {
    std::string start;  // empty for the first block
    std::int64_t count = 0;
  };
  DWORD ContainingBlock(const std::string& position, Block* out);
  DWORD NeighbourBlock(const Block& block, bool after, std::optional<Block>* out);
  DWORD SetCount(const Block& block, std::int64_t count);
  DWORD DeleteBlock(const Block& block);
  DWORD InsertBlock(const std::string& start, std::int64_t count);
  DWORD SplitIfLarge(const Block& block);
  std::string Table() const { return SlotTable(database_, slot_); }

  Store& store_;
  CEOID database_;
  int slot_;
};

}  // namespace objectstore::internal
