// RowCache: the rows the entry list asked to prepare, in two blocks of at
// most 30 rows: the body block for any range, and the tail block for a
// short range that ends at the list's last row (so scrolling near the end
// does not throw away the page above it).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/objectstore/cedb_types.h"

// One row of the entry list: the record and its two texts.
struct EntryRow {
  CEOID oid = 0;  // 0: no entry there
  std::u16string date;
  std::u16string subject;
};

class RowCache {
 public:
  static constexpr int kBlockRows = 30;

  // Reads up to `count` rows from position `from` (fewer at the end).
  using RowReader = std::function<std::vector<EntryRow>(int from, int count)>;

  // Makes sure rows from..to (inclusive) are cached where the rule puts
  // them; `row_count` is the list's number of rows. Reads only when the
  // block asked for does not hold the range already.
  void Prepare(int from, int to, int row_count, const RowReader& read);
  // The cached row at a position, or null.
  const EntryRow* Find(int position) const;
  void Clear();

 private:
  struct Block {
    int start = 0;
    std::vector<EntryRow> rows;  // empty: the block is empty
    bool Holds(int position) const {
      return !rows.empty() && position >= start && position < start + static_cast<int>(rows.size());
    }
  };
  Block body_;
  Block tail_;
};
