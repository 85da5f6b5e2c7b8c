// Positions in a sort order without walking the whole order.
//
// Each index slot of a database is cut into blocks of consecutive entries;
// os_blocks keeps, for every block, the entry it starts with and how many
// entries it holds (the first block starts below every entry). The n-th
// entry is then found by summing block counts and skipping inside one
// block, and an entry's position the other way round: the cost is the
// number of blocks plus one block's entries, never the whole order.
// Blocks split when they grow past kSplitAt and merge into a neighbour when
// they shrink below kMergeBelow. Internal to the object store.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/objectstore/store.h"

namespace objectstore::internal {

inline constexpr std::int64_t kSplitAt = 1024;
inline constexpr std::int64_t kMergeBelow = 64;
inline constexpr std::int64_t kRebuildTarget = 512;

// An entry of an index slot: its key and its tie (the record identifier).
struct SlotEntry {
  SortKey key;
  CEOID tie = 0;
};

// Where the entry at an ascending position lies: the block's first entry
// (nullopt for the first block, which starts below everything), the block
// after it (nullopt for the last block), how many entries of the block
// come before the wanted one, and how many the block holds.
struct BlockPosition {
  std::optional<SlotEntry> start;
  std::optional<SlotEntry> next_start;
  std::int64_t offset = 0;
  std::int64_t count = 0;
};

class RankBlocks {
 public:
  RankBlocks(Store& store, CEOID database, int slot, const SortSpec& spec)
      : store_(store), database_(database), slot_(slot), spec_(spec) {}

  // In a write transaction: counts an entry in (+1) or out (-1) of the
  // block it belongs to. Then, once the record rows are in their final
  // state, Rebalance splits or merges that block as its count asks (a split
  // finds its middle entry in the rows, so the rows must match the counts).
  DWORD Adjust(const SlotEntry& entry, int delta);
  DWORD Rebalance(const SlotEntry& entry);
  // In a write transaction: forms the blocks anew from the slot's index.
  DWORD Rebuild();
  // Removes every block of the slot.
  DWORD Drop();

  // Within one read snapshot: the block holding the entry at ascending
  // position `index` of `total` entries.
  DWORD Locate(std::int64_t index, std::int64_t total, BlockPosition* out);
  // Within one read snapshot: the ascending position of an entry present
  // in the slot.
  DWORD PositionOf(const SlotEntry& entry, std::int64_t* index);

 private:
  struct Block {
    SlotEntry start;  // rank -1 for the first block
    std::int64_t count = 0;
  };
  DWORD ContainingBlock(const SlotEntry& entry, Block* out);
  DWORD NeighbourBlock(const Block& block, bool after, std::optional<Block>* out);
  DWORD SetCount(const Block& block, std::int64_t count);
  DWORD DeleteBlock(const Block& block);
  DWORD InsertBlock(const SlotEntry& start, std::int64_t count);
  DWORD SplitIfLarge(const Block& block);
  Block ReadBlock(const sqlite::Statement& st, int first_column) const;
  void BindStart(sqlite::Statement& st, int first_index, const SlotEntry& entry) const;
  std::string Col(const char* base) const;  // "r0", "k0", ...

  Store& store_;
  CEOID database_;
  int slot_;
  SortSpec spec_;
};

// The first block's start, below every entry of any slot.
SlotEntry FirstBlockStart();

}  // namespace objectstore::internal
