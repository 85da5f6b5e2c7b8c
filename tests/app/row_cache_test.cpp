// RowCache: which block a prepare request fills, when it reads at all, and
// how many rows it reads.
#include "app/entries/row_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Read {
  int from;
  int count;
  bool operator==(const Read&) const = default;
};

class RowCacheTest : public ::testing::Test {
 protected:
  // Prepares a range and returns the reads it made.
  std::vector<Read> Prepare(int from, int to, int row_count) {
    std::vector<Read> reads;
    cache_.Prepare(from, to, row_count, [&](int f, int n) {
      reads.push_back({f, n});
      std::vector<EntryRow> rows;
      for (int i = 0; i < n; ++i) rows.push_back(EntryRow{static_cast<CEOID>(1000 + f + i), u"d", u"s"});
      return rows;
    });
    return reads;
  }
  RowCache cache_;
};

TEST_F(RowCacheTest, BlocksFillOnlyWhenTheRangeIsNotHeld) {
  struct Step {
    int from, to, rows;
    std::vector<Read> reads;
  };
  const std::vector<Step> steps = {
      {0, 12, 1000, {{0, 13}}},      // body
      {0, 12, 1000, {}},             // held
      {3, 13, 1000, {}},             // the end may fall just past the block
      {3, 14, 1000, {{3, 12}}},      // beyond it: refilled
      {990, 999, 1000, {{990, 10}}}, // short range at the end: tail
      {5, 14, 1000, {}},             // the body is still there
      {995, 999, 1000, {}},          // and the tail
      {100, 199, 1000, {{100, 30}}}, // more than 30 rows: only 30 read
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Prepare(steps[i].from, steps[i].to, steps[i].rows), steps[i].reads);
  }
  ASSERT_NE(cache_.Find(129), nullptr);
  EXPECT_EQ(cache_.Find(129)->oid, 1129u);
  EXPECT_EQ(cache_.Find(130), nullptr) << "rows past the 30 are read one by one";
  ASSERT_NE(cache_.Find(999), nullptr);
  EXPECT_EQ(cache_.Find(999)->oid, 1999u);
}

TEST_F(RowCacheTest, ClearEmptiesBothBlocks) {
  Prepare(0, 9, 100);
  Prepare(95, 99, 100);
  cache_.Clear();
  EXPECT_EQ(cache_.Find(0), nullptr);
  EXPECT_EQ(cache_.Find(99), nullptr);
  EXPECT_EQ(Prepare(95, 99, 100), (std::vector<Read>{{95, 5}}));
}

}  // namespace
