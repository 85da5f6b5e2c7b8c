// Change notifications: who is told of a write, and handles whose process
// has died.
#include <unistd.h>

#include "tests/objectstore/child_process.h"
#include "tests/objectstore/store_fixture.h"
#include "tests/objectstore/stream_record.h"

namespace objectstore_test {
namespace {

// One notification as handed to a notifier or to the local handler; the defaulted == lets whole
// vectors of them be compared.
struct Delivery {
  int pid = 0;
  HWND window = 0;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  bool operator==(const Delivery&) const = default;
};

// Appends every Deliver call in order; once installed through SetChangeNotifier it takes the
// deliveries that would otherwise reach the local handler.
class RecordingNotifier : public objectstore::ChangeNotifier {
 public:
  void Deliver(objectstore::ProcessId pid, HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    deliveries.push_back(Delivery{pid, window, message, wparam, lparam});
  }
  std::vector<Delivery> deliveries;
};

class NotifyTest : public StoreTest {
 protected:
  // Each test starts with "Watched", sorted on kNumber, and a local handler that tags each
  // delivery with this process's id and records it in seen_.
  void SetUp() override {
    StoreTest::SetUp();
    db_ = CreateDb(u"Watched", {{kNumber, 0}});
    objectstore::SetLocalNotificationHandler([this](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
      seen_.push_back(Delivery{getpid(), window, message, wparam, lparam});
    });
  }
  // The delivery expected in this process: the record identifier in wparam and the database
  // identifier in lparam.
  Delivery Expect(HWND window, UINT message, CEOID record) const {
    return Delivery{getpid(), window, message, record, static_cast<LPARAM>(db_)};
  }
  CEOID db_ = 0;
  std::vector<Delivery> seen_;
};

TEST_F(NotifyTest, OtherHandlesWindowsLearnOfEachChangeButNotTheWriter) {
  HANDLE a = Open(db_, 0, /*window=*/11);
  HANDLE b = Open(db_, 0, /*window=*/22);
  // A handle opened with window 0 names no window, so it can write and delete but is never told of
  // anything.
  HANDLE quiet = Open(db_, 0, /*window=*/0);
  Props p;
  p.I4(kNumber, 1);
  const CEOID rec = Write(a, p);
  ASSERT_NE(rec, 0u);
  // Only window 22 hears of the new record: the writer's own window 11 is left out, and the quiet
  // handle has no window to tell.
  EXPECT_EQ(seen_, (std::vector<Delivery>{Expect(22, DB_CEOID_CREATED, rec)}));

  seen_.clear();
  ASSERT_EQ(Write(b, p, rec), rec);
  EXPECT_EQ(seen_, (std::vector<Delivery>{Expect(11, DB_CEOID_CHANGED, rec)}));

  seen_.clear();
  ASSERT_TRUE(CeDeleteRecord(quiet, rec));
  ASSERT_EQ(seen_.size(), 2u);
  // A delete through the quiet handle tells both windows, and the order of the two deliveries is
  // not fixed, so each is looked up rather than compared in place.
  EXPECT_NE(std::find(seen_.begin(), seen_.end(), Expect(11, DB_CEOID_RECORD_DELETED, rec)), seen_.end());
  EXPECT_NE(std::find(seen_.begin(), seen_.end(), Expect(22, DB_CEOID_RECORD_DELETED, rec)), seen_.end());

  // A closed handle's window hears no more.
  CloseHandle(b);
  seen_.clear();
  Write(quiet, p);
  EXPECT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].window, 11u);
  CloseHandle(a);
  CloseHandle(quiet);
}

TEST_F(NotifyTest, AWindowHearsOnceHoweverManyHandlesItOpened) {
  HANDLE writer = Open(db_, 0, 5);
  HANDLE first = Open(db_, 0, 9);
  HANDLE second = Open(db_, 0, 9);
  // Because writers_twin shares window 5 with the writer, that window stays silent, while window
  // 9, opened through two handles, hears only once.
  HANDLE writers_twin = Open(db_, 0, 5);  // the writer's own window learns nothing
  Props p;
  p.I4(kNumber, 1);
  const CEOID rec = Write(writer, p);
  EXPECT_EQ(seen_, (std::vector<Delivery>{Expect(9, DB_CEOID_CREATED, rec)}));
  for (HANDLE h : {writer, first, second, writers_twin}) CloseHandle(h);
}

TEST_F(NotifyTest, WritesToAnotherDatabaseAreNotAnnounced) {
  HANDLE watcher = Open(db_, 0, 3);
  HANDLE elsewhere = Open(CreateDb(u"Elsewhere", {}));
  Props p;
  p.I4(kNumber, 1);
  Write(elsewhere, p);
  // A write goes only to windows that hold the written database open, so the watcher on "Watched"
  // hears nothing.
  EXPECT_TRUE(seen_.empty());
  CloseHandle(watcher);
  CloseHandle(elsewhere);
}

TEST_F(NotifyTest, AnInstalledNotifierReceivesEveryDelivery) {
  RecordingNotifier notifier;
  // SetChangeNotifier returns the notifier it replaces: null at first, then this one when null is
  // put back at the end, which restores the default path for later tests.
  EXPECT_EQ(objectstore::SetChangeNotifier(&notifier), nullptr);
  HANDLE watcher = Open(db_, 0, 3);
  HANDLE writer = Open(db_);
  Props p;
  p.I4(kNumber, 1);
  const CEOID rec = Write(writer, p);
  EXPECT_EQ(notifier.deliveries, (std::vector<Delivery>{Expect(3, DB_CEOID_CREATED, rec)}));
  EXPECT_TRUE(seen_.empty());  // the default path is out of the way
  EXPECT_EQ(objectstore::SetChangeNotifier(nullptr), &notifier);
  CloseHandle(watcher);
  CloseHandle(writer);
}

TEST_F(NotifyTest, HandlesOfAnotherProcessAreToldAndForgottenWhenItDies) {
  RecordingNotifier notifier;
  objectstore::SetChangeNotifier(&notifier);
  ChildProcess child;
  // The child opens "Watched" with window 77 and prints "ready" once it holds the database open;
  // the delivery for its window must carry the child's pid.
  ASSERT_TRUE(child.Start({"hold", StoreFile().string(), "Watched", "77"}));
  std::string line;
  ASSERT_TRUE(child.ReadLine(&line));
  ASSERT_EQ(line, "ready");
  const int child_pid = child.pid();

  HANDLE writer = Open(db_);
  StreamRecord record(1);
  const CEOID rec = CeWriteRecordProps(writer, 0, record.count(), record.values());
  ASSERT_NE(rec, 0u);
  EXPECT_EQ(notifier.deliveries,
            (std::vector<Delivery>{{child_pid, 77, DB_CEOID_CREATED, rec, static_cast<LPARAM>(db_)}}));
  CloseHandle(writer);

  // The other process still holds the database open: its order stays.
  CEDBASEINFO resort;
  resort.dwFlags = CEDB_VALIDSORTSPEC;
  resort.wNumSortOrder = 1;
  resort.rgSortSpecs[0] = {kText, 0};
  // The child's open handle blocks the resort and the delete exactly as a handle in this process
  // would.
  EXPECT_FALSE(CeSetDatabaseInfo(db_, &resort));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CeDeleteDatabase(db_));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);

  // Once the child is killed and waited for, its handles count as gone: the next write is
  // announced to no one, and the resort that failed above succeeds.
  child.Kill();
  child.Wait();
  notifier.deliveries.clear();
  writer = Open(db_);
  ASSERT_NE(CeWriteRecordProps(writer, 0, record.count(), record.values()), 0u);
  EXPECT_TRUE(notifier.deliveries.empty());
  CloseHandle(writer);
  EXPECT_TRUE(CeSetDatabaseInfo(db_, &resort));
}

}  // namespace
}  // namespace objectstore_test
