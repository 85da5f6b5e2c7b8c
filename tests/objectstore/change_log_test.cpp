// The change log the device sync engine reads.
#include "platform/objectstore/change_log.h"
#include "tests/objectstore/store_fixture.h"

namespace objectstore_test {
namespace {

using objectstore::Change;
using objectstore::ChangeKind;

class ChangeLogTest : public StoreTest {
 protected:
  // Reads at most 1000 changes whose sequence is past `after`, and fails the test if the read
  // fails; with db left at 0, changes from every database come back.
  std::vector<Change> ChangesAfter(std::uint64_t after, CEOID db = 0) {
    std::vector<Change> out;
    EXPECT_TRUE(objectstore::ReadChanges(after, 1000, &out, db));
    return out;
  }
};

TEST_F(ChangeLogTest, EveryWriteAndDeleteIsLoggedInOrder) {
  // Taking the baseline first keeps entries already in the log out of the counts below.
  const std::uint64_t start = objectstore::LastChangeSequence();  // the device's own data
  const CEOID db = CreateDb(u"Logged", {});
  HANDLE h = Open(db);
  Props p;
  p.I4(kNumber, 1);
  const CEOID a = Write(h, p);
  const CEOID b = Write(h, p);
  // Writing with a's OID overwrites record a, so it is logged as kChanged rather than as a third
  // create.
  ASSERT_EQ(Write(h, p, a), a);
  ASSERT_TRUE(CeDeleteRecord(h, b));

  const std::vector<Change> changes = ChangesAfter(start);
  // Two creates, one overwrite and one delete give exactly four entries.
  ASSERT_EQ(changes.size(), 4u);
  const std::pair<CEOID, ChangeKind> expected[] = {
      {a, ChangeKind::kCreated}, {b, ChangeKind::kCreated}, {a, ChangeKind::kChanged}, {b, ChangeKind::kDeleted}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(changes[i].oid, expected[i].first) << i;
    EXPECT_EQ(changes[i].kind, expected[i].second) << i;
    EXPECT_EQ(changes[i].database, db);
    if (i > 0) {
      // Sequences must strictly increase, so the log order matches the order of the calls.
      EXPECT_GT(changes[i].sequence, changes[i - 1].sequence);
    }
  }
  // LastChangeSequence equals the newest entry's sequence, so it can serve as the next read's
  // starting point.
  EXPECT_EQ(objectstore::LastChangeSequence(), changes.back().sequence);
  // Reading on from the middle gives the rest.
  EXPECT_EQ(ChangesAfter(changes[1].sequence).size(), 2u);
  CloseHandle(h);
}

TEST_F(ChangeLogTest, ReadsFilterByDatabaseAndLimit) {
  const std::uint64_t start = objectstore::LastChangeSequence();
  HANDLE one = Open(CreateDb(u"One", {}));
  const CEOID two_db = CreateDb(u"Two", {});
  HANDLE two = Open(two_db);
  Props p;
  p.I4(kNumber, 1);
  // Writes alternate between the two databases, giving six changes: the two_db filter keeps 3 of
  // them, and a limit of 2 cuts the unfiltered read to 2.
  for (int i = 0; i < 3; ++i) {
    Write(one, p);
    Write(two, p);
  }
  EXPECT_EQ(ChangesAfter(start, two_db).size(), 3u);
  std::vector<Change> limited;
  ASSERT_TRUE(objectstore::ReadChanges(start, 2, &limited));
  EXPECT_EQ(limited.size(), 2u);
  CloseHandle(one);
  CloseHandle(two);
}

TEST_F(ChangeLogTest, DeletingADatabaseLogsItsRecordsAsDeleted) {
  const CEOID db = CreateDb(u"Gone", {});
  HANDLE h = Open(db);
  Props p;
  p.I4(kNumber, 1);
  const CEOID a = Write(h, p);
  const CEOID b = Write(h, p);
  CloseHandle(h);
  // The baseline is taken after the writes, so only entries made by deleting the database are
  // read.
  const std::uint64_t before = objectstore::LastChangeSequence();
  ASSERT_TRUE(CeDeleteDatabase(db));
  const std::vector<Change> changes = ChangesAfter(before);
  // Each remaining record gets one kDeleted entry, a before b.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].oid, a);
  EXPECT_EQ(changes[1].oid, b);
  EXPECT_EQ(changes[0].kind, ChangeKind::kDeleted);
  EXPECT_EQ(changes[1].kind, ChangeKind::kDeleted);
}

TEST_F(ChangeLogTest, TrimmingKeepsTheSequenceGoing) {
  HANDLE h = Open(CreateDb(u"Trimmed", {}));
  Props p;
  p.I4(kNumber, 1);
  Write(h, p);
  const std::uint64_t last = objectstore::LastChangeSequence();
  // Trimming through `last` empties the log but keeps the counter, so LastChangeSequence is
  // unchanged.
  ASSERT_TRUE(objectstore::TrimChanges(last));
  EXPECT_TRUE(ChangesAfter(0).empty());
  EXPECT_EQ(objectstore::LastChangeSequence(), last);
  const CEOID rec = Write(h, p);
  const std::vector<Change> changes = ChangesAfter(0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].oid, rec);
  // The next write continues the sequence after `last` instead of restarting it.
  EXPECT_GT(changes[0].sequence, last);
  CloseHandle(h);
}

}  // namespace
}  // namespace objectstore_test
