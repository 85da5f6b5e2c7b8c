/*
 * Checks the generic table that turns owned objects into 32-bit ids. Add takes ownership and
 * returns an id carrying the table's tag, or 0 for a null object or a full table. Find looks an id
 * up, Remove hands the object back, and ForEach walks the live entries. The tests read the low 16
 * bits of an id as its slot. A slot reused after Remove gets a new generation, so ids removed
 * earlier stay dead.
 */
#include "platform/gui/gfx/handle_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using gfx::HandleTable;

TEST(HandleTable, IdsCarryTheTagAndFindTheirObject) {
  HandleTable<int> table(3);
  std::uint32_t a = table.Add(std::make_unique<int>(10));
  std::uint32_t b = table.Add(std::make_unique<int>(20));
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(gfx::HandleTag(a), 3u);
  ASSERT_NE(table.Find(a), nullptr);
  EXPECT_EQ(*table.Find(a), 10);
  EXPECT_EQ(*table.Find(b), 20);
  EXPECT_EQ(table.Size(), 2u);
  EXPECT_EQ(table.Add(nullptr), 0u);
}

// Lookups must fail for 0, for an id from a table with another tag, for a slot never handed out
// and for a live slot with a changed generation bit. Remove of a foreign id returns null and takes
// nothing.
TEST(HandleTable, ZeroForeignAndMadeUpIdsLookUpAsNull) {
  HandleTable<int> table(3);
  HandleTable<int> other(4);
  std::uint32_t a = table.Add(std::make_unique<int>(1));
  std::uint32_t foreign = other.Add(std::make_unique<int>(1));
  EXPECT_EQ(table.Find(0), nullptr);
  EXPECT_EQ(table.Find(foreign), nullptr);
  EXPECT_EQ(other.Find(a), nullptr);
  EXPECT_EQ(table.Find(a + 1), nullptr);         // a slot never used
  EXPECT_EQ(table.Find(a ^ 0x00010000u), nullptr);  // right slot, wrong generation
  EXPECT_EQ(table.Remove(foreign), nullptr);
}

TEST(HandleTable, RemovedIdStaysDeadWhenItsSlotIsReused) {
  HandleTable<int> table(1, /*reuse_after=*/0);
  std::uint32_t first = table.Add(std::make_unique<int>(1));
  std::unique_ptr<int> taken = table.Remove(first);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 1);
  EXPECT_EQ(table.Find(first), nullptr);
  EXPECT_EQ(table.Remove(first), nullptr);

  // With reuse_after of 0, the one freed slot is reused at once, but the id differs from the first
  // one.
  std::uint32_t second = table.Add(std::make_unique<int>(2));
  EXPECT_EQ(second & 0xFFFF, first & 0xFFFF) << "the freed slot is reused";
  EXPECT_NE(second, first) << "with a new generation";
  EXPECT_EQ(table.Find(first), nullptr);
  EXPECT_EQ(*table.Find(second), 2);
}

// Freed slots wait in order: one is reused only when more than reuse_after slots are free, and
// then the oldest goes first.
TEST(HandleTable, ReuseWaitsUntilEnoughSlotsAreFree) {
  HandleTable<int> table(1, /*reuse_after=*/4);
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(table.Add(std::make_unique<int>(i)));
  for (std::uint32_t id : ids) table.Remove(id);
  // Five free slots: more than four, so the oldest freed slot comes back.
  std::uint32_t next = table.Add(std::make_unique<int>(9));
  EXPECT_EQ(next & 0xFFFF, ids[0] & 0xFFFF);
  // Now four are free: a new slot is taken instead.
  std::uint32_t after = table.Add(std::make_unique<int>(10));
  // Five slots were handed out before, so the fresh slot is expected at 6.
  EXPECT_EQ(after & 0xFFFF, 6u);
}

// Whether slots are reused or not, 5000 add/remove cycles must give 5000 distinct ids, none of
// which finds anything afterwards.
TEST(HandleTable, ManyCreateDeleteCyclesNeverRepeatAnId) {
  HandleTable<int> table(2);
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 5000; ++i) {
    std::uint32_t id = table.Add(std::make_unique<int>(i));
    ASSERT_TRUE(seen.insert(id).second) << "id repeated at cycle " << i;
    table.Remove(id);
  }
  for (std::uint32_t id : seen) EXPECT_EQ(table.Find(id), nullptr);
}

TEST(HandleTable, ForEachVisitsLiveObjectsOnly) {
  HandleTable<int> table(1);
  std::uint32_t a = table.Add(std::make_unique<int>(1));
  std::uint32_t b = table.Add(std::make_unique<int>(2));
  table.Add(std::make_unique<int>(3));
  table.Remove(b);
  int sum = 0;
  std::set<std::uint32_t> ids;
  table.ForEach([&](std::uint32_t id, int& v) {
    sum += v;
    ids.insert(id);
  });
  EXPECT_EQ(sum, 4);
  EXPECT_EQ(ids.count(a), 1u);
  EXPECT_EQ(ids.count(b), 0u);
}

// 0xFFFF adds must succeed and the next one must return 0, so a table holds at most that many
// objects.
TEST(HandleTable, FullTableRefusesNewObjects) {
  HandleTable<char> table(1);
  for (int i = 0; i < 0xFFFF; ++i) ASSERT_NE(table.Add(std::make_unique<char>('x')), 0u) << i;
  EXPECT_EQ(table.Add(std::make_unique<char>('y')), 0u);
}

}  // namespace
