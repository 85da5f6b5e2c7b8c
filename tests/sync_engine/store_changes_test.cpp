// Collapsing the change log to one candidate per object.
#include <gtest/gtest.h>

#include "sync/device_engine/store_changes.h"

namespace {

using objectstore::Change;
using objectstore::ChangeKind;
using sync_engine::CollapseChanges;
using sync_engine::StoreChange;

// One table row: a log, and the candidates expected from it in order.
struct CollapseCase {
  const char* name;
  std::vector<Change> log;
  std::vector<StoreChange> expected;
};

std::vector<CollapseCase> Cases() {
  constexpr auto kCreated = ChangeKind::kCreated;
  constexpr auto kChanged = ChangeKind::kChanged;
  constexpr auto kDeleted = ChangeKind::kDeleted;
  // In every record the second value is the oid, which the expected results key on.
  return {
      {"Empty", {}, {}},
      {"RepeatedWritesOnce", {{1, 10, 5, kCreated}, {2, 10, 5, kChanged}, {3, 10, 5, kChanged}}, {{10, false}}},
      {"LastKindDecides", {{1, 10, 5, kChanged}, {2, 10, 5, kDeleted}}, {{10, true}}},
      {"OrderOfLastChange",
       {{1, 10, 5, kChanged}, {2, 11, 5, kChanged}, {3, 10, 5, kChanged}, {4, 12, 5, kDeleted}},
       {{11, false}, {10, false}, {12, true}}},
  };
}

// In OrderOfLastChange, oid 10 is last touched at record 3, after 11 at record 2, so the order is
// 11, 10, 12.
TEST(CollapseChanges, OneCandidatePerOidInOrderOfItsLastChange) {
  for (const CollapseCase& c : Cases()) {
    const std::vector<StoreChange> got = CollapseChanges(c.log);
    // Asserting the size first keeps the loop below from indexing past either vector.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].oid, c.expected[i].oid) << c.name << " #" << i;
      EXPECT_EQ(got[i].deleted, c.expected[i].deleted) << c.name << " #" << i;
    }
  }
}

}  // namespace
