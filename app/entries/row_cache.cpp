#include "app/entries/row_cache.h"

#include <algorithm>

void RowCache::Prepare(int from, int to, int row_count, const RowReader& read) {
  if (from < 0 || to < from) return;
  if (row_count == to + 1 && to - from < kBlockRows) {
    if (tail_.Holds(from)) return;
    tail_.start = from;
    tail_.rows = read(from, to - from + 1);
    return;
  }
  // The body block holds the range when both ends lie in it; the range's
  // end may fall just past the rows the block holds.
  const int body_end = body_.start + static_cast<int>(body_.rows.size());
  if (!body_.rows.empty() && from >= body_.start && from < body_end && to >= body_.start && to <= body_end) return;
  body_.start = from;
  body_.rows = read(from, std::min(to - from + 1, kBlockRows));
}

const EntryRow* RowCache::Find(int position) const {
  if (body_.Holds(position)) return &body_.rows[static_cast<size_t>(position - body_.start)];
  if (tail_.Holds(position)) return &tail_.rows[static_cast<size_t>(position - tail_.start)];
  return nullptr;
}

void RowCache::Clear() {
  body_ = Block{};
  tail_ = Block{};
}
